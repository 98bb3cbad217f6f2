// Runs the real executable; built only together with it.
#ifdef DRIFTWOOD_EXE

#include "game/match/LeaderboardData.h"
#include "game/match/ProfileRecords.h"
#include "game/match/UserManager.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace dw {
namespace {

// The complete set of keys a save holds after match runs alone; the tests below compare against
// it, so a key added to the match screens' store must be added here too.
const std::set<std::string> MatchKeys = {"match_count", "model_version", "user", "league", "experience", "leaderboard"};

// GoogleTest builds a new fixture for each test, so each starts with an empty save directory,
// while successive Run calls within one test build on the same save.
class MatchCommandTest : public ::testing::Test {
protected:
    // Takes the arguments by value because it appends the save directory to them.
    test::CommandResult Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(save.Path().string());
        return test::RunDriftwood(args, scratch.Path());
    }
    std::map<std::string, std::string> Store() const { return test::ReadPrefsFile(save.Path() / "prefs.sqlite3"); }

    test::TempDir save;
    test::TempDir scratch;
};

// Three autoplay matches: the profile holds the sum of the three rewards, with its level-ups,
// and the board holds thirty users in rank order.
TEST_F(MatchCommandTest, ThreeAutoplayMatchesStoreTheirRewards) {
    const auto run = Run({"match", "--autoplay", "--matches", "3", "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The match number is a single digit, so this pattern fits runs of at most nine matches. A
    // line that doesn't fit is skipped, which the count of results below then exposes.
    const std::regex line(R"re(match (\d): (Win|Lose|Draw) (\d+)-(\d+) against "[^"]*", ended by (time-up|the end button))re");
    int cups = 0;
    ExperienceModel experience;
    int results = 0;
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), line), end; it != end; ++it) {
        const std::string result = (*it)[2];
        const int blue = std::stoi((*it)[3]), red = std::stoi((*it)[4]);
        EXPECT_EQ(result, blue > red ? "Win" : blue < red ? "Lose" : "Draw");
        // The expected totals come from the printed results: a win, a loss and a draw would give
        // 10 + 2 + 5 = 17 cups and 50 + 10 + 25 = 85 experience points.
        cups += result == "Win" ? 10 : result == "Lose" ? 2 : 5;
        // Added match by match through the game's own function, so the expected level-ups follow
        // its rule and aren't worked out again here.
        UserManager::AddExperience(experience, result == "Win" ? 50 : result == "Lose" ? 10 : 25);
        ++results;
    }
    ASSERT_EQ(results, 3) << run.out;
    EXPECT_NE(run.out.find("  profile: \"Player"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("match: 3 matches played"), std::string::npos) << run.out;

    const auto store = Store();
    std::set<std::string> keys;
    for (const auto& [key, value] : store) keys.insert(key);
    EXPECT_EQ(keys, MatchKeys) << "the match screens touch no raft key";
    EXPECT_EQ(store.at("match_count"), "3");
    EXPECT_EQ(store.at("model_version"), "4");
    EXPECT_EQ(store.at("league"), ToJsonText(LeagueModel{cups}));
    EXPECT_EQ(store.at("experience"), ToJsonText(experience));
    // The name pattern admits Player1000 to Player1499.
    EXPECT_TRUE(std::regex_match(store.at("user"), std::regex(R"re(\{"id":"[0-9a-f-]{36}","name":"Player1[0-4]\d\d"\})re")));

    const auto board = FromJsonText<LeaderboardData>(store.at("leaderboard"));
    ASSERT_EQ(board.users.size(), 30u);
    for (size_t i = 0; i < board.users.size(); ++i) {
        EXPECT_EQ(board.users[i]->rank, static_cast<int>(i + 1));
        // Equal cups may stand side by side; only a rise from one rank to the next fails.
        if (i > 0) {
            EXPECT_LE(board.users[i]->cup, board.users[i - 1]->cup);
        }
    }
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(store.at("leaderboard").rfind(R"({"users":[{"id":")", 0), 0u);
    EXPECT_TRUE(std::regex_search(store.at("leaderboard"), std::regex(R"re(\{"id":"self","rank":\d+,"userName":"Player\d+","cup":\d+\})re")));
}

TEST_F(MatchCommandTest, RaftAndMatchKeysLeaveEachOtherAlone) {
    ASSERT_EQ(Run({"sim", "--seconds", "1"}).exitCode, 0);
    const auto raft = Store();
    ASSERT_EQ(Run({"match", "--autoplay", "--matches", "1"}).exitCode, 0);
    auto both = Store();
    // A raft key that the match run removed makes at() throw, which also fails the test.
    for (const auto& [key, value] : raft) EXPECT_EQ(both.at(key), value) << key;
    for (const auto& key : MatchKeys) EXPECT_TRUE(both.count(key)) << key;

    // The second raft run may change its own keys, so only the match keys are compared afterwards.
    ASSERT_EQ(Run({"sim", "--seconds", "1"}).exitCode, 0);
    const auto after = Store();
    for (const auto& key : MatchKeys) EXPECT_EQ(after.at(key), both.at(key)) << key;
}

TEST_F(MatchCommandTest, BrokenNameListStopsWithTheFileAndTheLine) {
    const auto data = scratch.Path() / "data";
    std::filesystem::copy(APP_SOURCE_DATA_DIR, data, std::filesystem::copy_options::recursive);
    {
        // The inner scope closes the stream, so the bad line is on disk before the game reads the
        // list.
        std::ofstream names(data / "usernames.txt", std::ios::app);
        names << "Bad\rName\n";
    }
    // Called directly because Run has no way to pass the environment setting that points the game
    // at the copied data.
    const auto run = test::RunDriftwood({"match", "--autoplay", "--data-dir", save.Path().string()}, scratch.Path(),
                                        "DRIFTWOOD_DATA='" + data.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("usernames.txt: line 33: a carriage return"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(save.Path() / "prefs.sqlite3")) << "nothing is touched";
}

}  // namespace
}  // namespace dw

#endif
