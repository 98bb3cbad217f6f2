/*
 * Lays child tweens out by start time and drives each from the sequence's own clock. Append, Join,
 * Insert and AppendCallback go through Place, which keeps the entries sorted and stretches
 * duration to cover them; duration is thus both the point of the next Append and the earliest end.
 * Once begun, the timeline refuses edits, so Seek and Complete can walk the entries by index while
 * callbacks run.
 */
#include "platform/tween/TweenSequence.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace dw {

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
    // The span is measured now, so set the child's delay and loops before placing it. A delay of
    // 0.2 with 2 loops of 0.5 spans 1.2; placed at 1, it stretches the sequence to 2.2.
    const float span = tween->delay + std::max(tween->duration, 0.0f) * static_cast<float>(tween->loops);
    duration = std::max(duration, at + span);
}

void TweenSequence::Append(const std::shared_ptr<Tween>& tween) {
    // Saved before Place moves duration on, so a following Join starts together with this tween.
    _lastStart = duration;
    Place(duration, tween);
}

void TweenSequence::Join(const std::shared_ptr<Tween>& tween) { Place(_lastStart, tween); }

void TweenSequence::Insert(float at, const std::shared_ptr<Tween>& tween) { Place(at, tween); }

void TweenSequence::AppendInterval(float seconds) {
    if (!CanEdit()) return;
    // A Join after the interval starts where the gap begins: with duration 2 and an interval of 1,
    // Join lands at 2 and Append at 3.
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
        // The child gets the time since its own start, so a long frame loses nothing: at local 1.3
        // a child starting at 1 is moved to 0.3. A killed child also returns false and so does not
        // hold up the sequence.
        if (!child->Seek(local - _entries[i].start)) _entries[i].done = true;
        if (_killed) return false;
    }
    const bool allDone = std::all_of(_entries.begin(), _entries.end(), [](const Entry& e) { return e.done; });
    // Both tests are needed: a trailing interval outlasts the children, and a child may still be
    // running when the time is up.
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
        // Marked first, so a callback that completes the sequence again does not revisit this
        // child.
        _entries[i].done = true;
        const std::shared_ptr<Tween> child = _entries[i].tween;
        child->Complete();
        if (_killed) return;
    }
    Finish();
}

}  // namespace dw
