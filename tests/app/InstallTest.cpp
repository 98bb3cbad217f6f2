// Installs the built game into a scratch prefix and runs it from there; built only with the
// executable.
#ifdef DRIFTWOOD_EXE

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dw {
namespace {

struct Shell {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

Shell RunShell(const std::string& command) {
    Shell result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Each test installs afresh (a test may break the installed data).
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path buildDir = std::filesystem::path(DRIFTWOOD_EXE).parent_path();
        const Shell install = RunShell("cmake --install '" + buildDir.string() + "' --prefix '" + prefix.Path().string() + "'");
        ASSERT_EQ(install.exitCode, 0) << install.output;
    }
    // Runs the installed game from a directory of its own, with no hint where its data is.
    Shell RunInstalled(const std::string& args) {
        return RunShell("cd '" + elsewhere.Path().string() + "' && env -u DRIFTWOOD_DATA -u DISPLAY -u WAYLAND_DISPLAY '" +
                        (prefix.Path() / "bin" / "driftwood").string() + "' " + args);
    }

    test::TempDir prefix;
    test::TempDir elsewhere;
    test::TempDir save;
};

TEST_F(InstallTest, TheInstalledGameRunsOnItsInstalledData) {
    const Shell run = RunInstalled("sim --seconds 2 --data-dir '" + save.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(save.Path() / "prefs.sqlite3"));

    // A broken installed file is the one reported: the source tree's data was never read.
    const auto raft = prefix.Path() / "share" / "driftwood" / "data" / "raft.json";
    ASSERT_TRUE(std::filesystem::exists(raft));
    std::ofstream(raft) << "{";
    const Shell broken = RunInstalled("sim --seconds 1 --data-dir '" + save.Path().string() + "'");
    EXPECT_EQ(broken.exitCode, 2) << broken.output;
    EXPECT_NE(broken.output.find(raft.string()), std::string::npos) << broken.output;
}

TEST_F(InstallTest, MenuEntryAndIconAreWhereDesktopsLook) {
    const auto desktop = prefix.Path() / "share" / "applications" / "driftwood.desktop";
    ASSERT_TRUE(std::filesystem::exists(desktop));
    EXPECT_TRUE(std::filesystem::exists(prefix.Path() / "share" / "icons" / "hicolor" / "256x256" / "apps" / "driftwood.png"));
    if (RunShell("command -v desktop-file-validate").exitCode != 0) GTEST_SKIP() << "desktop-file-utils is not installed";
    const Shell validate = RunShell("desktop-file-validate '" + desktop.string() + "'");
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
    EXPECT_EQ(validate.output, "") << "warnings count too";
}

// The installed driftwood hands a window's command to the installed driftwood-window: it is that
// executable that plays the frame, or says why no window opened.
TEST_F(InstallTest, TheWindowsCommandsReachTheInstalledWindowExecutable) {
    const Shell run = RunInstalled("play --frames 1 --data-dir '" + save.Path().string() + "' </dev/null");
    EXPECT_EQ(run.output.find("cannot run"), std::string::npos) << run.output;
    const bool played = run.exitCode == 0 && run.output.find("play: 1 frames") != std::string::npos;
    const bool refused = run.exitCode == 1 && run.output.find("cannot play in a window") != std::string::npos;
    EXPECT_TRUE(played || refused) << run.output;
}

TEST_F(InstallTest, VersionIsPrintedAndExitsCleanly) {
    const Shell run = RunInstalled("--version");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, std::string("driftwood ") + APP_VERSION + "\n");
}

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
