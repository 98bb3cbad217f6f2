/*
 * Tests the leaderboard at two levels: the manager that loads, creates, sorts and stores the board
 * through the preferences, and the lobby panel that shows it as rows. The manager tests store a
 * board as JSON, construct a manager over the same store, then check the board in memory and the
 * text written back. The panel tests start a game in the lobby with a prepared board, change the
 * league's cups in the profile and call Init to see whether the player's row flies or is only
 * refreshed. Opponents gain 1 to 9 cups per visit, so the expected orders either leave room for
 * that or read the current cups first.
 */
#include "game/match/LeaderboardItem.h"
#include "game/match/LeaderboardManager.h"
#include "game/match/LeaderboardPanel.h"
#include "game/match/MatchRewardPanel.h"
#include "tests/support/MatchGameFixture.h"
#include "tests/support/SqliteReader.h"

#include <map>
#include <regex>

namespace dw {
namespace {

// One name per line. These four and the player make the five entries that a freshly made board has
// in the damaged-board test.
constexpr const char* Names = "Ann\nBob\nCid\nDee";

// Keeps the board's order, so a single vector comparison checks both the values and the sorting.
std::vector<int> Cups(const LeaderboardData& board) {
    std::vector<int> cups;
    for (const auto& user : board.users) cups.push_back(user->cup);
    return cups;
}

class LeaderboardManagerTest : public ::testing::Test {
protected:
    // A stored board of these entries (id, name, cups), in this order.
    void StoreBoard(const std::vector<std::tuple<std::string, std::string, int>>& entries) {
        // Ranks follow the order of the entries and ignore the cups, so a test can store a board
        // that is out of order: self with 10 cups ahead of Ann with 30 is stored as ranks 1 and 2,
        // and the manager has to turn them round.
        LeaderboardData board;
        int rank = 0;
        for (const auto& [id, name, cups] : entries) {
            board.users.push_back(std::make_shared<BoardUser>(BoardUser{id, ++rank, name, cups}));
        }
        // A manager constructed after this finds a board under its key and loads it instead of
        // making one.
        prefs.SetString(LeaderboardManager::LeaderboardKey, ToJsonText(board));
    }

    // Must stay above the store: members are built in declaration order and the store takes its
    // path from here, and they are destroyed in reverse, so the store goes before its directory.
    test::TempDir dir;
    PrefsStore prefs{dir.Path()};
};

TEST_F(LeaderboardManagerTest, NewBoardPutsThePlayerAboveEveryOpponentWithoutCups) {
    std::string names;
    // Forty names for a board of thirty entries, so the size check below also shows that spare
    // names are left out.
    for (int i = 0; i < 40; ++i) names += "Name" + std::to_string(i) + (i < 39 ? "\n" : "");
    LeaderboardManager manager(prefs, names, "Me", 55);
    const auto& users = manager.leaderboard.users;
    ASSERT_EQ(users.size(), 30u);
    ASSERT_TRUE(manager.selfUser);
    EXPECT_EQ(manager.selfUser->cup, 0) << "a new board starts the player at 0, whatever the league holds";
    EXPECT_EQ(manager.selfUser->userName, "Me");
    // The rule for opponents at 0 cups is only tested if there is one; this flag keeps the loop
    // from passing without having met the case.
    bool zeroBelow = false;
    for (size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i]->rank, static_cast<int>(i + 1));
        if (i > 0) {
            EXPECT_LE(users[i]->cup, users[i - 1]->cup);
        }
        // The player's id is not of the "fake" form, so the opponents' checks must not reach this
        // entry.
        if (users[i] == manager.selfUser) continue;
        EXPECT_TRUE(std::regex_match(users[i]->id, std::regex("fake\\d{1,4}"))) << users[i]->id;
        EXPECT_GE(users[i]->cup, 0);
        EXPECT_LE(users[i]->cup, 99);
        if (users[i]->cup == 0) {
            EXPECT_GT(users[i]->rank, manager.selfUser->rank);
            zeroBelow = true;
        }
    }
    EXPECT_TRUE(zeroBelow) << "at least the second opponent starts at 0, below the player";
    const std::string stored = prefs.GetString(LeaderboardManager::LeaderboardKey);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check. With the two below it pins the field names and their order in the stored text.
    EXPECT_EQ(stored.rfind(R"({"users":[{"id":)", 0), 0u) << stored;
    EXPECT_NE(stored.find(R"(","rank":)"), std::string::npos);
    EXPECT_NE(stored.find(R"(,"userName":")"), std::string::npos);
}

TEST_F(LeaderboardManagerTest, EveryVisitRaisesTheOpponentsButNeverThePlayer) {
    StoreBoard({{"fake1", "Ann", 50}, {"self", "Me", 40}, {"fake2", "Bob", 40}, {"fake3", "Cid", 0}});
    for (int visit = 0; visit < 20; ++visit) {
        // Taken before the manager exists, because its constructor already raises the opponents.
        // Keyed by id, since the gains can reorder the entries between visits.
        std::map<std::string, int> before;
        {
            const auto board = FromJsonText<LeaderboardData>(prefs.GetString(LeaderboardManager::LeaderboardKey));
            for (const auto& user : board.users) before[user->id] = user->cup;
        }
        // Both the name and the 0 cups differ from the stored "Me" and 40, so taking either from
        // the arguments would show up below.
        LeaderboardManager manager(prefs, Names, "Renamed", 0);
        for (const auto& user : manager.leaderboard.users) {
            const int gain = user->cup - before.at(user->id);
            if (user->id == "self") {
                EXPECT_EQ(gain, 0);
                EXPECT_EQ(user->userName, "Me") << "the board keeps the name it was made with";
            } else {
                EXPECT_GE(gain, 1);
                EXPECT_LE(gain, 9);
            }
        }
    }
}

TEST_F(LeaderboardManagerTest, EqualCupsKeepTheirOrder) {
    StoreBoard({{"self", "Me", 10}, {"fake1", "Ann", 30}});
    LeaderboardManager manager(prefs, Names, "Me", 0);
    // Read after construction, when Ann's 30 has become 31 to 39; the player's 10 leaves her first
    // in any case.
    const int annCups = manager.leaderboard.users[0]->cup;
    manager.SetCurrentCup(annCups);
    EXPECT_EQ(manager.leaderboard.users[0]->id, "fake1") << "reaching the cups above does not pass it";
    EXPECT_EQ(manager.selfUser->rank, 2);
    manager.SetCurrentCup(annCups + 1);
    EXPECT_EQ(manager.selfUser->rank, 1);
    // Reads the store again, so the new order must have been saved by SetCurrentCup and not just
    // sorted in memory.
    EXPECT_EQ(Cups(FromJsonText<LeaderboardData>(prefs.GetString(LeaderboardManager::LeaderboardKey))),
              (std::vector<int>{annCups + 1, annCups}));
}

TEST_F(LeaderboardManagerTest, BoardWithoutThePlayerGetsOneWithTheLeaguesCups) {
    StoreBoard({{"fake1", "Ann", 5}, {"fake2", "Bob", 500}});
    LeaderboardManager manager(prefs, Names, "Me", 77);
    ASSERT_TRUE(manager.selfUser);
    EXPECT_EQ(manager.selfUser->cup, 77);
    EXPECT_EQ(manager.selfUser->userName, "Me");
    // Ann has 6 to 14 by now and Bob at least 501, so 77 falls between them whatever they gained.
    EXPECT_EQ(manager.selfUser->rank, 2);
    EXPECT_EQ(manager.leaderboard.users.size(), 3u);

    StoreBoard({{"self", "Me", 5}, {"self", "Twin", 9}});
    LeaderboardManager twice(prefs, Names, "Me", 0);
    EXPECT_EQ(twice.leaderboard.users.size(), 1u) << "one entry for the player";
}

TEST_F(LeaderboardManagerTest, DamagedBoardIsKeptAsideAndMadeAgain) {
    // Each text fails at a different point: users is not a list, cup is not a number, an entry is
    // a nested list, and the last is not JSON.
    for (const std::string bad : {R"({"users":7})", R"({"users":[{"id":"self","rank":1,"userName":"x","cup":"lots"}]})",
                                  R"({"users":[[[[1]]]]})", "not json"}) {
        SCOPED_TRACE(bad);
        prefs.SetString(LeaderboardManager::LeaderboardKey, bad);
        LeaderboardManager manager(prefs, Names, "Me", 0);
        EXPECT_EQ(manager.leaderboard.users.size(), 5u);
        ASSERT_FALSE(prefs.Damaged().empty());
        // All the rounds share one store, so the newest damaged entry is the one that belongs to
        // this text.
        EXPECT_EQ(prefs.Damaged().back().text, bad);
    }
}

// The lobby's panel over a board made for the test.
class LeaderboardPanelTest : public test::MatchGameFixture {
protected:
    // The board's cups and the league's cups are set apart, so a test can open the lobby with a
    // board that lags behind the profile. Ranks are left at 0 and the player is stored first,
    // which means the order of the rows has to come from the cups.
    void StartWithBoard(const std::vector<std::tuple<std::string, int>>& others, int selfCups, int leagueCups) {
        StoreProfile(3, {}, {leagueCups}, "Me");
        LeaderboardData board;
        board.users.push_back(std::make_shared<BoardUser>(BoardUser{"self", 0, "Me", selfCups}));
        for (const auto& [name, cups] : others) {
            board.users.push_back(std::make_shared<BoardUser>(BoardUser{"fake1", 0, name, cups}));
        }
        ASSERT_TRUE(StartInLobbyWithBoard(board));
        panel = Find<LeaderboardPanel>();
        ASSERT_NE(panel, nullptr);
    }
    // What each row shows: its rank (or "icon N") and its name, in layout order.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& child : panel->contextPanel->Children()) {
            // Rows replaced by a rebuild can still be children while they wait to be destroyed;
            // counting them would list entries twice.
            if (child->IsPendingDestroy()) continue;
            auto* item = child->GetComponent<LeaderboardItem>();
            if (!item) continue;
            const GameObject* icon = item->RankIcon();
            rows.push_back((icon ? "icon " + icon->name : item->rankText->text) + " " + item->nameText->text);
        }
        return rows;
    }
    LeaderboardPanel* panel = nullptr;
};

TEST_F(LeaderboardPanelTest, ShowBuildsTheRowsOnceAndCentresThePlayer) {
    StartWithBoard({{"Ann", 900}, {"Bob", 800}, {"Cid", 700}, {"Dee", 600}, {"Eve", 500}}, 1, 1);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(panel->Items().empty());
    Press("LeaderboardButton");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Bob", "icon 3 Cid", "4 Dee", "5 Eve", "6 Me"}));
    EXPECT_TRUE(panel->IsShown());
    Frames(2);
    // The player is last of six, so the row reaches the centre point only if the list has been
    // moved.
    EXPECT_NEAR(panel->SelfItem()->gameObject().Position().y, panel->centerPoint->Position().y, 0.01f);
    EXPECT_TRUE(panel->canvasGroup->interactable);
    Press("CloseButton");
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(LeaderboardPanelTest, RankUpFliesThePlayersRowToItsNewPlace) {
    // The lobby visit adds 1 to 9 cups to each opponent: 100 more cups pass two of them.
    StartWithBoard({{"Ann", 900}, {"Bob", 300}, {"Cid", 250}, {"Dee", 10}}, 200, 200);
    panel->Init(false);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Bob", "icon 3 Cid", "4 Me", "5 Dee"}));
    // 400 passes Cid (251 to 259) and Bob (301 to 309) but not Ann, which takes the player from 4
    // to 2.
    Profile().league->cups = 400;
    panel->Init(true);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(panel->IsJumping());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Bob", "icon 3 Cid", "4 Me", "5 Dee"}))
        << "the rows show the old order until the flight";
    // The reference stays good through the flight because the same object is moved to another
    // parent and back, not replaced by a new row.
    GameObject& row = panel->SelfItem()->gameObject();
    const float startY = row.Position().y;
    Seconds(0.5 + 0.25 + 0.2);  // the delay, the lift, part of the flight
    EXPECT_EQ(row.Parent(), panel->jumpObjectParent.Get()) << "out of the list while it flies";
    EXPECT_NEAR(row.LocalScale().x, LeaderboardPanel::JumpScale, 0.01f);
    EXPECT_GT(row.Position().y, startY);
    ASSERT_TRUE(RunUntil([&] { return !panel->IsJumping(); }, 2.0));
    Frames(40);
    EXPECT_EQ(row.Parent(), panel->contextPanel.Get());
    EXPECT_FLOAT_EQ(row.LocalScale().x, 1.0f);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Me", "icon 3 Bob", "4 Cid", "5 Dee"}));
    EXPECT_NEAR(row.Position().y, panel->centerPoint->Position().y, 0.5f) << "centred where it landed";
}

TEST_F(LeaderboardPanelTest, NoRankUpRefreshesOnlyThePlayersRow) {
    struct Case {
        const char* name;
        // 0 stands for Bob's cups, which are known only once the lobby visit has raised them.
        int leagueCups;
    } cases[] = {{"unchanged cups", 200}, {"reaching the cups above but not passing", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithBoard({{"Ann", 900}, {"Bob", 300}}, 200, 200);
        panel->Init(false);
        // Index 1 is Bob: Ann has over 900, and the player's 200 stays below his 301 to 309.
        const int bobCups = panel->Manager()->leaderboard.users[1]->cup;
        Profile().league->cups = c.leagueCups ? c.leagueCups : bobCups;
        panel->Init(true);
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FALSE(panel->IsJumping());
        EXPECT_EQ(panel->SelfItem()->cupText->text, std::to_string(Profile().league->cups));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Bob", "icon 3 Me"}));
        // Ends this round's game before the next round starts its own.
        game.reset();
    }
}

// A player who went on playing without looking: the board opens on the new place, every row
// at its own rank.
TEST_F(LeaderboardPanelTest, NewPlaceWithoutAFlightShowsEveryRowAtItsRank) {
    // The stored 20 is just above Dee's highest possible 19, so the board alone would put the
    // player fourth. The league's 280 lies between Cid (at most 259) and Bob (at least 301), hence
    // third.
    StartWithBoard({{"Ann", 900}, {"Bob", 300}, {"Cid", 250}, {"Dee", 10}}, 20, 280);
    Press("LeaderboardButton");
    EXPECT_FALSE(panel->IsJumping());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Bob", "icon 3 Me", "4 Cid", "5 Dee"}));
}

TEST_F(LeaderboardPanelTest, RowDroppingToFourLosesItsIcon) {
    // Cid can reach 259 at most, so 260 keeps the player third with the last icon and leaves Cid
    // fourth with a number.
    StartWithBoard({{"Ann", 900}, {"Bob", 300}, {"Cid", 250}}, 260, 260);
    panel->Init(false);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"icon 1 Ann", "icon 2 Bob", "icon 3 Me", "4 Cid"}));
    // More than Ann's highest possible 909, so the player goes from 3 to 1 and Ann and Bob each
    // move down one icon.
    Profile().league->cups = 2000;
    panel->Init(true);
    ASSERT_TRUE(RunUntil([&] { return !panel->IsJumping(); }, 3.0));
    Frames(2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Me", "icon 2 Ann", "icon 3 Bob", "4 Cid"}));
    panel->Init(true);  // a second Init rebuilds from the board as it stands
    Frames(2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"icon 1 Me", "icon 2 Ann", "icon 3 Bob", "4 Cid"}));
}

}  // namespace
}  // namespace dw
