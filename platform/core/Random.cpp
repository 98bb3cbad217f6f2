#include "platform/core/Random.h"

#include <algorithm>

namespace dw {

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float RandomSource::Value() {
    return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

float RandomSource::Range(float min, float max) {
    const float t = static_cast<float>(Next() >> 40) / static_cast<float>((1ull << 24) - 1);
    const float v = min + (max - min) * t;
    // Rounding near t = 1 can land a hair past max; the range is closed on both ends.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

}  // namespace dw
