/*
 * Feeds made-up series of frame times to a HitchWatch and checks which frames it reports and how
 * many it counts as over the budget. A case is put together in milliseconds with Frames and Then,
 * and the one parameterised test plays it frame by frame through a fresh watch. The verdict on a
 * frame depends on the frames before it, so the order of the work matters as much as its values.
 */
#include "platform/core/HitchWatch.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr double Budget = 1.0 / 60;  // s

struct Case {
    std::string what;
    std::vector<double> work;       // ms, one a frame
    std::vector<size_t> hitches;    // the frames reported, by number
    // Reported or not, a frame above the budget counts here, so this can exceed the number of
    // hitches: the stretch of 25 ms frames gives 60 against 7 reports.
    long long overBudget;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }
};

std::vector<double> Frames(size_t count, double ms) { return std::vector<double>(count, ms); }

std::vector<double> Then(std::vector<double> frames, const std::vector<double>& more) {
    frames.insert(frames.end(), more.begin(), more.end());
    return frames;
}

class HitchWatchCases : public testing::TestWithParam<Case> {};

TEST_P(HitchWatchCases, ReportsOneSlowFrameAmongQuickOnesButNotEveryFrameOfASlowStretch) {
    const Case& c = GetParam();
    HitchWatch watch(Budget);
    std::vector<size_t> reported;
    for (size_t i = 0; i < c.work.size(); ++i) {
        if (watch.Add(c.work[i] / 1e3)) reported.push_back(i);
    }
    EXPECT_EQ(reported, c.hitches);
    EXPECT_EQ(watch.OverBudget(), c.overBudget);
    EXPECT_EQ(watch.Hitches(), static_cast<long long>(c.hitches.size()));
}

// The budget is about 16.7 ms. So 15 ms after a usual 5 is three times the usual yet no hitch,
// while 20 ms after a usual 12 is over the budget but short of 24, and is only counted.
INSTANTIATE_TEST_SUITE_P(
    HitchWatch, HitchWatchCases,
    testing::Values(
        Case{"steady frames within the budget", Frames(100, 12), {}, 0},
        Case{"one save on a slow disk among quick frames", Then(Then(Frames(50, 8), {40}), Frames(50, 8)), {50}, 1},
        Case{"two slow frames in a row are both news", Then(Then(Frames(50, 8), {40, 40}), Frames(10, 8)), {50, 51}, 2},
        Case{"twice the usual but within the budget is no hitch", Then(Frames(50, 5), {15}), {}, 0},
        Case{"over the budget but not twice the usual: a heavy frame, counted", Then(Frames(50, 12), {20}), {}, 1},
        // The usual work follows the stretch: reported while the frames are still news, then only counted.
        Case{"a full-window screen opens and stays", Then(Frames(50, 6), Frames(60, 25)), {50, 51, 52, 53, 54, 55, 56}, 60},
        Case{"the first frame has nothing to be compared with", Then({60}, Frames(20, 8)), {}, 1}),
    [](const testing::TestParamInfo<Case>& param) { return test::CaseName(param.param.what); });

}  // namespace
}  // namespace dw
