/*
 * Compares AnimationCurve's Evaluate, bit for bit, with a plain reference that finds the segment
 * by binary search and applies the Hermite formula. Each table row builds a curve, and both are
 * read at its keys, just beside them, at random times and at values that are not finite.
 */
#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace dw {
namespace {

// The curve as drawn: Hermite on the segment whose end key is the first after `time`, found by
// binary search. A stack's coins fly along a curve, so any bit of difference moves a coin.
float Drawn(const AnimationCurve& curve, float time) {
    // The search below needs the keys in time order, so it reads them back from the curve and not
    // from the table, where one row is unsorted.
    const auto& keys = curve.Keys();
    if (keys.empty()) return 0;
    // Written as a negation so that NaN, which fails every comparison, also gets the first key's
    // value.
    if (!(time > keys.front().time)) return keys.front().value;
    // Past this point a later key always exists, so `next` cannot be the end.
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationCurve::Keyframe& k) { return t < k.time; });
    const auto& a = *(next - 1);
    const auto& b = *next;
    // Never zero, since a.time <= time < b.time. With two keys at 0.5, reading 0.5 starts from the
    // second of them.
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Regrouping these terms can change the rounding and break the bitwise match.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
}

TEST(AnimationCurve, EveryTimeReadsTheSegmentItFallsIn) {
    struct Row {
        const char* name;
        std::vector<AnimationCurve::Keyframe> keys;
    };
    const Row rows[] = {
        {"no keys", {}},
        {"one key", {{0.5f, 2, 1, 1}}},
        {"an arc", AnimationCurve::Arc(1.5f).Keys()},
        {"three keys", {{0, 0, 0, 1}, {0.3f, 2, -1, 3}, {1, -1, 2, 0}}},
        {"two keys at one time", {{0, 0, 0, 1}, {0.5f, 1, 0, 0}, {0.5f, 3, 2, -2}, {1, 0, 0, 0}}},
        {"unsorted, past 0..1", {{4, 1, 0, 0}, {-2, 5, 1, 1}, {1, -3, 2, 2}, {0, 0, 0, 0}, {2.5f, 7, -4, 3}}},
        {"eight keys", {{0, 0, 1, 1}, {0.1f, 1, 1, 1}, {0.2f, 0, 0, 0}, {0.35f, 2, 3, -3}, {0.5f, 1, 0, 0},
                        {0.6f, 4, 2, 2}, {0.8f, 0, -1, -1}, {1, 1, 0, 0}}},
    };
    std::mt19937 random(7);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AnimationCurve curve(row.keys);
        std::vector<float> times = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity(), -10, 10};
        for (const auto& key : curve.Keys()) {
            times.push_back(key.time);
            // One float to either side of a key, where choosing the wrong segment would show.
            times.push_back(std::nextafter(key.time, -100.0f));
            times.push_back(std::nextafter(key.time, 100.0f));
        }
        std::uniform_real_distribution<float> anywhere(-3, 5);
        for (int i = 0; i < 2000; ++i) times.push_back(anywhere(random));
        for (const float time : times) {
            SCOPED_TRACE(time);
            // Comparing bits tells -0 from +0 and lets identical NaNs match.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(curve.Evaluate(time)), std::bit_cast<std::uint32_t>(Drawn(curve, time)));
        }
    }
}

}  // namespace
}  // namespace dw
