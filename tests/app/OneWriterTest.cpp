// One writer per save: a second game started on a data directory a running game writes is refused
// and says so, the running game's save ends as it would have alone, and prefs dump and prefs get
// still read the save beside it.
#ifdef DRIFTWOOD_EXE

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace dw {
namespace {

// A game that runs until the test has read all it printed: a pipe nobody reads fills and holds it
// still, so what happens beside it needs no timing.
class RunningGame {
public:
    explicit RunningGame(const std::string& arguments, const std::filesystem::path& scratch) {
        // Built by appends: gcc 12's optimiser warns of an overlap in "..." + string&&.
        std::string command(1, '\'');
        command += DRIFTWOOD_EXE;
        command += "' " + arguments + " 2>'";
        command += (scratch / "running-stderr.txt").string();
        command += "' </dev/null";
        _pipe = popen(command.c_str(), "r");
    }
    ~RunningGame() {
        if (_pipe) Finish();
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The first line: the game has opened its save by then.
    std::string FirstLine() {
        char line[4096] = {};
        if (!_pipe || !std::fgets(line, sizeof line, _pipe)) return {};
        return line;
    }
    // Reads the rest, waits for the end; the exit code, the last line in `last`.
    int Finish(std::string* last = nullptr) {
        std::string text, line;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, _pipe)) > 0) text.append(buffer, got);
        const int status = pclose(_pipe);
        _pipe = nullptr;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        if (last) *last = text.substr(text.find_last_of('\n') + 1);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    FILE* _pipe = nullptr;
};

struct Second {
    const char* name;
    std::vector<std::string> args;  // before --data-dir
    friend void PrintTo(const Second& s, std::ostream* out) { *out << s.name; }
};

class OneWriterTest : public ::testing::TestWithParam<Second> {
protected:
    // Both saves start from the same earlier game, so a look beside the running one finds keys
    // whenever it comes.
    void SetUp() override {
        for (const test::TempDir* dir : {&save, &alone}) {
            const auto earlier = test::RunDriftwood({"sim", "--seed", "3", "--seconds", "0.5", "--data-dir", dir->Path().string()},
                                                    scratch.Path());
            ASSERT_EQ(earlier.exitCode, 0) << earlier.err;
        }
    }
    test::TempDir save;
    test::TempDir alone;
    test::TempDir scratch;
};

// The game beside which the second one starts; long enough to fill the pipe many times over.
std::string FirstGame(const std::filesystem::path& dir) {
    return "sim --autoplay --seed 3 --seconds 40 --state-every 0.02 --data-dir '" + dir.string() + "'";
}

TEST_P(OneWriterTest, ASecondGameOnTheSaveIsRefusedAndTheFirstSaveEndsAsItWouldAlone) {
    
    {
        RunningGame first(FirstGame(save.Path()), scratch.Path());
        ASSERT_EQ(first.FirstLine().rfind("state ", 0), 0u);

        std::vector<std::string> args = GetParam().args;
        args.insert(args.end(), {"--data-dir", save.Path().string()});
        const auto second = test::RunDriftwood(args, scratch.Path());
        EXPECT_EQ(second.exitCode, 1) << second.out << second.err;
        EXPECT_NE(second.err.find("is in use by another running game"), std::string::npos) << second.err;
        EXPECT_EQ(second.out.find("saved to"), std::string::npos) << second.out;

        // Reading needs no lock.
        const auto dump = test::RunDriftwood({"prefs", "dump", "--data-dir", save.Path().string()}, scratch.Path());
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_NE(dump.out.find("login\tint\t0"), std::string::npos) << dump.out;
        const auto login = test::RunDriftwood({"prefs", "get", "login", "--data-dir", save.Path().string()}, scratch.Path());
        EXPECT_EQ(login.exitCode, 0) << login.err;
        EXPECT_EQ(login.out, "0\n");

        std::string last;
        EXPECT_EQ(first.Finish(&last), 0);
        EXPECT_NE(last.find("saved to"), std::string::npos) << last;
    }
    // The same game alone leaves the same save: nothing of the second reached it.
    RunningGame reference(FirstGame(alone.Path()), scratch.Path());
    ASSERT_EQ(reference.Finish(), 0);
    const auto mine = test::RunDriftwood({"prefs", "dump", "--data-dir", save.Path().string()}, scratch.Path());
    const auto theirs = test::RunDriftwood({"prefs", "dump", "--data-dir", alone.Path().string()}, scratch.Path());
    ASSERT_EQ(mine.exitCode, 0) << mine.err;
    EXPECT_EQ(mine.out, theirs.out);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, OneWriterTest,
    ::testing::Values(Second{"Sim", {"sim", "--autoplay", "--seed", "9", "--seconds", "5"}},
                      Second{"Match", {"match", "--autoplay", "--matches", "1"}}),
    [](const ::testing::TestParamInfo<Second>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
