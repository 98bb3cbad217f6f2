#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace dw {

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete) {
        Complete();
        return;
    }
    _killed = true;
}

bool Tween::Begin() {
    if (linked && !link) {
        _killed = true;
        return false;
    }
    if (!_started) {
        _started = true;
        if (onStart) onStart();
    }
    return true;
}

void Tween::Finish() {
    _killed = true;
    if (onComplete) onComplete();
}

void Tween::Complete() {
    if (_killed) return;
    if (!Begin()) return;
    if (apply) {
        const bool endsReversed = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
        apply(endsReversed ? 0.0f : 1.0f);
    }
    Finish();
}

bool Tween::Advance(float dt) {
    if (_killed) return false;
    if (linked && !link) {
        _killed = true;
        return false;
    }
    if (!_started) {
        _delayElapsed += dt;
        if (_delayElapsed < delay) return true;
        dt = _delayElapsed - delay;
        if (!Begin()) return false;
    }
    _elapsed += dt;
    bool finished = false;
    if (duration <= 0) {
        _elapsed = 0;
        finished = true;
        _loopIndex = loops > 0 ? loops - 1 : _loopIndex;
    } else {
        while (_elapsed >= duration) {
            if (loops >= 0 && _loopIndex >= loops - 1) {
                finished = true;
                break;
            }
            _elapsed -= duration;
            ++_loopIndex;
        }
    }
    float t = finished ? 1.0f : std::min(_elapsed / duration, 1.0f);
    if (loopType == LoopType::Yoyo && (_loopIndex % 2) == 1) t = 1.0f - t;
    if (apply) apply(Evaluate(ease, t));
    if (finished) {
        Finish();
        return false;
    }
    return !_killed;
}

// --- sequence --------------------------------------------------------------------------------

void TweenSequence::Place(float at, const std::shared_ptr<Tween>& tween) {
    if (!tween) return;
    tween->_inSequence = true;
    _entries.push_back({at, tween});
    const float span = tween->delay + std::max(tween->duration, 0.0f) * static_cast<float>(std::max(tween->loops, 1));
    duration = std::max(duration, at + span);
}

void TweenSequence::Append(const std::shared_ptr<Tween>& tween) {
    _lastStart = duration;
    Place(duration, tween);
}

void TweenSequence::Join(const std::shared_ptr<Tween>& tween) { Place(_lastStart, tween); }

void TweenSequence::Insert(float at, const std::shared_ptr<Tween>& tween) { Place(at, tween); }

void TweenSequence::AppendInterval(float seconds) {
    _lastStart = duration;
    duration += seconds;
}

void TweenSequence::AppendCallback(std::function<void()> callback) {
    auto call = std::make_shared<Tween>();
    call->onComplete = std::move(callback);
    Append(call);
}

bool TweenSequence::Advance(float dt) {
    if (_killed) return false;
    if (linked && !link) {
        _killed = true;
        return false;
    }
    if (!_started) {
        _delayElapsed += dt;
        if (_delayElapsed < delay) return true;
        dt = _delayElapsed - delay;
        if (!Begin()) return false;
    }
    _elapsed += dt;
    // Children run in timeline order; each gets the part of this step that falls after its start.
    for (auto& entry : _entries) {
        if (entry.done || _elapsed < entry.start) continue;
        const float into = _elapsed - entry.start;
        const float previous = into - dt;
        const float step = previous < 0 ? into : dt;
        if (!entry.tween->Advance(step)) entry.done = true;
        if (_killed) return false;
    }
    if (_elapsed >= duration && std::all_of(_entries.begin(), _entries.end(), [](const Entry& e) { return e.done; })) {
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
