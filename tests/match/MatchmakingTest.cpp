/*
 * Checks the range of cups an opponent may have, then runs the whole search with four different
 * seeds. The search test reads the page once a frame until a match exists, keeping the lowest and
 * highest cups and the last name it saw. It then compares these with the range and with the
 * players handed to the match.
 */
#include "game/match/Match.h"
#include "game/match/MatchmakingPage.h"
#include "tests/support/MatchGameFixture.h"

#include <algorithm>
#include <climits>

namespace dw {
namespace {

using test::MatchGameFixture;

// The range runs from cups - 15 to cups + 14, both ends included, and neither end goes below 0: 10
// gives 0 to 24, 100 gives 85 to 114 and -20 gives 0 to 0. Near INT_MAX the high end stops at
// INT_MAX - 1 instead of overflowing.
TEST(MatchmakingRangeTest, OpponentCupsLieAroundThePlayersCups) {
    struct Case {
        int cups, low, high;
    } cases[] = {{0, 0, 14}, {10, 0, 24}, {14, 0, 28}, {15, 0, 29}, {16, 1, 30}, {100, 85, 114}, {-20, 0, 0},
                 {INT_MAX, INT_MAX - 15, INT_MAX - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cups);
        const auto [low, high] = MatchmakingPage::EnemyCupRange(c.cups);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

class MatchmakingTest : public MatchGameFixture, public ::testing::WithParamInterface<uint64_t> {};

// What flickers past stays in range, the search lasts 3.0 to 5.9 s, and the last name shown is
// the opponent.
TEST_P(MatchmakingTest, SearchShowsOpponentsInRangeAndSettlesOnTheLastOne) {
    {
        StoreProfile(1, {}, {100}, "Seeker");
        Start(GetParam());
        ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
        Frames(1);
        Press("PlayButton");
        auto* page = Find<MatchmakingPage>();
        ASSERT_TRUE(page->IsSearching());
        Press("PlayButton");  // the play button under the page starts no second search
        EXPECT_EQ(page->playerNameText->text, "Seeker");
        EXPECT_EQ(page->playerCupText->text, "100");
        const double began = Now();
        int lowest = INT_MAX, highest = INT_MIN;
        std::string lastName;
        // The limit of 10 s keeps a search that never ends from hanging the test. The page is read
        // before each frame and not after it, so it is never touched once a match exists, and the
        // last name kept is the one shown just before.
        while (!Match::Instance() && Now() < began + 10) {
            const int cups = std::stoi(page->enemyCupText->text);
            lowest = std::min(lowest, cups);
            highest = std::max(highest, cups);
            lastName = page->enemyNameText->text;
            Frames(1);
        }
        ASSERT_NE(Match::Instance(), nullptr);
        const double took = Now() - began;
        EXPECT_GE(took, 3.0 - 0.02);
        EXPECT_LE(took, 5.9 + 0.02);
        // The stored player has 100 cups, which allows 85 to 114.
        EXPECT_GE(lowest, 85);
        EXPECT_LE(highest, 114);
        const MatchData& data = Match::Instance()->Data;
        ASSERT_EQ(data.players.size(), 2u);
        EXPECT_EQ(data.players[0].Name, "Seeker");
        EXPECT_EQ(data.players[0].UserID, "device");
        EXPECT_EQ(data.players[1].UserID, "Bot");
        EXPECT_EQ(data.players[1].Name, lastName);
        EXPECT_EQ(game->GetScene().FindComponents<Match>().size(), 1u) << "one match";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MatchmakingTest, ::testing::Values(1u, 2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<uint64_t>& param) { return "Seed" + std::to_string(param.param); });

}  // namespace
}  // namespace dw
