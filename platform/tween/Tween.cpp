/*
 * Turns a tween's position in time into an eased fraction, applies it and ends the tween after its
 * last loop. Advance adds dt to the position and passes it to the virtual Seek, which waits out
 * the delay, runs the start hook once through Begin, applies the current step and calls Finish
 * when done. Start and apply hooks may kill the tween, so _killed is read again after each.
 * TweenHandle holds a weak pointer, so its calls do nothing once the tween is gone.
 */
#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace dw {

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete) {
        Complete();
        return;
    }
    _killed = true;
}

bool Tween::IsLinkGone() const { return linked && (!link || link->IsPendingDestroy()); }

bool Tween::Begin() {
    if (!_started) {
        _started = true;
        Started();
    }
    return !_killed;
}

void Tween::Finish() {
    // Set before the callback runs, so a Kill or Complete made from inside it returns at once and
    // the completion cannot run twice.
    _killed = true;
    // Taken out first: the callback may make new tweens or drop this one's last owner.
    auto callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback) callback();
}

void Tween::Complete() {
    if (_killed) return;
    if (IsLinkGone()) {
        _killed = true;
        return;
    }
    if (!Begin()) return;
    // A yoyo with an even loop count ends where it began: 2 loops go 0, 1, 0, while 3 loops end on
    // 1.
    const bool endsReversed = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
    Apply(endsReversed ? 0.0f : 1.0f);
    if (!_killed) Finish();
}

bool Tween::Advance(float dt) { return Seek(_position + dt); }

bool Tween::Seek(double position) {
    if (_killed) return false;
    if (IsLinkGone()) {
        _killed = true;
        return false;
    }
    _position = position;
    if (!_started) {
        if (position + Time::Epsilon < delay) return true;
        if (!Begin()) return false;
    }
    // Clamped because the epsilon above lets a tween start a hair before its delay is over.
    const double local = std::max(0.0, position - delay);
    const int loopCount = std::max(loops, 1);
    bool finished = false;
    double t = 1;
    if (duration <= 0) {
        finished = true;
        _loopIndex = loops > 0 ? loops - 1 : 0;
    } else if (loops >= 0 && local + Time::Epsilon >= static_cast<double>(duration) * loopCount) {
        finished = true;
        _loopIndex = loopCount - 1;
    } else {
        // With duration 0.5 and local 1.2 the index is 2 and t is (1.2 - 1.0) / 0.5 = 0.4. The
        // epsilon can round up into the next loop slightly early, which makes the remainder
        // negative, hence the clamp.
        _loopIndex = static_cast<int>(std::floor((local + Time::Epsilon) / duration));
        t = std::clamp((local - static_cast<double>(_loopIndex) * duration) / duration, 0.0, 1.0);
    }
    if (loopType == LoopType::Yoyo && (_loopIndex % 2) == 1) t = 1.0 - t;
    Apply(Evaluate(ease, static_cast<float>(t)));
    if (_killed) return false;  // killed from its own apply
    if (finished) {
        Finish();
        return false;
    }
    return true;
}

// --- handle ----------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = _tween.lock()) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = _tween.lock()) t->delay = seconds;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto t = _tween.lock()) {
        t->loops = loops;
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (auto t = _tween.lock()) t->unscaled = unscaledTime;
    return *this;
}
TweenHandle& TweenHandle::SetLink(GameObject& object) {
    if (auto t = _tween.lock()) {
        t->link = &object;
        t->linked = true;
    }
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto t = _tween.lock()) t->onComplete = std::move(callback);
    return *this;
}
bool TweenHandle::IsActive() const {
    auto t = _tween.lock();
    return t && t->IsActive();
}
void TweenHandle::Kill(bool complete) {
    if (auto t = _tween.lock()) t->Kill(complete);
}

}  // namespace dw
