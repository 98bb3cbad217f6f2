// The window front end, run for real: under a virtual X server for the picture, and without
// any display for the fallbacks. Needs the driftwood executable (built with DRIFTWOOD_APP).
#ifdef DRIFTWOOD_EXE

#include "tests/support/RunCommand.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

class ScreenshotTest : public ::testing::Test {
protected:
    // Runs `<prefix> driftwood <args>` through the shell; the prefix may set or clear variables.
    test::CommandResult Driftwood(const std::string& prefix, const std::vector<std::string>& args) {
        return test::RunDriftwood(args, scratch.Path(), prefix);
    }

    test::TempDir save;
    test::TempDir scratch;
};

TEST_F(ScreenshotTest, PlayDrawsTheRaftOnTheSeaWithTheHudAndSavesOnClose) {
    if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    const test::VirtualDisplay display(scratch.Path());
    ASSERT_TRUE(display.IsRunning()) << display.Error();
    const auto shot = scratch.Path() / "shot.png";
    const test::CommandResult run = Driftwood(display.Environment(), {"play", "--frames", "120", "--screenshot", shot.string(),
                                              "--data-dir", save.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("frame time mean"), std::string::npos) << run.out;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no readable PNG at " << shot;
    const std::vector<unsigned char> rgb(pixels, pixels + static_cast<size_t>(width) * height * 3);
    stbi_image_free(pixels);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);

    std::set<int> colours;  // at 4 bits a channel, so noise does not count as variety
    size_t seaBlue = 0, warmWood = 0, dark = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        colours.insert((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
        if (b > r + 60 && b > g + 10) ++seaBlue;
        if (r > b + 50 && r > g) ++warmWood;
        if (r + g + b < 30) ++dark;
    }
    // The gold counter's pale gold digits sit at the top centre; a picture left bottom-up by
    // the GL read would have them at the bottom.
    auto goldDigits = [&](int rowFrom, int rowTo) {
        size_t count = 0;
        for (int y = rowFrom; y < rowTo; ++y) {
            for (int x = 540; x < 740; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (p[0] > 230 && p[1] > 210 && p[1] < 250 && p[2] > 120 && p[2] < 200) ++count;
            }
        }
        return count;
    };
    // The scene, drawn smaller and stretched on software GL, reaches every edge of the window:
    // sea in each corner (beside the settings button at the top left).
    auto seaIn = [&](int x0, int y0) {
        size_t count = 0;
        for (int y = y0; y < y0 + 40; ++y) {
            for (int x = x0; x < x0 + 40; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (p[2] > p[0] + 60 && p[2] > p[1] + 10) ++count;
            }
        }
        return count;
    };
    for (const auto& [x, y] : {std::pair{80, 0}, std::pair{width - 40, 0}, std::pair{0, height - 40},
                               std::pair{width - 40, height - 40}}) {
        EXPECT_GT(seaIn(x, y), 800u) << "no sea in the 40 px square at " << x << ", " << y;
    }
    EXPECT_GT(goldDigits(0, 90), 20u) << "no gold counter at the top centre";
    EXPECT_LT(goldDigits(height - 90, height), 5u) << "the picture is upside down";
    const size_t total = rgb.size() / 3;
    EXPECT_GE(colours.size(), 40u) << "a flat or blank picture";
    EXPECT_GT(seaBlue, total / 10) << "the sea's blue is missing";
    EXPECT_GT(warmWood, total / 20) << "the raft's planks are missing";
    EXPECT_LT(dark, total / 2) << "mostly black: nothing was drawn";

    // Closing the window ends the scene, and the scene's end saves.
    const auto store = test::ReadPrefsFile(save.Path() / "prefs.sqlite3");
    EXPECT_TRUE(store.count("playerGoldAmount")) << "the game was not saved when the window closed";
}

// What the executable does when no window can be had, or is asked for badly.
TEST_F(ScreenshotTest, WithoutAWindowTheCommandsSaySoAndTheBareCommandPlaysHeadless) {
    // x11 only: with no DISPLAY, SDL must not find some other way to a screen.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";
    const std::string missingFolder = (scratch.Path() / "no-such-folder" / "shot.png").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        bool onStdout;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"play with no display", {"play", "--frames", "1"}, 1, false, "cannot play in a window"},
        {"a screenshot into a missing folder", {"play", "--frames", "1", "--screenshot", missingFolder}, 2, false,
         "no folder"},
        {"no command and no display", {"--seed", "3"}, 0, true, "running the autoplay demo headless"},
        {"a size that is no size", {"play", "--frames", "1", "--size", "1280"}, 2, false, "is not WIDTHxHEIGHT"},
        {"a size with more after it", {"match", "--frames", "1", "--size", "1280x720x24"}, 2, false,
         "is not WIDTHxHEIGHT"},
        {"a window smaller than the panels", {"match", "--frames", "1", "--size", "640x480"}, 2, false,
         "is not in range"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", save.Path().string()});
        const test::CommandResult run = Driftwood(noDisplay, args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.out << run.err;
        const std::string& text = c.onStdout ? run.out : run.err;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << "\n" << run.out << run.err;
    }
}

// Both windows open at the size asked and end with their frame work, the window series' figure.
TEST_F(ScreenshotTest, BothWindowsOpenAtTheSizeAskedAndReportTheirFrameWork) {
    if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    const test::VirtualDisplay display(scratch.Path());
    ASSERT_TRUE(display.IsRunning()) << display.Error();
    const std::regex work(R"((play|match): 4 frames; frame time mean [0-9.]+ ms, worst [0-9.]+ ms; work mean [0-9.]+ ms, worst [0-9.]+ ms;)");
    for (const std::string command : {"play", "match"}) {
        test::TempDir own;
        const auto shot = scratch.Path() / (command + ".png");
        const test::CommandResult run = Driftwood(display.Environment(), {command, "--frames", "4", "--size", "1024x600", "--screenshot",
                                                  shot.string(), "--seed", "1", "--data-dir", own.Path().string()});
        ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.out << run.err;
        EXPECT_TRUE(std::regex_search(run.out, work)) << command << "\n" << run.out;
        int width = 0, height = 0, channels = 0;
        ASSERT_TRUE(stbi_info(shot.c_str(), &width, &height, &channels)) << command << ": no readable PNG at " << shot;
        EXPECT_EQ(width, 1024) << command;
        EXPECT_EQ(height, 600) << command;
    }
}

// Each window player gets a game of their own: without --seed the window draws one and says
// which; with --seed it keeps the one given, so a game can be played again.
TEST_F(ScreenshotTest, TheWindowDrawsItsSeedUnlessOneIsGiven) {
    if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    const test::VirtualDisplay display(scratch.Path());
    ASSERT_TRUE(display.IsRunning()) << display.Error();
    const std::regex drawn(R"(seed: (\d+) \(drawn)");
    std::set<std::string> seeds;
    for (int run = 0; run < 2; ++run) {
        test::TempDir own;
        const test::CommandResult result =
            Driftwood(display.Environment(), {"match", "--frames", "2", "--data-dir", own.Path().string()});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::smatch seed;
        const std::string& log = result.out;
        ASSERT_TRUE(std::regex_search(log, seed, drawn)) << log;
        seeds.insert(seed[1]);
    }
    EXPECT_EQ(seeds.size(), 2u) << "two players, two games";
    const test::CommandResult given =
        Driftwood(display.Environment(), {"match", "--frames", "2", "--seed", "5", "--data-dir", save.Path().string()});
    ASSERT_EQ(given.exitCode, 0) << given.out << given.err;
    EXPECT_FALSE(std::regex_search(given.out + given.err, drawn)) << "a given seed is kept";
}

TEST_F(ScreenshotTest, TheBattleMapOpensAsASeaChartOverTheGame) {
    if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    const test::VirtualDisplay display(scratch.Path());
    ASSERT_TRUE(display.IsRunning()) << display.Error();
    const auto shot = scratch.Path() / "map.png";
    const test::CommandResult run = Driftwood(display.Environment(), {"play", "--frames", "30", "--battle-map", "--screenshot", shot.string(),
                                              "--data-dir", save.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no readable PNG at " << shot;
    const std::vector<unsigned char> rgb(pixels, pixels + static_cast<size_t>(width) * height * 3);
    stbi_image_free(pixels);
    auto count = [&](int x0, int y0, int x1, int y1, auto&& matches) {
        size_t n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (matches(p[0], p[1], p[2])) ++n;
            }
        }
        return n;
    };
    // The chart's open water covers the middle of the screen, where the raft's planks were.
    const size_t water = count(540, 300, 740, 400, [](int r, int g, int b) { return b > r + 80 && b > g + 20 && g > 70; });
    EXPECT_GT(water, 200u * 100u / 2) << "no sea chart in the middle of the screen";
    // Away from the rafts it is water to its corners, in the stretches it covers whole as much as
    // along its edges: the open chart's water is one picture, painted once.
    const auto isWater = [](int r, int g, int b) { return b > r + 80 && b > g + 20 && g > 70; };
    for (const auto& [x0, x1] : {std::pair{192, 380}, std::pair{960, 1088}}) {
        EXPECT_GT(count(x0, 192, x1, 310, isWater), static_cast<size_t>((x1 - x0) * (310 - 192)) * 95 / 100)
            << "the chart's open water between x " << x0 << " and " << x1 << " is not water";
    }
    // Its title in the HUD's pale gold, above the rafts.
    const size_t title = count(540, 115, 740, 170, [](int r, int g, int b) {
        return r > 230 && g > 210 && g < 250 && b > 120 && b < 200;
    });
    EXPECT_GT(title, 50u) << "no chapter title";
}

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
