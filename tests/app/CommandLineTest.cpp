// Runs the real executable; built only together with it.
#ifdef DRIFTWOOD_EXE

#include "platform/json/JsonRecord.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dw {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's save. `save` is the
// directory handed to --data-dir; `scratch` is where the runs are carried out and throwaway files
// go.
class CommandLineTest : public ::testing::Test {
protected:
    // `env` is shell text for the run's environment: tests pass either NAME=value assignments or
    // an `env -u` command.
    test::CommandResult Run(std::vector<std::string> args, const std::string& env = {}) {
        return test::RunDriftwood(args, scratch.Path(), env);
    }
    // Reads the file anew at each call, so a copy taken before a run does not show what that run
    // saved.
    std::map<std::string, std::string> Store() const { return test::ReadPrefsFile(save.Path() / "prefs.sqlite3"); }

    test::TempDir save;
    test::TempDir scratch;
};

TEST_F(CommandLineTest, TwoSecondsOnAnEmptyDirectoryLeaveTheFirstRunStore) {
    const auto run = Run({"sim", "--seconds", "2", "--data-dir", save.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("simulated s per wall s"), std::string::npos) << run.out;

    const auto store = Store();
    // Values are compared as text, since the reader returns every value as a string.
    const std::map<std::string, std::string> integers = {
        {"login", "0"},       {"sound", "1"},       {"music", "1"},          {"vibration", "1"},
        {"onboarding", "1"},  {"playerLevel", "0"}, {"clientLevel", "0"},    {"didUseTrashBin", "0"},
        {"playerGoldAmount", "0"},
    };
    for (const auto& [key, value] : integers) {
        // Asserted first because at() would throw on a missing key and hide which one it was.
        ASSERT_TRUE(store.count(key)) << key;
        EXPECT_EQ(store.at(key), value) << key;
    }
    // The battle map has dealt chapter 1's five rafts by the first frame; none is beaten yet.
    const Json chapter = Json::parse(store.at("ChapterStatus"));
    // Parsed rather than compared as text, because the crews and treasures dealt are checked only
    // for being there, not for what they are.
    EXPECT_EQ(chapter.at("chapterNumber"), 1);
    EXPECT_EQ(chapter.at("isCompleted"), false);
    EXPECT_EQ(chapter.at("enemyDefeatStatuses"), Json::parse("[false,false,false,false,false]"));
    ASSERT_EQ(chapter.at("enemyRaftData").size(), 5u);
    for (const auto& raft : chapter.at("enemyRaftData")) {
        EXPECT_FALSE(raft.at("crewData").empty());
        EXPECT_FALSE(raft.at("treasure").at("itemData").empty());
    }
    // Builds the exact text of ten equal coins, with a comma before each but the first. Field
    // order and spacing count in this comparison, as they do for the records below.
    std::string coins;
    for (int i = 0; i < 10; ++i) coins += std::string(i ? "," : "") + R"({"type":"Gold","received":true,"collectableFromGround":false})";
    EXPECT_EQ(store.at("groundGoldStack"), R"({"itemData":[)" + coins + "]}");
    const std::map<std::string, std::string> freshRecords = {
        {"playerCrewData", R"({"weapon":{"type":0},"bagStackData":{"itemData":[]}})"},
        {"unlockPointData", R"({"list":[]})"}, {"storeData", R"({"list":[]})"},  {"factoryData", R"({"list":[]})"},
        {"hireData", R"({"list":[]})"},        {"crewData", R"({"list":[]})"},   {"weaponGenerator", R"({"list":[]})"},
        {"battleTrigger", R"({"list":[]})"},
    };
    for (const auto& [key, text] : freshRecords) {
        ASSERT_TRUE(store.count(key)) << key;
        EXPECT_EQ(store.at(key), text) << key;
    }
}

// The first run only creates the store; the edits in between are values the game would not have
// reached by itself, so finding them in the second run's output and store proves both the load and
// the save.
TEST_F(CommandLineTest, SecondRunLoadsWhatWasChangedBetweenRunsAndSavesItBack) {
    ASSERT_EQ(Run({"sim", "--seconds", "1", "--data-dir", save.Path().string()}).exitCode, 0);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((save.Path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE prefs SET value = 42 WHERE key = 'playerGoldAmount';"
                               "UPDATE prefs SET value = 2 WHERE key = 'sound';"
                               "UPDATE prefs SET value = '{\"itemData\":[{\"type\":\"Gold\"}]}' WHERE key = 'groundGoldStack';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the second run, so the test holds no connection while the game uses the
        // file.
        sqlite3_close(db);
    }
    const auto run = Run({"sim", "--seconds", "1", "--data-dir", save.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The summary shows that the values reached the running game; the store checks below show that
    // they were written back.
    EXPECT_NE(run.out.find("gold 42"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("floor coins 1"), std::string::npos) << run.out;
    const auto store = Store();
    EXPECT_EQ(store.at("playerGoldAmount"), "42");
    EXPECT_EQ(store.at("sound"), "0") << "a stored 2 loads as off and is saved back as 0";
    EXPECT_EQ(store.at("groundGoldStack"), R"({"itemData":[{"type":"Gold","received":true,"collectableFromGround":false}]})");
}

TEST_F(CommandLineTest, PrefsGetPrintsTheRawValueAndDumpPrintsEveryKey) {
    ASSERT_EQ(Run({"sim", "--seconds", "0.5", "--data-dir", save.Path().string()}).exitCode, 0);

    auto get = Run({"prefs", "get", "ChapterStatus", "--data-dir", save.Path().string()});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    // The value comes out as stored, plus one newline, so it can be compared with the row itself.
    EXPECT_EQ(get.out, Store().at("ChapterStatus") + "\n");

    auto dump = Run({"prefs", "dump", "--data-dir", save.Path().string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    // A dump line is key, type and value, parted by tabs.
    EXPECT_NE(dump.out.find("login\tint\t0\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("storeData\ttext\t{\"list\":[]}\n"), std::string::npos) << dump.out;

    // 1 is for a save that cannot be read; a key it does not have is another answer.
    auto missing = Run({"prefs", "get", "noSuchKey", "--data-dir", save.Path().string()});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("noSuchKey"), std::string::npos);
}

// Opening a database with plain sqlite3_open creates the file, so a command that only looks has to
// avoid that. A missing store is exit code 1, unlike a store file without tables, which dumps as
// empty with 0.
TEST_F(CommandLineTest, LookingAtAMissingStoreDoesNotCreateOne) {
    const auto dir = save.Path() / "nothing-here";
    auto dump = Run({"prefs", "dump", "--data-dir", dir.string()});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3"));
}

// Each case is a full command line with its expected exit code. Add a row here for a new flag
// whose value can be wrong.
TEST_F(CommandLineTest, UsageErrorsExitWithCodeTwoAndHelpWithZero) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"sim", "--help"}, 0},
        {{"sim", "--no-such-flag"}, 2},
        {{"sim", "--seconds", "lots"}, 2},
        {{"sim", "--seconds", "-3"}, 2},
        {{"prefs"}, 2},
        {{"prefs", "get"}, 2},
        {{"fly"}, 2},
        {{"sim", "--seconds", "nan"}, 2},  // ran "-9223372036854775808 frames"
        {{"sim", "--seconds", "inf"}, 2},
        {{"sim", "--seed", "-1"}, 2},  // wrapped silently
        {{"sim", "--seed", "99999999999999999999"}, 2},
        {{"sim", "--seed", "1.5"}, 2},
        {{"sim", "--data-dir", ""}, 2},  // used the player's save
        {{"play", "--frames", "-1"}, 2},
        {{"play", "--frames", "ten"}, 2},
        {{"play", "--battle", "5"}, 2},  // the map has rafts 0 to 4
        {{"play", "--battle", "-1"}, 2},
    };
    for (const auto& c : cases) {
        auto run = Run(c.args);
        std::string line;
        // Joins the arguments so that a failure names the command line it came from.
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(run.exitCode, c.exitCode) << line << "\n" << run.err;
        if (c.exitCode == 2) {
            EXPECT_FALSE(run.err.empty()) << line << ": a usage error says what is wrong";
        }
    }
}

// Checks the wording where the test above checks the code: the message must tell text that is no
// number from a number outside the limits.
TEST_F(CommandLineTest, AWrongNumberSaysWhetherItIsNoNumberOrOutOfRange) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // "nan" must be reported as no number, although the standard parsers accept it.
    // 99999999999999999999 is a well-formed whole number but larger than 64 bits can hold (at most
    // 18446744073709551615), so it counts as out of range.
    const Case cases[] = {
        {{"sim", "--seconds", "abc"}, "not a number"},
        {{"sim", "--seconds", "nan"}, "not a number"},
        {{"sim", "--seconds", "-3"}, "not in range"},
        {{"sim", "--seed", "-1"}, "not in range"},
        {{"sim", "--seed", "99999999999999999999"}, "not in range"},
        {{"sim", "--seed", "x"}, "not a whole number"},
        {{"sim", "--data-dir", ""}, "must not be empty"},
    };
    for (const auto& c : cases) {
        auto run = Run(c.args);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args.back() << ": " << run.err;
    }
}

TEST_F(CommandLineTest, VersionPrintsTheNameAndNumber) {
    auto run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // rfind with position 0 can match only at the start, so this is a "starts with" test; the
    // number after the name is not checked.
    EXPECT_EQ(run.out.rfind("driftwood ", 0), 0u) << run.out;
}

TEST_F(CommandLineTest, TheBareHeadlessDemoLeavesThePlayersSaveAlone) {
    const auto home = scratch.Path() / "home";
    // Empty display variables make the run headless, and the home, data and temporary directories
    // all point into `scratch`, so whatever the demo leaves behind shows up there.
    const auto run = Run({}, "DISPLAY= WAYLAND_DISPLAY= XDG_DATA_HOME='" + home.string() + "' TMPDIR='" +
                                 scratch.Path().string() + "' HOME='" + home.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(home / "driftwood")) << run.out;
    // TMPDIR is this directory, so a demo save that was not removed would be listed here by its
    // prefix.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("driftwood-demo-", 0), std::string::npos)
            << "the scratch save is removed: " << entry.path();
    }
}

TEST_F(CommandLineTest, PlayWithoutADisplayPrintsNoStrayError) {
    // Here the variables are removed altogether, not set to empty as in the demo test.
    const auto run = Run({"play", "--frames", "2", "--data-dir", save.Path().string()},
                         "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
    // The exit code is left unchecked; what matters is that the error output does not mention the
    // variable.
    EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << run.err;
}

TEST_F(CommandLineTest, LookingAtTheStoreChangesNothingAndShowsUnreadableRows) {
    ASSERT_EQ(Run({"sim", "--seconds", "0.5", "--data-dir", save.Path().string()}).exitCode, 0);
    const auto file = save.Path() / "prefs.sqlite3";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A row of type `float`, which the tool must show as unreadable instead of failing the
        // whole dump.
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs(key, type, value) VALUES('odd', 'float', 1.5)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Reads the whole file again at each call, so the two results can be compared.
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Taken after the odd row is in, so any difference later comes from the two prefs commands.
    const std::string before = bytes();

    auto dump = Run({"prefs", "dump", "--data-dir", save.Path().string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.out.find("odd\tunreadable\t"), std::string::npos) << dump.out;
    auto get = Run({"prefs", "get", "odd", "--data-dir", save.Path().string()});
    // The key exists but its value cannot be read: 1, where a key that is not there gives 3.
    EXPECT_EQ(get.exitCode, 1) << get.err;
    EXPECT_NE(get.err.find("unreadable"), std::string::npos) << get.err;

    // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both binary files on failure.
    EXPECT_TRUE(bytes() == before) << "a look at the store wrote to it";
    EXPECT_EQ(Store().count("odd"), 1u) << "the row is still in prefs";
}

TEST_F(CommandLineTest, BrokenDesignerDataStopsWithTheFileTheFieldAndCodeTwo) {
    const auto data = scratch.Path() / "data";
    // The breakage is made in a copy, so the real data directory stays whole for the other tests.
    std::filesystem::copy(APP_SOURCE_DATA_DIR, data, std::filesystem::copy_options::recursive);
    {
        // Opening truncates the copied file, and the enclosing block closes the stream, so the
        // text is on disk before the game starts.
        std::ofstream raft(data / "raft.json");
        raft << R"({"deck":{"size":[1,1,1]},"sea":{"size":100,"color":[0,0,1]},"slots":[{"position":[0,0]}]})";
    }
    // DRIFTWOOD_DATA points the run at the broken copy.
    const auto run = Run({"sim", "--seconds", "1", "--data-dir", save.Path().string()}, "DRIFTWOOD_DATA='" + data.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("raft.json"), std::string::npos) << run.err;
    // The error must give the path down to the field, index included: the first slot's position,
    // which holds two numbers here.
    EXPECT_NE(run.err.find("slots[0].position"), std::string::npos) << run.err;
    // `save` starts empty, so a store in it would mean that the game opened the save before it had
    // checked its data.
    EXPECT_FALSE(std::filesystem::exists(save.Path() / "prefs.sqlite3")) << "a broken data file touches no save";
}

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
