#pragma once

#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSequence.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace dw {

class CanvasGroup;
class GameObject;

// A value read when the tween starts and driven to its target: one allocation holds the tween,
// its ends and its callbacks.
template <class T>
class ReadTween final : public Tween {
public:
    ReadTween(std::function<T()> getter, std::function<void(const T&)> setter, T to)
        : _getter(std::move(getter)), _setter(std::move(setter)), _to(to) {}

protected:
    void Started() override { _from = _getter(); }
    void Apply(float t) override {
        if (t == 1.0f) {
            _setter(_to);  // exactly the end value, whatever the rounding on the way
        } else if constexpr (std::is_integral_v<T>) {
            _setter(static_cast<T>(std::lround(static_cast<double>(_from) + (_to - _from) * static_cast<double>(t))));
        } else {
            _setter(_from + (_to - _from) * t);
        }
    }

private:
    std::function<T()> _getter;
    std::function<void(const T&)> _setter;
    T _to;
    T _from{};
};

// The scene's running tweens, advanced once per frame after the sequences. A tween made during
// a frame (in an update, a sequence, a callback of another tween) first advances in the next
// one, so it counts its duration from the game time it was made at.
class TweenManager {
public:
    explicit TweenManager(const Time& time) : _time(time) {}

    // A float from `from` to `to`.
    TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter);
    // Any value read when the tween starts and driven to `to`; integers round to the nearest.
    template <class T>
    TweenHandle To(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration) {
        auto tween = std::make_shared<ReadTween<T>>(std::move(getter), std::move(setter), to);
        tween->duration = duration;
        return Add(std::move(tween));
    }

    // Object tweens, linked to the object's life.
    TweenHandle Scale(GameObject& object, glm::vec3 to, float duration);
    TweenHandle LocalMove(GameObject& object, glm::vec3 to, float duration);
    TweenHandle Move(GameObject& object, glm::vec3 worldTo, float duration);
    TweenHandle LocalRotate(GameObject& object, glm::quat to, float duration);
    // A canvas group's opacity, from what it shows when the tween starts; linked to the group's
    // object (SetLink ties it to another life instead).
    TweenHandle Fade(CanvasGroup& group, float to, float duration);

    // Calls back after a delay, in game time or, with unscaledTime, in real time.
    TweenHandle DelayedCall(float delay, std::function<void()> callback, bool unscaledTime = false);

    // An empty timeline to fill; it starts playing in the next update.
    std::shared_ptr<TweenSequence> NewSequence();
    // Wraps a tween made by a factory so it can be placed in a sequence (it stops playing alone).
    static std::shared_ptr<Tween> Detach(const TweenHandle& handle);

    // Kills the tweens linked to the object; with complete, they jump to their end first.
    void Kill(const GameObject& object, bool complete = false);
    void KillAll();

    void Update();
    size_t ActiveCount() const { return _tweens.size(); }

private:
    TweenHandle Add(std::shared_ptr<Tween> tween);

    const Time& _time;
    std::vector<std::shared_ptr<Tween>> _tweens;
    bool _updating = false;  // the list is being walked; ended tweens are dropped after
};

}  // namespace dw
