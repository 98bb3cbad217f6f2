/*
 * Checks the game's random numbers for two things: the same seed replays the same sequence, and
 * each kind of range keeps to its bounds. Random is one generator shared by all callers, so every
 * test seeds it first and then depends on the exact order of its draws.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace dw {
namespace {

std::vector<uint64_t> Draw(uint64_t seed, int count) {
    Random::Seed(seed);
    std::vector<uint64_t> drawn;
    for (int i = 0; i < count; ++i) drawn.push_back(Random::Next());
    return drawn;
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    const auto first = Draw(42, 100);
    // Disturbs the shared generator between the two runs, so the replay can only come from seeding
    // again.
    Draw(7, 10);
    EXPECT_EQ(Draw(42, 100), first);
    EXPECT_NE(Draw(43, 100), first);

    Random::Seed(9);
    std::vector<float> mixed;
    for (int i = 0; i < 50; ++i) {
        mixed.push_back(static_cast<float>(Random::Range(0, 10)));
        mixed.push_back(Random::Range(-1.0f, 1.0f));
        mixed.push_back(Random::Value());
    }
    Random::Seed(9);
    // The three kinds of draw must be repeated in the order they were recorded, as they all
    // advance the same generator.
    for (size_t i = 0; i < mixed.size(); i += 3) {
        EXPECT_EQ(static_cast<float>(Random::Range(0, 10)), mixed[i]);
        EXPECT_EQ(Random::Range(-1.0f, 1.0f), mixed[i + 1]);
        EXPECT_EQ(Random::Value(), mixed[i + 2]);
    }
}

TEST(Random, IntegerRangeExcludesItsMaximum) {
    struct Case {
        int min, max;
    };
    // The last case spans nearly all of int. Its width does not fit an int, which is why the
    // subtraction below is done in long long.
    const Case cases[] = {{0, 10}, {-5, 5}, {3, 4}, {0, 10000}, {-2147483647 - 1, 2147483647}};
    Random::Seed(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Only narrow ranges can be expected to show every value: with at most 10 values, 20000
        // draws leave practically no chance of missing one.
        if (static_cast<long long>(c.max) - c.min <= 10) {
            EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min) << "every value turns up";
        }
    }
    // An empty or reversed integer range has nothing to choose from and gives back its minimum.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(6, 5), 6);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.0f, 1.0f}, {-3.5f, 2.25f}, {0.1f, 0.3f}, {100.0f, 100.0f}, {1e6f, 1e6f + 1.0f}, {2.0f, -2.0f}};
    Random::Seed(5);
    for (const Case& c : cases) {
        // A float range may be given backwards, as in 2 to -2, so the bounds are sorted before
        // checking.
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            // Unlike the integer range, the upper end is allowed here. Near 1e6 floats lie 0.0625
            // apart, so rounding can land on the maximum.
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
        }
    }
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

}  // namespace
}  // namespace dw
