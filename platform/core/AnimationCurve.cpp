#include "platform/core/AnimationCurve.h"

#include <algorithm>

namespace dw {

namespace {
bool KeyBefore(float time, const AnimationCurve::Keyframe& key) { return time < key.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Zero() { return AnimationCurve({{0, 0, 0, 0}, {1, 0, 0, 0}}); }

AnimationCurve AnimationCurve::Arc(float peak) {
    // Hermite with end values 0 and slopes +4p / -4p is exactly 4p·t·(1 − t).
    return AnimationCurve({{0, 0, 0, 4 * peak}, {1, 0, -4 * peak, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    _keys.insert(std::upper_bound(_keys.begin(), _keys.end(), key.time, KeyBefore), key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (!(time > _keys.front().time)) return _keys.front().value;  // also a NaN time
    if (time >= _keys.back().time) return _keys.back().value;

    // First key after `time`; the one before it starts the segment, so span > 0. Curves have a
    // handful of keys, so a walk from the start beats a binary search; the last key is after
    // `time`, so the walk stops there at the latest.
    auto next = _keys.begin() + 1;
    while (!KeyBefore(time, *next)) ++next;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace dw
