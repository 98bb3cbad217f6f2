/*
 * Opens the result panel on a stored profile and checks two things apart: the reward, which must
 * be in the save file before a frame has run, and the animation, which is followed frame by frame
 * until it settles. Each RewardCase holds the starting experience, the match result and what the
 * panel and the file should show at both ends.
 */
#include "game/match/MatchRewardPanel.h"
#include "tests/support/MatchGameFixture.h"
#include "tests/support/SqliteReader.h"

#include <algorithm>

namespace dw {
namespace {

// The experience fields are models, while the rest is what the player reads. cupsText serves
// twice: as the text on the panel and, turned into a number, as the cups added to the stored 30.
struct RewardCase {
    const char* name;
    MatchResultType result;
    ExperienceModel before;
    const char* cupsText;
    ExperienceModel after;
    const char* firstText;  // the experience text as the panel opens
    const char* lastText;   // once the bar has settled
    float lastBar;
    friend void PrintTo(const RewardCase& c, std::ostream* out) {
        *out << ToString(c.result) << " at level " << c.before.level << " with " << c.before.exp;
    }
};

class RewardPanelTest : public test::MatchGameFixture, public ::testing::WithParamInterface<RewardCase> {};

// The reward is granted and saved when the panel opens; the bar runs from the old experience to
// the new, through a full bar and a pop of the level number when a level is passed.
TEST_P(RewardPanelTest, GrantsTheRewardAndFillsTheBar) {
    const RewardCase& c = GetParam();
    StoreProfile(4, c.before, {30});
    Start();
    ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
    auto* panel = Find<MatchRewardPanel>();
    // Show both grants the reward and starts the animation, so the match count goes from 4 to 5
    // here.
    panel->Show(c.result);

    const auto stored = test::ReadPrefsFile(save.Path() / PrefsStore::FileName);
    EXPECT_EQ(stored.at("experience"), ToJsonText(c.after)) << "saved before any animation";
    EXPECT_EQ(stored.at("match_count"), "5");
    EXPECT_EQ(stored.at("league"), ToJsonText(LeagueModel{30 + std::stoi(c.cupsText)}));
    EXPECT_EQ(panel->currentCupCountText->text, c.cupsText);
    EXPECT_EQ(panel->winTitle->ActiveSelf(), c.result == MatchResultType::Win);
    EXPECT_EQ(panel->loseTitle->ActiveSelf(), c.result == MatchResultType::Lose);
    EXPECT_EQ(panel->drawTitle->ActiveSelf(), c.result == MatchResultType::Draw);
    // The panel still shows the old experience and level, although the file already holds the new
    // ones.
    EXPECT_EQ(panel->expPercentText->text, c.firstText);
    EXPECT_EQ(panel->levelText->text, std::to_string(c.before.level));

    const bool levelUp = c.after.level != c.before.level;
    float biggestPop = 1.0f;
    bool fullBarSeen = false;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        // The pop and the full bar are passing states, so they are collected over the frames. The
        // exact comparison with 1.0 asks that the bar really stops at full for a frame before it
        // starts again.
        biggestPop = std::max(biggestPop, panel->levelText->gameObject().LocalScale().x);
        fullBarSeen = fullBarSeen || panel->expBar->value == 1.0f;
    }
    EXPECT_EQ(panel->expPercentText->text, c.lastText);
    EXPECT_FLOAT_EQ(panel->expBar->value, c.lastBar);
    EXPECT_EQ(panel->levelText->text, std::to_string(c.after.level));
    EXPECT_EQ(fullBarSeen, levelUp);
    // Sampling once a frame can miss the very peak of the pop, hence the tolerance. Without a new
    // level the scale must stay at 1.
    EXPECT_NEAR(biggestPop, levelUp ? MatchRewardPanel::PopScale : 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(panel->levelText->gameObject().LocalScale().x, 1.0f);
    EXPECT_TRUE(panel->IsShown());
}

// A win gives 50 points, a draw 25 and a loss 10. From 60 points at level 1 a win makes 110: 100
// pass the level and 10 remain, so the bar ends at 10 / 200 = 0.05. Landing exactly on 100 also
// passes the level and ends on an empty bar.
INSTANTIATE_TEST_SUITE_P(
    Results, RewardPanelTest,
    ::testing::Values(
        RewardCase{"WinPassingLevelOne", MatchResultType::Win, {1, 60}, "10", {2, 10}, "60 / 100", "10 / 200", 0.05f},
        RewardCase{"DrawWithinLevelTwo", MatchResultType::Draw, {2, 150}, "5", {2, 175}, "150 / 200", "175 / 200", 0.875f},
        RewardCase{"LossStillEarns", MatchResultType::Lose, {1, 0}, "2", {1, 10}, "0 / 100", "10 / 100", 0.1f},
        RewardCase{"WinToHalfABar", MatchResultType::Win, {1, 0}, "10", {1, 50}, "0 / 100", "50 / 100", 0.5f},
        RewardCase{"WinExactlyToLevelTwo", MatchResultType::Win, {1, 50}, "10", {2, 0}, "50 / 100", "0 / 200", 0.0f}),
    [](const ::testing::TestParamInfo<RewardCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dw
