/*
 * Plays matches through the real screens: lobby, Play button, match scene, countdown, scoring, end
 * and back to the lobby. The fixture brings a test to a match that is loaded but not begun, counts
 * its begin and end events and notes the time; the test then presses buttons and lets game time
 * run. The tests hold the match to the order Loaded, Begin, End, with each event raised once. The
 * end can come from the countdown or from the End button, and the score at that moment is the
 * result the lobby shows.
 */
#include "game/match/Match.h"
#include "game/match/MatchRewardPanel.h"
#include "game/match/MatchmakingPage.h"
#include "game/match/ScoreBoardUser.h"
#include "game/match/ScoreboardManager.h"
#include "game/match/TestMatch.h"
#include "game/match/LeaderboardManager.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UIText.h"
#include "tests/support/MatchGameFixture.h"

#include <vector>

namespace dw {
namespace {

// A returning player in a match scene that has just loaded.
class MatchFlowTest : public test::MatchGameFixture {
protected:
    // Each step waits for the one before it: the lobby page has to exist before Play can be
    // pressed, and the match has to be Loaded before its events can be connected.
    void ReachMatch() {
        StoreProfile(1, {}, {20}, "Blue");
        Start();
        ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
        Frames(1);
        Press("PlayButton");
        ASSERT_TRUE(RunUntil([&] { return Match::Instance() && Match::Instance()->State() == MatchState::Loaded; }, 8.0));
        match = Match::Instance();
        // Connected before the scene's first frame, so a begin raised too early would be counted
        // as well.
        Listen();
        Frames(1);  // the match scene starts
        // Taken after that first frame, because the two-second delay is measured from the start of
        // the scene.
        started = Now();
        board = Find<ScoreboardManager>();
        ASSERT_NE(board, nullptr);
    }
    void Listen() {
        // Back to zero each time, since the countdown test reaches two matches with one fixture.
        begins = ends = 0;
        connections.push_back(match->OnBegin.Connect([this] { ++begins; }));
        connections.push_back(match->OnEnd.Connect([this] { ++ends; }));
    }
    // False again once the match has ended, as End is a different state.
    bool Begun() { return match && match->State() == MatchState::Begin; }

    Match* match = nullptr;
    ScoreboardManager* board = nullptr;
    double started = 0;
    int begins = 0, ends = 0;
    std::vector<Connection> connections;
};

TEST_F(MatchFlowTest, BeginsTwoSecondsAfterTheSceneStartsAndOnlyOnce) {
    ReachMatch();
    EXPECT_EQ(begins, 0) << "Loaded raises nothing";
    Seconds(1.9);
    EXPECT_FALSE(Begun());
    ASSERT_TRUE(RunUntil([&] { return Begun(); }, 0.2));
    EXPECT_NEAR(Now() - started, 2.0, 0.02);
    EXPECT_EQ(begins, 1);
    // A second call on a match that has begun must not raise the event again.
    match->Begin();
    EXPECT_EQ(begins, 1);
}

TEST_F(MatchFlowTest, CountdownReadsSixtyUntilItsFirstTickThenTheMatchTime) {
    struct Case {
        int matchTime;
        const char* afterFirstTick;
    } cases[] = {{60, "59s"}, {30, "29s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchTime);
        ReachMatch();
        // Set during the two seconds before the begin, in time for the countdown to use it. The
        // label still reads 60s in the 30-second case, so that text does not come from this
        // setting.
        match->Settings.MatchTime = c.matchTime;
        EXPECT_EQ(board->remainingTimeText->text, "60s");
        ASSERT_TRUE(RunUntil([&] { return Begun(); }, 3.0));
        const double begun = Now();
        EXPECT_EQ(board->remainingTimeText->text, "60s");
        ASSERT_TRUE(RunUntil([&] { return board->remainingTimeText->text != "60s"; }, 1.1));
        EXPECT_EQ(board->remainingTimeText->text, c.afterFirstTick);
        EXPECT_NEAR(Now() - begun, 1.0, 0.02);
        int timeUps = 0;
        Connection up = board->OnTimeUp.Connect([&] { ++timeUps; });
        // The wait starts about one second after the begin, so a limit of the full match time
        // leaves about a second to spare.
        ASSERT_TRUE(RunUntil([&] { return timeUps > 0; }, c.matchTime));
        EXPECT_NEAR(Now() - begun, c.matchTime, 0.02);
        EXPECT_EQ(board->remainingTimeText->text, "0s");
        EXPECT_EQ(match->State(), MatchState::End) << "time-up ends the match";
        EXPECT_EQ(ends, 1);
        game.reset();
    }
}

TEST_F(MatchFlowTest, EndButtonStopsTheCountdownAndTheLobbyShowsThatResult) {
    ReachMatch();
    ASSERT_TRUE(RunUntil([&] { return Begun(); }, 3.0));
    // Each press gives its side 10 points, so red leads 20 to 10 and the player, who is blue,
    // loses.
    Press("RedButton");
    Press("BlueButton");
    Press("RedButton");
    ASSERT_EQ(board->GetResult(), MatchResultType::Lose);
    int timeUps = 0;
    Connection up = board->OnTimeUp.Connect([&] { ++timeUps; });
    Press("EndButton");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(board->IsCounting());
    Press("EndButton");  // ends nothing more, loads no second lobby
    EXPECT_EQ(ends, 1);
    // No match instance means the match scene has gone, and the panel found next belongs to the
    // lobby.
    ASSERT_TRUE(RunUntil([&] { return Match::Instance() == nullptr; }, 1.0));
    auto* panel = Find<MatchRewardPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->ShownResult().has_value());
    EXPECT_EQ(*panel->ShownResult(), MatchResultType::Lose);
    // Checked only after the lobby is up, so a countdown still running through the scene change
    // would be noticed.
    EXPECT_EQ(timeUps, 0);
    Frames(5);
    EXPECT_EQ(game->GetScene().FindComponents<MatchRewardPanel>().size(), 1u) << "one lobby";
    EXPECT_EQ(Profile().matchCount->Value(), 2);
}

TEST_F(MatchFlowTest, EqualScoresAreADraw) {
    ReachMatch();
    EXPECT_EQ(board->GetResult(), MatchResultType::Draw) << "0 to 0";
    Press("BlueButton");
    EXPECT_EQ(board->GetResult(), MatchResultType::Win);
    Press("RedButton");
    EXPECT_EQ(board->GetResult(), MatchResultType::Draw);
}

TEST_F(MatchFlowTest, PlayersPointsFlyToTheScoreAndTheOpponentsJustCount) {
    ReachMatch();
    ScoreBoardUser& blue = *board->blueUser;
    ScoreBoardUser& red = *board->redUser;
    // Looks the text up afresh on each call and gives null when none is in flight, which is how
    // its removal is checked at the end.
    auto flights = [&] { return blue.gameObject().FindChild("ScoreHitPoint"); };
    Press("RedButton");
    EXPECT_EQ(red.Data.Score, 10) << "the score changes at once";
    EXPECT_EQ(red.gameObject().FindChild("ScoreHitPoint"), nullptr);
    Seconds(0.6);
    EXPECT_EQ(red.playerScoreText->text, "10");

    // Read before the press, to compare with where the flying text first appears.
    const glm::vec3 from = Find<TestMatch>()->blueButtonTransform->Position();
    Press("BlueButton");
    EXPECT_EQ(blue.Data.Score, 10);
    GameObject* flying = flights();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->GetComponent<UIText>()->text, "+10");
    EXPECT_NEAR(glm::distance(flying->Position(), from), 0.0f, 0.01f);
    Seconds(1.0);
    EXPECT_EQ(blue.playerScoreText->text, "0") << "the score waits for the landing";
    // 1.55 seconds after the press the text lies on the score at its end scale but still exists;
    // by 2.1 seconds the score has counted up and the text is gone.
    Seconds(0.55);
    EXPECT_NEAR(glm::distance(flying->Position(), blue.playerScoreText->gameObject().Position()), 0.0f, 0.01f);
    EXPECT_NEAR(flying->LocalScale().x, ScoreBoardUser::FlightEndScale, 0.01f);
    Seconds(0.55);
    EXPECT_EQ(blue.playerScoreText->text, "10");
    EXPECT_EQ(flights(), nullptr) << "the landed text is gone";
}

TEST_F(MatchFlowTest, ABeginThatComesAfterTheEndChangesNothing) {
    ReachMatch();
    Press("EndButton");  // before the driver's delayed begin
    ASSERT_EQ(match->State(), MatchState::End);
    // Called by hand in place of the delayed begin, so the test need not wait for it.
    match->Begin();
    EXPECT_EQ(match->State(), MatchState::End);
    EXPECT_EQ(begins, 0);
}

// The first lobby visit makes the board; closing the screens without a match keeps it, so the
// next launch loads it instead of making another.
TEST_F(MatchFlowTest, FirstSessionsBoardIsWrittenWhenTheScreensClose) {
    ReachLobby();
    Frames(2);
    game->End();
    // A new store over the same folder sees what was written to disk, not what the game held in
    // memory.
    PrefsStore prefs(save.Path());
    ASSERT_TRUE(prefs.HasKey(LeaderboardManager::LeaderboardKey)) << "the board reached the file";
    const auto stored = FromJsonText<LeaderboardData>(prefs.GetString(LeaderboardManager::LeaderboardKey));
    EXPECT_GT(stored.users.size(), 1u) << "the player and the generated opponents";
}

}  // namespace
}  // namespace dw
