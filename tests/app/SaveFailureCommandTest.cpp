// A save the store refuses is never reported as success: the executable exits 1 and its last
// line says the run was not saved, and why.
#ifdef DRIFTWOOD_EXE

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dw {
namespace {

// Makes the store refuse a write in two ways, by a lock held on a second SQLite connection and by
// taking away write permission, and then reads the last line that the run printed. Both start from
// a store written by a short sim, so the refusal concerns an existing save and not a missing one.
// The last line is found by dropping the newlines at the end and cutting after the last one left:
// "a\nb\n\n" gives "b", and text without a newline comes back whole.
std::string LastLine(const std::string& out) {
    std::string text = out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const auto cut = text.find_last_of('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

class SaveFailureCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store that exists, as after an earlier run.
        const auto first = test::RunDriftwood({"sim", "--seconds", "0.5", "--data-dir", save.Path().string()}, scratch.Path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // a store.
        ASSERT_EQ(first.exitCode, 0) << first.err;
    }
    test::TempDir save;
    test::TempDir scratch;
};

struct Command {
    const char* name;
    std::vector<std::string> args;  // before --data-dir
    const char* prefix;             // what the line starts with
    bool needsDisplay;
    // GoogleTest finds this by argument lookup and shows the name in failures; without it the
    // struct would be printed as raw bytes.
    friend void PrintTo(const Command& c, std::ostream* out) { *out << c.name; }
};

class LockedStoreTest : public SaveFailureCommandTest, public ::testing::WithParamInterface<Command> {};

TEST_P(LockedStoreTest, LockHeldByAnotherConnectionExitsOneWithTheReasonLast) {
    const Command command = GetParam();
    if (command.needsDisplay && !test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    // Lives to the end of the test, so the display outlasts the run. It stays empty for commands
    // that need none, and they get an empty environment prefix.
    std::optional<test::VirtualDisplay> display;
    if (command.needsDisplay) {
        display.emplace(scratch.Path());
        ASSERT_TRUE(display->IsRunning()) << display->Error();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((save.Path() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once, without writing anything. Other connections may still
    // read, so the run can load the store and is refused when it comes to save.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    std::vector<std::string> args = command.args;
    args.insert(args.end(), {"--data-dir", save.Path().string()});
    const auto run = test::RunDriftwood(args, scratch.Path(), display ? display->Environment() : "");
    // Released only after the run has ended, so no amount of waiting for the lock could let the
    // save through.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string last = LastLine(run.out);
    EXPECT_EQ(last.rfind(command.prefix, 0), 0u) << last;
    EXPECT_NE(last.find("NOT SAVED"), std::string::npos) << last;
    EXPECT_NE(last.find("locked"), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(Commands, LockedStoreTest,
                         ::testing::Values(Command{"Sim", {"sim", "--seconds", "1", "--autoplay"}, "sim:", false},
                                           Command{"Play", {"play", "--frames", "30", "--autoplay"}, "play:", true}),
                         [](const ::testing::TestParamInfo<Command>& param) { return std::string(param.param.name); });

TEST_F(SaveFailureCommandTest, ReadOnlyDirectoryExitsOneSayingTheStoreCannotBeWritten) {
    // Root writes through any permission, so the run drops to an ordinary user for it.
    std::string prefix;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not installed";
        // Takes the place of an environment prefix in front of the command. Supplementary groups
        // are cleared as well, so that no group of root's stays with the process.
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(save.Path())) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The directory loses write permission too, since SQLite creates its journal beside the
    // database. Execute stays, because without it the files inside could not be reached at all.
    fs::permissions(save.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The run may have another user id by now, and it still has to be able to use the scratch
    // directory.
    fs::permissions(scratch.Path(), fs::perms::all);

    const auto run = test::RunDriftwood({"sim", "--seconds", "1", "--data-dir", save.Path().string()}, scratch.Path(), prefix);
    // Restored before the checks, since deleting the files at teardown needs write permission on
    // their directory.
    fs::permissions(save.Path(), fs::perms::owner_all);

    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // Standard error is put after standard output, so its last line wins if there is one; the
    // reason may come on either stream.
    const std::string last = LastLine(run.out.empty() ? run.err : run.out + run.err);
    EXPECT_NE(last.find("prefs.sqlite3"), std::string::npos) << last;
    EXPECT_NE(last.find("read"), std::string::npos) << "the reason is named: " << last;
}


// Under a file-size limit the save that grows the write-ahead log past it fails with EFBIG: the
// run goes on and ends like on a full disk, instead of the kernel's SIGXFSZ ending it silently.
TEST_F(SaveFailureCommandTest, AFileSizeLimitIsReportedLikeAFullDisk) {
    // 72 KB in the shell's 512-byte blocks: above the store's file and shared memory, below
    // what ten minutes of autoplay append to the log.
    const auto run = test::RunDriftwood({"sim", "--autoplay", "--seconds", "600", "--data-dir", save.Path().string()},
                                        scratch.Path(), "ulimit -f 144 &&");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string last = LastLine(run.out);
    EXPECT_EQ(last.rfind("sim:", 0), 0u) << last;
    EXPECT_NE(last.find("NOT SAVED"), std::string::npos) << last;
}

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
