#include "platform/tween/TweenManager.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace dw {

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    tween->_madeInFrame = _time.frameCount;
    _tweens.push_back(tween);
    return TweenHandle(tween);
}

TweenHandle TweenManager::Value(float from, float to, float duration, std::function<void(float)> setter) {
    auto tween = std::make_shared<Tween>();
    tween->duration = duration;
    tween->apply = [setter = std::move(setter), from, to](float t) { setter(t == 1.0f ? to : from + (to - from) * t); };
    return Add(tween);
}

namespace {

template <class T, class Get, class Set, class Lerp>
std::shared_ptr<Tween> ObjectTween(GameObject& object, T to, float duration, Get get, Set set, Lerp lerp) {
    auto tween = std::make_shared<Tween>();
    auto from = std::make_shared<T>();
    Ref<GameObject> target = &object;
    tween->duration = duration;
    tween->link = target;
    tween->linked = true;
    tween->onStart = [target, from, get] {
        if (auto* o = target.Get()) *from = get(*o);
    };
    tween->apply = [target, from, to, set, lerp](float t) {
        if (auto* o = target.Get()) set(*o, t == 1.0f ? to : lerp(*from, to, t));
    };
    return tween;
}

glm::vec3 LerpVec(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

TweenHandle TweenManager::Scale(GameObject& object, glm::vec3 to, float duration) {
    return Add(ObjectTween(
        object, to, duration, [](GameObject& o) { return o.LocalScale(); },
        [](GameObject& o, const glm::vec3& v) { o.SetLocalScale(v); }, LerpVec));
}

TweenHandle TweenManager::LocalMove(GameObject& object, glm::vec3 to, float duration) {
    return Add(ObjectTween(
        object, to, duration, [](GameObject& o) { return o.LocalPosition(); },
        [](GameObject& o, const glm::vec3& v) { o.SetLocalPosition(v); }, LerpVec));
}

TweenHandle TweenManager::Fade(CanvasGroup& group, float to, float duration) {
    Ref<CanvasGroup> target = &group;
    return To<float>([target] { return target ? target->alpha : 0.0f; },
                     [target](const float& alpha) {
                         if (CanvasGroup* g = target.Get()) g->alpha = alpha;
                     },
                     to, duration)
        .SetLink(group.gameObject());
}

TweenHandle TweenManager::Move(GameObject& object, glm::vec3 worldTo, float duration) {
    return Add(ObjectTween(
        object, worldTo, duration, [](GameObject& o) { return o.Position(); },
        [](GameObject& o, const glm::vec3& v) { o.SetPosition(v); }, LerpVec));
}

TweenHandle TweenManager::LocalRotate(GameObject& object, glm::quat to, float duration) {
    return Add(ObjectTween(
        object, to, duration, [](GameObject& o) { return o.LocalRotation(); },
        [](GameObject& o, const glm::quat& q) { o.SetLocalRotation(q); },
        [](const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }));
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> callback, bool unscaledTime) {
    auto tween = std::make_shared<Tween>();
    tween->delay = delay;
    tween->unscaled = unscaledTime;
    tween->onComplete = std::move(callback);
    return Add(tween);
}

std::shared_ptr<TweenSequence> TweenManager::NewSequence() {
    auto sequence = std::make_shared<TweenSequence>();
    Add(sequence);
    return sequence;
}

std::shared_ptr<Tween> TweenManager::Detach(const TweenHandle& handle) {
    auto tween = handle.Get();
    if (tween) tween->_inSequence = true;
    return tween;
}

void TweenManager::Kill(const GameObject& object, bool complete) {
    for (auto& tween : std::vector(_tweens)) {
        if (tween->linked && tween->link.Get() == &object) tween->Kill(complete);
    }
}

void TweenManager::KillAll() {
    for (auto& tween : _tweens) tween->Kill();
    if (!_updating) _tweens.clear();  // else the pass drops them when it ends
}

void TweenManager::Update() {
    // Tweens made in this frame, also during this pass, start in the next one; frame 0 is the
    // time before the loop's first frame (or a clock that nobody steps).
    _updating = true;
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Tween> tween = _tweens[i];
        if (tween->_inSequence || !tween->IsActive()) continue;
        if (_time.frameCount != 0 && tween->_madeInFrame == _time.frameCount) continue;
        tween->Advance(tween->unscaled ? _time.unscaledDeltaTime : _time.deltaTime);
    }
    _updating = false;
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return t->_inSequence || !t->IsActive(); });
}

}  // namespace dw
