/*
 * Makes tweens, shares ownership of them in one list and advances that list once per Update. The
 * factories end in Add, which stamps the current frame so that Update can hold a new tween back
 * until a later one. Object tweens share one template, given its property by small get, set and
 * interpolate types. Killing only marks a tween; the list itself shrinks at the end of Update, or
 * in KillAll when no pass is running.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace dw {

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    tween->_madeInFrame = _time.frameCount;
    TweenHandle handle(tween);
    _tweens.push_back(std::move(tween));
    return handle;
}

TweenHandle TweenManager::Value(float from, float to, float duration, std::function<void(float)> setter) {
    auto tween = std::make_shared<Tween>();
    tween->duration = duration;
    // At exactly 1 the setter gets `to` itself, since from + (to - from) can miss it by a rounding
    // error.
    tween->apply = [setter = std::move(setter), from, to](float t) { setter(t == 1.0f ? to : from + (to - from) * t); };
    return Add(tween);
}

namespace {

// A placement of an object driven from where it is at the start to `to`. The object is the
// tween's link unless SetLink ties it to another life.
template <class T, class Get, class Set, class Lerp>
class ObjectTween final : public Tween {
public:
    // Linking here means the tween ends with the object by default. SetLink later replaces only
    // the link, so _target still names the object to move.
    ObjectTween(GameObject& object, T to, float tweenDuration) : _target(&object), _to(to) {
        duration = tweenDuration;
        link = _target;
        linked = true;
    }

protected:
    void Started() override {
        if (auto* o = _target.Get()) _from = Get{}(*o);
    }
    void Apply(float t) override {
        // The object can be gone while the tween still runs, when SetLink has tied it to something
        // that lives longer.
        if (auto* o = _target.Get()) Set{}(*o, t == 1.0f ? _to : Lerp{}(_from, _to, t));
    }

private:
    Ref<GameObject> _target;  // the object moved, whatever the link is set to later
    T _to;
    T _from{};
};

// These stateless types are passed as template arguments, so an object tween stores no
// std::function for reading or writing its property.
struct GetScale {
    glm::vec3 operator()(GameObject& o) const { return o.LocalScale(); }
};
struct SetScale {
    void operator()(GameObject& o, const glm::vec3& v) const { o.SetLocalScale(v); }
};
struct GetLocalPosition {
    glm::vec3 operator()(GameObject& o) const { return o.LocalPosition(); }
};
struct SetLocalPosition {
    void operator()(GameObject& o, const glm::vec3& v) const { o.SetLocalPosition(v); }
};
struct GetPosition {
    glm::vec3 operator()(GameObject& o) const { return o.Position(); }
};
struct SetPosition {
    void operator()(GameObject& o, const glm::vec3& v) const { o.SetPosition(v); }
};
struct GetLocalRotation {
    glm::quat operator()(GameObject& o) const { return o.LocalRotation(); }
};
struct SetLocalRotation {
    void operator()(GameObject& o, const glm::quat& q) const { o.SetLocalRotation(q); }
};
struct LerpVec {
    glm::vec3 operator()(const glm::vec3& a, const glm::vec3& b, float t) const { return a + (b - a) * t; }
};
// Slerp takes the shorter arc, so a target 270 degrees away is reached by turning 90 degrees the
// other way.
struct SlerpQuat {
    glm::quat operator()(const glm::quat& a, const glm::quat& b, float t) const { return glm::slerp(a, b, t); }
};

template <class T, class Get, class Set, class Lerp>
std::shared_ptr<Tween> MakeObjectTween(GameObject& object, T to, float duration) {
    return std::make_shared<ObjectTween<T, Get, Set, Lerp>>(object, to, duration);
}

}  // namespace

TweenHandle TweenManager::Scale(GameObject& object, glm::vec3 to, float duration) {
    return Add(MakeObjectTween<glm::vec3, GetScale, SetScale, LerpVec>(object, to, duration));
}

TweenHandle TweenManager::LocalMove(GameObject& object, glm::vec3 to, float duration) {
    return Add(MakeObjectTween<glm::vec3, GetLocalPosition, SetLocalPosition, LerpVec>(object, to, duration));
}

TweenHandle TweenManager::Fade(CanvasGroup& group, float to, float duration) {
    // The lambdas hold a Ref and test it on each use, because the group may be destroyed before
    // the tween ends if SetLink ties it to another object.
    Ref<CanvasGroup> target = &group;
    return To<float>([target] { return target ? target->alpha : 0.0f; },
                     [target](const float& alpha) {
                         if (CanvasGroup* g = target.Get()) g->alpha = alpha;
                     },
                     to, duration)
        .SetLink(group.gameObject());
}

TweenHandle TweenManager::Move(GameObject& object, glm::vec3 worldTo, float duration) {
    // Start and target are both world positions, so a parent that moves meanwhile does not shift
    // the path.
    return Add(MakeObjectTween<glm::vec3, GetPosition, SetPosition, LerpVec>(object, worldTo, duration));
}

TweenHandle TweenManager::LocalRotate(GameObject& object, glm::quat to, float duration) {
    return Add(MakeObjectTween<glm::quat, GetLocalRotation, SetLocalRotation, SlerpQuat>(object, to, duration));
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> callback, bool unscaledTime) {
    // Duration stays 0, so the first step at or past the delay finishes the tween and calls back.
    // With a delay of 0.5 and frames of 0.2 that is the third step, at 0.6. A zero delay still
    // waits for an Update instead of calling back from here.
    auto tween = std::make_shared<Tween>();
    tween->delay = delay;
    tween->unscaled = unscaledTime;
    tween->onComplete = std::move(callback);
    return Add(tween);
}

std::shared_ptr<TweenSequence> TweenManager::NewSequence() {
    auto sequence = std::make_shared<TweenSequence>();
    // An empty sequence finishes on its first advance, so the caller has to fill it before then.
    Add(sequence);
    return sequence;
}

std::shared_ptr<Tween> TweenManager::Detach(const TweenHandle& handle) {
    auto tween = handle.Get();
    // From here the manager no longer advances the tween and drops it at the end of its next pass,
    // so the returned pointer must be kept or placed in a sequence. A handle whose tween is gone
    // gives null, which a sequence ignores.
    if (tween) tween->_inSequence = true;
    return tween;
}

void TweenManager::Kill(const GameObject& object, bool complete) {
    // Walks a copy, since completing a tween runs callbacks that may add tweens and reallocate the
    // list.
    for (auto& tween : std::vector(_tweens)) {
        if (tween->linked && tween->link.Get() == &object) tween->Kill(complete);
    }
}

void TweenManager::KillAll() {
    // A plain Kill runs no callbacks, so the list cannot change during this loop.
    for (auto& tween : _tweens) tween->Kill();
    if (!_updating) _tweens.clear();  // else the pass drops them when it ends
}

void TweenManager::Update() {
    // Tweens made in this frame, also during this pass, start in the next one; frame 0 is the
    // time before the loop's first frame (or a clock that nobody steps).
    _updating = true;
    // The count is fixed before the walk, so tweens added by callbacks are not visited in this
    // pass.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // The list owns every tween until the pass ends, so a plain pointer is safe even when a
        // callback adds tweens and the list grows.
        Tween* tween = _tweens[i].get();
        // Catches tweens that an earlier callback in this same pass killed or moved into a
        // sequence.
        if (tween->_inSequence || !tween->IsActive()) continue;
        // On a clock that stays at frame 0 every stamp would match for ever and nothing would
        // move, hence the exception.
        if (_time.frameCount != 0 && tween->_madeInFrame == _time.frameCount) continue;
        tween->Advance(tween->unscaled ? _time.unscaledDeltaTime : _time.deltaTime);
    }
    _updating = false;
    // Erasing once after the walk keeps the indices valid during it.
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return t->_inSequence || !t->IsActive(); });
}

}  // namespace dw
