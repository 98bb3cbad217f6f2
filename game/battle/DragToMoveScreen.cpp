/*
 * Closes the hint once: the first call starts a fade whose completion destroys the object, and
 * later calls do nothing.
 */
#include "game/battle/DragToMoveScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {

void DragToMoveScreen::DisableScreen() {
    if (_closing) return;  // one fade, one removal
    _closing = true;
    Ref<GameObject> screen = &gameObject();
    CanvasGroup* group = canvasGroup.Get();
    // With no canvas group there is nothing to fade, so the object goes at once.
    if (!group) {
        scene().Destroy(&gameObject());
        return;
    }
    scene()
        .Tweens()
        .Fade(*group, 0.0f, fadeDuration)
        .SetLink(gameObject())
        .OnComplete([screen] {
            if (GameObject* s = screen.Get()) s->GetScene().Destroy(s);
        });
}

}  // namespace dw
