#pragma once

#include "platform/core/Ref.h"
#include "platform/tween/Easing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dw {

class GameObject;

enum class LoopType { Restart, Yoyo };

// One running animation of a value over time. Made by the TweenManager's factories, which
// hand out a TweenHandle to configure it. It counts game time from the frame it was made in, so
// a one-second tween made at 0.5 s lands on its end value exactly in the frame whose clock
// reads 1.5 s.
class Tween {
public:
    virtual ~Tween() = default;

    float duration = 0;                  // s, one loop
    float delay = 0;                     // s, before the first loop
    Ease ease = DefaultEase;
    int loops = 1;                       // -1 loops for ever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;               // runs on unscaled time, through pauses
    std::function<void()> onStart;       // when the delay is over; captures start values
    std::function<void(float)> apply;    // eased fraction 0..1 of the loop
    std::function<void()> onComplete;
    Ref<GameObject> link;                // the tween dies quietly with this object
    bool linked = false;

    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && _started; }
    // Ends the tween; with complete it first jumps to its end and calls back.
    void Kill(bool complete = false);
    // Advances by dt; returns false once the tween has ended.
    virtual bool Advance(float dt);
    // Skips to the end of the tween at once, with its completion.
    virtual void Complete();

protected:
    // When the delay is over, and at each step with the eased fraction; a tween type that
    // keeps its own start and target overrides these instead of filling onStart and apply.
    virtual void Started() {
        if (onStart) onStart();
    }
    virtual void Apply(float fraction) {
        if (apply) apply(fraction);
    }
    bool Begin();  // false when onStart killed the tween
    void Finish();
    // True when linked and the object is gone or being destroyed: the tween ends without a word.
    bool IsLinkGone() const;
    // Moves to `position` s after the tween began counting (its delay included); false once ended.
    virtual bool Seek(double position);

    bool _killed = false;
    bool _started = false;
    double _position = 0;  // s since the tween began counting, delay included
    int _loopIndex = 0;
    bool _inSequence = false;
    int64_t _madeInFrame = 0;  // frame count when made; it first advances in a later frame
    friend class TweenSequence;
    friend class TweenManager;
};

// What the factories return; every setter is harmless once the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : _tween(tween) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetUpdate(bool unscaledTime);
    TweenHandle& SetLink(GameObject& object);
    TweenHandle& OnComplete(std::function<void()> callback);

    bool IsActive() const;
    void Kill(bool complete = false);
    std::shared_ptr<Tween> Get() const { return _tween.lock(); }

private:
    std::weak_ptr<Tween> _tween;
};

}  // namespace dw
