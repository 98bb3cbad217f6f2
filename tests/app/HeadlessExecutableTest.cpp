// Runs the real executables; built only together with them.
#ifdef DRIFTWOOD_HEADLESS_EXE

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

class HeadlessExecutableTest : public ::testing::Test {
protected:
    test::CommandResult Headless(const std::vector<std::string>& args) {
        return test::RunDriftwood(args, scratch.Path(), {}, DRIFTWOOD_HEADLESS_EXE);
    }
#ifdef DRIFTWOOD_EXE
    test::CommandResult Windowed(const std::vector<std::string>& args) {
        return test::RunDriftwood(args, scratch.Path());
    }
#endif

    test::TempDir scratch;
};

#ifdef DRIFTWOOD_EXE
// The headless executable is the same game: the same run leaves the same save.
TEST_F(HeadlessExecutableTest, SimLeavesTheSameSaveAsTheWindowedExecutable) {
    test::TempDir headlessSave;
    test::TempDir windowedSave;
    const std::vector<std::string> run = {"sim", "--autoplay", "--seconds", "30", "--seed", "7", "--data-dir"};
    auto withDir = [&](const test::TempDir& dir) {
        auto args = run;
        args.push_back(dir.Path().string());
        return args;
    };
    ASSERT_EQ(Headless(withDir(headlessSave)).exitCode, 0);
    ASSERT_EQ(Windowed(withDir(windowedSave)).exitCode, 0);
    const auto headlessDump = Headless({"prefs", "dump", "--data-dir", headlessSave.Path().string()});
    const auto windowedDump = Windowed({"prefs", "dump", "--data-dir", windowedSave.Path().string()});
    ASSERT_EQ(headlessDump.exitCode, 0);
    EXPECT_NE(headlessDump.out.find("playerGoldAmount"), std::string::npos);
    EXPECT_EQ(headlessDump.out, windowedDump.out);
}
#endif  // DRIFTWOOD_EXE

TEST_F(HeadlessExecutableTest, PlaySaysWhereTheWindowIs) {
    test::TempDir save;
    const auto result = Headless({"play", "--frames", "1", "--data-dir", save.Path().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("run driftwood play"), std::string::npos) << result.err;
}

// Their point is a fast start: none of the window's libraries may creep back in, nor the log
// library's, which is built in. driftwood itself hands the window's commands on to
// driftwood-window, so its headless commands start as fast.
TEST_F(HeadlessExecutableTest, LoadsNoWindowGraphicsOrAudioLibrary) {
    std::vector<const char*> executables = {DRIFTWOOD_HEADLESS_EXE};
#ifdef DRIFTWOOD_EXE
    executables.push_back(DRIFTWOOD_EXE);
#endif
    for (const char* executable : executables) {
        SCOPED_TRACE(executable);
        std::unique_ptr<FILE, int (*)(FILE*)> ldd(popen((std::string("ldd '") + executable + "'").c_str(), "r"), pclose);
        ASSERT_TRUE(ldd);
        std::string libraries;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, ldd.get())) libraries += buffer;
        ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
        for (const char* library : {"libSDL2", "libGL", "libX11", "libwayland", "libpulse", "libasound", "libspdlog", "libfmt"}) {
            EXPECT_EQ(libraries.find(library), std::string::npos) << library << " is loaded:\n" << libraries;
        }
    }
}

}  // namespace
}  // namespace dw

#endif
