/*
 * Turns each drop of the linked health into a pulse: the subscription made at start jumps the
 * canvas group's opacity up, and a delayed tween brings it back to clear.
 */
#include "game/battle/DamageUIEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {

void DamageUIEffect::Start() {
    if (const auto& variable = health.Linked()) {
        Ref<DamageUIEffect> self = this;
        Listen(variable->changedWithHistory, [self](int current, int previous) {
            if (DamageUIEffect* overlay = self.Get()) overlay->OnHealthChanged(current, previous);
        });
    } else {
        Log::Error("DamageUIEffect on \"{}\": health is not linked; the overlay never pulses", gameObject().name);
    }
    if (CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
}

void DamageUIEffect::OnHealthChanged(int current, int previous) {
    if (current >= previous) return;
    CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    // A new blow restarts the pulse rather than racing the last fade.
    _fade.Kill();
    group->alpha = PulseAlpha;
    // The overlay holds 0.5 for 0.2 s and then clears over another 0.2 s, so an undisturbed pulse
    // lasts 0.4 s.
    _fade = scene().Tweens().Fade(*group, 0.0f, FadeDuration).SetDelay(FadeDelay).SetLink(gameObject());
}

}  // namespace dw
