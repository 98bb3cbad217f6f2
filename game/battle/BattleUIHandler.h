#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace dw {

class CanvasGroup;

// Fades the battle map's canvas in and out; while hidden it lets presses through to the game.
class BattleUIHandler : public Component {
public:
    static constexpr float FadeDuration = 0.25f;  // s, each fade

    void EnableMap();
    void DisableMap();

    void Awake() override;

    bool IsMapEnabled() const { return _enabled; }

private:
    void FadeTo(float alpha);

    Ref<CanvasGroup> _canvasGroup;  // the map canvas's group, on this object
    TweenHandle _fade;
    bool _enabled = false;
};

}  // namespace dw
