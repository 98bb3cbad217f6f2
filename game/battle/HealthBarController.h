#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"
#include "platform/tween/Tween.h"

#include <memory>

namespace dw {

class CanvasGroup;
class UISlider;

// The floating bar over a fighter: the front slider shows health at once, the back one follows
// a moment later. Shown in battles and hidden outside them.
class HealthBarController : public Component {
public:
    static constexpr float FadeDuration = 0.5f;         // s, every fade of the bar
    static constexpr float FadeInDelay = 0.5f;          // s before a bar fades in during a battle
    static constexpr float FadeOutDelay = 1.0f;         // s after a battle's end before the bar fades out
    static constexpr float BackSliderDelay = 0.2f;      // s before the back slider starts to follow
    static constexpr float BackSliderDuration = 0.5f;   // s of the back slider's move
    static constexpr double DestroyDelay = 2.0;         // s from the fighter's death to the bar's end

    Ref<UISlider> frontSlider;
    Ref<UISlider> backSlider;
    IntReference baseHealth;  // not read by the bar
    IntReference health;      // the fighter's health; link it before the bar's first frame
    IntReference healthPool;  // the fighter's full health
    std::shared_ptr<BoolVariable> isBattleMode;  // the director's battle flag
    Ref<CanvasGroup> canvasGroup;                // its opacity shows or hides the bar
    // The fighter the bar floats over: a bar whose fighter is gone (an enemy raft that sailed
    // off with its crew) goes too, so it is never shown again over nobody.
    void SetFighter(GameObject& fighter);

    void OnDeath(GameObject* fighter);
    void OnBattleStart();
    void OnBattleEnd();
    void OnHealthChanged(int currentHealth);

    HealthBarController();
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool IsBattleMode() const { return isBattleMode && isBattleMode->Value(); }
    // A new opacity ends the fade that was going, so a late fade-out cannot hide a bar that a
    // new battle has just shown.
    void SetOpacity(float alpha);
    void FadeTo(float alpha, float delay);

    Connection _healthChangeEvent;  // to the health variable's change event
    Ref<GameObject> _fighter;
    bool _hasFighter = false;
    TweenHandle _fade;
    TweenHandle _backSliderTween;
};

}  // namespace dw
