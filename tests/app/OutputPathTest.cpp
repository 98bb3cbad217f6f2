// An output named on the command line is checked before the save is opened: one that names a file
// the game keeps (however it is named) or that the checks cannot look at is refused with exit 2
// and a message naming the flag, and the save is left as it was.
#ifdef DRIFTWOOD_EXE

#include "platform/json/DataFile.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

// Runs the driftwood executable with output flags aimed at places it has to refuse or cannot fill,
// then checks the exit code, the words on stderr and, for the refused paths, that the save kept
// its bytes. Each Case carries a function that builds its path, called once SetUp has copied the
// designer data and made a save with a short run. The order is path, bytes before, run, bytes
// after. A second fixture sends outputs to /dev/full, where the path is accepted and the write
// fails, so it expects exit 1 instead of 2.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string, since the stream iterator then equals
    // the end at once.
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Where {
    fs::path save;     // a data directory with a save in it
    fs::path scratch;  // anything else
    fs::path data;     // a copy of the designer data the run reads
};

struct Case {
    const char* name;
    std::vector<std::string> command;  // before the flag
    const char* flag;
    // A function and not a ready path, because the temporary directories differ for each test and
    // exist only once its fixture is built.
    std::function<fs::path(const Where&)> path;
    const char* said;  // in the message
    bool asUser = false;  // root looks into any folder: run as nobody
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

const std::vector<std::string> Sim = {"sim", "--seconds", "0.2"};
// These runs get no virtual display from the test, so the refusal has to come before a window is
// needed: a play that finds no display exits 1, not 2.
const std::vector<std::string> Play = {"play", "--frames", "2"};
const std::vector<std::string> Match = {"match", "--frames", "2"};

// The link comes first and its target second, the reverse of create_symlink. The target need not
// exist, which the cases with a missing log and with a loop rely on.
fs::path Link(const fs::path& at, const fs::path& to) {
    fs::create_symlink(to, at);
    return at;
}

class OutputPathTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The run reads a copy, so a check that failed to refuse raft.json would spoil only the
        // copy. The half-second sim after it creates the prefs.sqlite3 the cases point at.
        fs::copy(DataDirectory(), where.data, fs::copy_options::recursive);
        const auto first = Run({"sim", "--seconds", "0.5"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
    }
    test::CommandResult Run(std::vector<std::string> args, const std::string& prefix = {}) {
        args.insert(args.end(), {"--data-dir", save.Path().string()});
        // The assignment stands before the prefix because the shell takes it as a variable only
        // ahead of the command word; after setpriv it would be read as the program to start.
        return test::RunDriftwood(args, output.Path(), "DRIFTWOOD_DATA='" + where.data.string() + "' " + prefix);
    }
    test::TempDir save, scratch, output;
    // Declared after the directories, since members are initialised in order of declaration and
    // this one reads their paths.
    Where where{save.Path(), scratch.Path(), scratch.Path() / "data"};
};

TEST_P(OutputPathTest, IsRefusedNamingTheFlagAndTheSaveStaysAsItWas) {
    const Case& c = GetParam();
    std::string prefix;
    // An ordinary user is already bound by permission bits, so the prefix stays empty and the case
    // runs as it is.
    if (c.asUser && geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not installed";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // The user switched to does not own this directory, so it is opened to everyone.
        fs::permissions(output.Path(), fs::perms::all);
    }
    // Called once only: for some cases this creates links or closes a folder, and a second call
    // would fail on names already there.
    const fs::path file = c.path(where);
    const std::string before = Bytes(save.Path() / "prefs.sqlite3");
    const std::string dataBefore = Bytes(where.data / "raft.json");

    std::vector<std::string> args = c.command;
    args.insert(args.end(), {c.flag, file.string()});
    const auto run = Run(args, prefix);

    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(c.flag), std::string::npos) << run.err;
    // Exit 2 also answers other wrong flags, so the reason is matched too.
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(save.Path() / "prefs.sqlite3"), before);
    EXPECT_EQ(Bytes(where.data / "raft.json"), dataBefore);
}

const std::string Kept = "an output may not be a file the game keeps";

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputPathTest,
    ::testing::Values(
        Case{"TheSave", Sim, "--cue-log", [](const Where& w) { return w.save / "prefs.sqlite3"; }, "is the save ("},
        Case{"TheWalInADotForm", Sim, "--audio-out", [](const Where& w) { return w.save / "." / "prefs.sqlite3-wal"; },
             "write-ahead log"},
        Case{"TheJournal", Play, "--screenshot", [](const Where& w) { return w.save / "prefs.sqlite3-journal"; }, "journal"},
        Case{"ALinkToTheSave", Play, "--screenshot",
             [](const Where& w) { return Link(w.scratch / "shot.png", w.save / "prefs.sqlite3"); }, "is the save ("},
        Case{"ASecondNameOfTheSave", Sim, "--cue-log",
             [](const Where& w) {
                 // A hard link has no target to resolve: both names lead to one inode, so
                 // comparing resolved paths would not show that this is the save.
                 fs::create_hard_link(w.save / "prefs.sqlite3", w.scratch / "cues.log");
                 return w.scratch / "cues.log";
             },
             "is the save ("},
        Case{"ALinkToAWalNotMadeYet", Sim, "--cue-log",
             [](const Where& w) { return Link(w.scratch / "cues.log", w.save / "prefs.sqlite3-wal"); }, "write-ahead log"},
        Case{"TheDeviceId", Sim, "--audio-out", [](const Where& w) { return w.save / "device_id"; }, "device id"},
        Case{"TheLock", Match, "--screenshot", [](const Where& w) { return w.save / "prefs.lock"; }, "lock"},
        Case{"ADataFile", Sim, "--cue-log", [](const Where& w) { return w.data / "raft.json"; }, "designer data file"},
        Case{"TheGameItself", Sim, "--cue-log", [](const Where&) { return fs::path(DRIFTWOOD_EXE); }, "the game itself"},
        Case{"ANameTooLong", Sim, "--cue-log", [](const Where& w) { return w.scratch / std::string(300, 'n'); },
             "File name too long"},
        Case{"ALoopOfLinks", Play, "--screenshot",
             [](const Where& w) {
                 // b is made first and dangles until a exists; then a leads to b and b back to a,
                 // so following either never ends.
                 Link(w.scratch / "b", w.scratch / "a");
                 return Link(w.scratch / "a", w.scratch / "b");
             },
             "a loop of symbolic links"},
        Case{"AFolderThatMayNotBeSearched", Sim, "--audio-out",
             [](const Where& w) {
                 // The scratch folder is opened first, so that the other user can reach both the
                 // data copy in it and the closed folder. The denial then comes from the closed
                 // folder, which has no search permission.
                 fs::create_directory(w.scratch / "closed");
                 fs::permissions(w.scratch, fs::perms::all);
                 fs::permissions(w.scratch / "closed", fs::perms::none);
                 return w.scratch / "closed" / "mix.wav";
             },
             "Permission denied", true}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Two outputs on one file would write over each other.
TEST(OutputPathsTest, TwoFlagsNamingOneFileAreRefused) {
    test::TempDir save, scratch;
    // Both flags name one file that does not exist yet, spelled "out" and "./out", so neither
    // comparing the text nor looking up an existing file would match them.
    const auto run = test::RunDriftwood({"sim", "--seconds", "0.1", "--data-dir", save.Path().string(), "--cue-log",
                                         (scratch.Path() / "out").string(), "--audio-out",
                                         (scratch.Path() / "." / "out").string()},
                                        scratch.Path());
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("--audio-out"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("is the file --cue-log writes"), std::string::npos) << run.err;
}


// A file that cannot be written whole (a full disk: /dev/full) is never reported as written: the
// run says "cannot write" with the reason and exits 1.
struct Failing {
    const char* name;
    std::vector<std::string> args;
    bool needsDisplay;
    friend void PrintTo(const Failing& f, std::ostream* out) { *out << f.name; }
};

class OutputWriteFailureTest : public ::testing::TestWithParam<Failing> {
protected:
    test::TempDir save, scratch;
};

TEST_P(OutputWriteFailureTest, AFullDiskExitsOneSayingTheFileCannotBeWritten) {
    const Failing& f = GetParam();
    if (f.needsDisplay && !test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    // Built only for the window commands, and kept to the end of the test so the X server outlives
    // the run.
    std::optional<test::VirtualDisplay> display;
    if (f.needsDisplay) {
        display.emplace(scratch.Path());
        ASSERT_TRUE(display->IsRunning()) << display->Error();
    }
    std::vector<std::string> args = f.args;
    args.insert(args.end(), {"--data-dir", save.Path().string()});
    const auto run = test::RunDriftwood(args, scratch.Path(), display ? display->Environment() : "");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    // /dev/full opens normally and fails each write with ENOSPC, whose system text is matched
    // here.
    EXPECT_NE(run.err.find("\"/dev/full\": No space left on device"), std::string::npos) << run.err;
}

// The cue log case asks for the haptic sample because a sim without it can leave the log empty,
// and an empty log gives /dev/full nothing to refuse.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputWriteFailureTest,
    ::testing::Values(Failing{"Screenshot", {"play", "--frames", "3", "--screenshot", "/dev/full"}, true},
                      Failing{"MatchScreenshot", {"match", "--frames", "3", "--screenshot", "/dev/full"}, true},
                      Failing{"Mix", {"sim", "--seconds", "1", "--audio-out", "/dev/full"}, false},
                      Failing{"CueLog", {"sim", "--seconds", "3", "--autoplay", "--sample", "haptic", "--cue-log", "/dev/full"}, false}),
    [](const ::testing::TestParamInfo<Failing>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
