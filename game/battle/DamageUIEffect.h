#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Reference.h"
#include "platform/tween/Tween.h"

namespace dw {

class CanvasGroup;

// The red overlay over the whole screen that pulses each time the watched health (the
// player's) drops.
class DamageUIEffect : public Component {
public:
    static constexpr float PulseAlpha = 0.5f;    // opacity the moment the health drops
    static constexpr float FadeDelay = 0.2f;     // s before the overlay fades
    static constexpr float FadeDuration = 0.2f;  // s of the fade back to clear

    IntReference health;         // link it before the first frame
    Ref<CanvasGroup> canvasGroup;  // the overlay

    // Connected to the pair change event of `health`.
    void OnHealthChanged(int current, int previous);

    void Start() override;

private:
    TweenHandle _fade;
};

}  // namespace dw
