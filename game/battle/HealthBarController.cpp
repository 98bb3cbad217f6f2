/*
 * Shows one fighter's health as two sliders: the front one jumps to the new ratio and the back one
 * follows after a delay. Start connects OnHealthChanged to the linked variable, so health has to
 * be linked before then. Battle events and health changes set the visibility through SetOpacity
 * and FadeTo, which share one tween so that the latest order wins. LateUpdate removes the bar once
 * its fighter is gone.
 */
#include "game/battle/HealthBarController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISlider.h"

#include <functional>

namespace dw {

HealthBarController::HealthBarController() { SetTicks(TickLateUpdate); }

void HealthBarController::SetFighter(GameObject& fighter) {
    _fighter = &fighter;
    // An empty _fighter alone could mean that none was ever set; this flag lets LateUpdate destroy
    // the bar only after a fighter has existed and vanished.
    _hasFighter = true;
}

void HealthBarController::LateUpdate() {
    if (_hasFighter && !_fighter && !gameObject().IsPendingDestroy()) scene().Destroy(&gameObject());
}

void HealthBarController::Start() {
    if (const auto& variable = health.Linked()) {
        Ref<HealthBarController> self = this;
        _healthChangeEvent = variable->changed.Connect([self](int value) {
            if (HealthBarController* bar = self.Get()) bar->OnHealthChanged(value);
        });
    } else {
        Log::Error("HealthBarController on \"{}\": health is not linked to a fighter's health; the bar stays still",
                   gameObject().name);
    }
    if (IsBattleMode()) {
        FadeTo(1.0f, FadeInDelay);
    } else {
        SetOpacity(0.0f);
    }
}

void HealthBarController::OnDestroy() { _healthChangeEvent.Disconnect(); }

void HealthBarController::OnDeath(GameObject* /*fighter*/) { scene().Destroy(&gameObject(), DestroyDelay); }

void HealthBarController::OnBattleStart() { SetOpacity(1.0f); }

void HealthBarController::OnBattleEnd() { FadeTo(0.0f, FadeOutDelay); }

void HealthBarController::OnHealthChanged(int currentHealth) {
    const int pool = healthPool.Value();
    // Health 30 of a pool of 40 gives 0.75; an empty pool gives 0 instead of a division by zero.
    const float ratio = pool > 0 ? static_cast<float>(currentHealth) / static_cast<float>(pool) : 0.0f;
    if (UISlider* front = frontSlider.Get()) front->value = ratio;
    if (backSlider) {
        // A second hit during the delay replaces the first tween, so two tweens never pull the
        // back slider towards different values.
        _backSliderTween.Kill();
        Ref<UISlider> back = backSlider;
        _backSliderTween = scene()
                               .Tweens()
                               .To<float>([back] { return back ? back->value : 0.0f; },
                                          [back](const float& v) {
                                              if (UISlider* slider = back.Get()) slider->value = v;
                                          },
                                          ratio, BackSliderDuration)
                               .SetDelay(BackSliderDelay)
                               .SetLink(gameObject());
    }
    // Outside battle the sliders still follow the health, but the bar's visibility is left alone.
    if (!IsBattleMode()) return;
    if (currentHealth == pool) {
        FadeTo(1.0f, FadeInDelay);
    } else if (currentHealth == 0) {
        // Exactly 0 only: a blow that overshoots leaves the bar up until the fighter is gone.
        SetOpacity(0.0f);
    }
}

void HealthBarController::SetOpacity(float alpha) {
    // A fade still running or waiting out its delay would otherwise overwrite the alpha set here.
    _fade.Kill();
    if (CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
}

void HealthBarController::FadeTo(float alpha, float delay) {
    _fade.Kill();
    CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    _fade = scene().Tweens().Fade(*group, alpha, FadeDuration).SetDelay(delay).SetLink(gameObject());
}

}  // namespace dw
