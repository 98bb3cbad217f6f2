/*
 * Shows and hides the map by fading the CanvasGroup that Awake looks up, so Awake must run before
 * either switch can be seen. Both switches change the flag and the input settings at once; only
 * the opacity takes time, through one shared tween handle.
 */
#include "game/battle/BattleUIHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {

void BattleUIHandler::Awake() {
    _canvasGroup = gameObject().GetComponent<CanvasGroup>();
    if (!_canvasGroup) Log::Error("BattleUIHandler on \"{}\": the object has no CanvasGroup; the map never shows", gameObject().name);
}

void BattleUIHandler::EnableMap() {
    _enabled = true;
    if (CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    FadeTo(1.0f);
}

void BattleUIHandler::DisableMap() {
    _enabled = false;
    // Input goes off before the fade begins, so the closing map takes no taps during its 0.25 s.
    if (CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    FadeTo(0.0f);
}

void BattleUIHandler::FadeTo(float alpha) {
    // Opening while the close still fades (or the reverse) turns the fade around.
    _fade.Kill();
    if (CanvasGroup* group = _canvasGroup.Get()) _fade = scene().Tweens().Fade(*group, alpha, FadeDuration);
}

}  // namespace dw
