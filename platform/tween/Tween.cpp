/*
 * Runs tweens, sequences of them and the handles that configure them. Advance adds a time step to
 * the position and passes the sum to Seek, which waits out the delay, runs onStart once, works out
 * loop and fraction, applies the eased value and finishes. A sequence overrides Seek to move its
 * children by their offsets on its own clock. Callbacks may kill the tween that runs them, so
 * _killed is tested again after they return.
 */
#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace dw {

// Without complete this just sets the flag, so onComplete does not run. With it the flag is left
// to Complete, which would return at once if it were already set.
void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete) {
        Complete();
        return;
    }
    _killed = true;
}

// The separate flag tells a tween that was never linked from one whose object has gone, since link
// is empty in both cases.
bool Tween::IsLinkGone() const { return linked && (!link || link->IsPendingDestroy()); }

bool Tween::Begin() {
    if (!_started) {
        _started = true;
        if (onStart) onStart();
    }
    return !_killed;
}

void Tween::Finish() {
    // Set before the callback, so a Kill or Complete from inside it returns at once and cannot
    // call back twice.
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
    if (apply) {
        // An even number of yoyo loops ends back at the start: 2 loops apply 0, 3 apply 1.
        // Evaluate leaves both ends as they are, so the curve can be skipped.
        const bool endsReversed = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
        apply(endsReversed ? 0.0f : 1.0f);
    }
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
        // With delay 1, duration 2, 3 yoyo loops and position 4.5, local is 3.5, the index 1 and t
        // 0.75, flipped below to 0.25. The epsilon may enter the next loop slightly early, which
        // makes the raw fraction negative; the clamp catches that.
        _loopIndex = static_cast<int>(std::floor((local + Time::Epsilon) / duration));
        t = std::clamp((local - static_cast<double>(_loopIndex) * duration) / duration, 0.0, 1.0);
    }
    if (loopType == LoopType::Yoyo && (_loopIndex % 2) == 1) t = 1.0 - t;
    if (apply) apply(Evaluate(ease, static_cast<float>(t)));
    if (_killed) return false;  // killed from its own apply
    if (finished) {
        Finish();
        return false;
    }
    return true;
}

// --- sequence --------------------------------------------------------------------------------

bool TweenSequence::CanEdit() const {
    if (!_started && !_killed) return true;
    Log::Error("A tween sequence was changed after it began playing; fill it before its first frame");
    return false;
}

void TweenSequence::Place(float at, const std::shared_ptr<Tween>& tween) {
    if (!tween || !CanEdit()) return;
    tween->_inSequence = true;
    if (tween->loops < 0) tween->loops = 1;  // an endless child would hold the sequence for ever
    // After every entry that starts no later, so entries that share a start keep their order.
    auto where = std::upper_bound(_entries.begin(), _entries.end(), at,
                                  [](float start, const Entry& e) { return start < e.start; });
    _entries.insert(where, Entry{at, tween});
    // Read once here, so the child's delay, duration and loops must be set before it is placed. A
    // delay of 0.5 and two 1 s loops placed at 3 end at 5.5.
    const float span = tween->delay + std::max(tween->duration, 0.0f) * static_cast<float>(tween->loops);
    duration = std::max(duration, at + span);
}

void TweenSequence::Append(const std::shared_ptr<Tween>& tween) {
    _lastStart = duration;
    Place(duration, tween);
}

void TweenSequence::Join(const std::shared_ptr<Tween>& tween) { Place(_lastStart, tween); }

void TweenSequence::Insert(float at, const std::shared_ptr<Tween>& tween) { Place(at, tween); }

void TweenSequence::AppendInterval(float seconds) {
    if (!CanEdit()) return;
    // A Join after the pause starts together with the pause, not after it.
    _lastStart = duration;
    duration += seconds;
}

void TweenSequence::AppendCallback(std::function<void()> callback) {
    auto call = std::make_shared<Tween>();
    call->onComplete = std::move(callback);
    Append(call);
}

bool TweenSequence::Seek(double position) {
    if (_killed) return false;
    if (IsLinkGone()) {
        _killed = true;
        return false;
    }
    _position = position;
    if (!_started) {
        if (position + Time::Epsilon < delay) return true;
        if (loops != 1) Log::Warn("A tween sequence plays once; its loops ({}) are ignored", loops);
        if (!Begin()) return false;
    }
    const double local = position - delay;
    // Children in timeline order, each moved to its own time on the sequence's clock.
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].done || local + Time::Epsilon < _entries[i].start) continue;
        const std::shared_ptr<Tween> child = _entries[i].tween;
        // Time past a start carries over: with 1 s children at 0 and 1, a step to 1.25 ends the
        // first and puts the second at 0.25 in the same call.
        if (!child->Seek(local - _entries[i].start)) _entries[i].done = true;
        if (_killed) return false;
    }
    const bool allDone = std::all_of(_entries.begin(), _entries.end(), [](const Entry& e) { return e.done; });
    // The time test keeps a trailing interval; allDone waits for children that run longer than the
    // span measured when they were placed.
    if (local + Time::Epsilon >= duration && allDone) {
        Finish();
        return false;
    }
    return true;
}

void TweenSequence::Complete() {
    if (_killed) return;
    if (IsLinkGone()) {
        _killed = true;
        return;
    }
    if (!Begin()) return;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].done) continue;
        // Marked first, so a Complete called again from the child's callback goes on with the next
        // entry; the outer call then finds _killed set and returns.
        _entries[i].done = true;
        const std::shared_ptr<Tween> child = _entries[i].tween;
        child->Complete();
        if (_killed) return;
    }
    Finish();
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
    // Replaces the callback set before; on a DelayedCall that is the delayed call itself.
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
