#pragma once

#include <vector>

namespace dw {

// A designer-drawn curve over time, usually 0..1: keys with a value and the slopes on either
// side, cubic Hermite between neighbouring keys, flat at the end values outside the keys.
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0;
        float value = 0;
        float inTangent = 0;   // slope arriving at the key, value per unit of time
        float outTangent = 0;  // slope leaving the key
    };

    AnimationCurve() = default;  // no keys: reads 0 everywhere
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // 0 over the whole range.
    static AnimationCurve Zero();
    // A hump that is 0 at times 0 and 1 and reaches `peak` at 0.5 (a parabola).
    static AnimationCurve Arc(float peak);

    float Evaluate(float time) const;

    // Inserts the key in time order; a key at the same time as an existing one comes after it.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace dw
