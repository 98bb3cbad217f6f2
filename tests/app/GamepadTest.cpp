// The window played with a gamepad alone: SDL's virtual joystick, scripted frame by frame
// (--pad-script), seen by the game as any controller, with every rumble it is sent written down
// (--rumble-log). Needs the driftwood executable and Xvfb.
#ifdef DRIFTWOOD_EXE

#include "platform/json/JsonRecord.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

using Pulse = std::pair<int, int>;  // heavy motor, light motor

// What each haptic type feels like on a pad: the motors of each pulse, in order.
const std::map<std::string, std::vector<Pulse>>& Patterns() {
    static const std::map<std::string, std::vector<Pulse>> patterns = {
        {"Selection", {{0, 14000}}},
        {"Success", {{9000, 20000}, {14000, 30000}}},
        {"Warning", {{22000, 16000}, {22000, 16000}}},
        {"Failure", {{40000, 30000}, {40000, 30000}, {52000, 40000}}},
        {"MediumImpact", {{26000, 22000}}},
    };
    return patterns;
}

struct Rumble {
    long long frame = 0;
    Pulse motors;
};

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
        display = std::make_unique<test::VirtualDisplay>(scratch.Path());
        ASSERT_TRUE(display->IsRunning()) << display->Error();
    }

    // `play` in the window with the pad's script; the cues and rumbles are read back.
    test::CommandResult Play(int frames, const std::string& script, const std::vector<std::string>& more = {}) {
        const auto file = scratch.Path() / "pad.txt";
        std::ofstream(file) << script;
        std::vector<std::string> args = {"play", "--seed", "1", "--frames", std::to_string(frames), "--sample", "haptic",
                                         "--pad-script", file.string(), "--rumble-log", rumbleLog.string(),
                                         "--cue-log", cueLog.string(), "--data-dir", save.Path().string()};
        args.insert(args.end(), more.begin(), more.end());
        return test::RunDriftwood(args, scratch.Path(), display->Environment());
    }

    std::vector<Json> Lines(const std::filesystem::path& file) {
        std::vector<Json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    // Pulses that start a motor (SDL's own stops, all zero, left out).
    std::vector<Rumble> Rumbles() {
        std::vector<Rumble> rumbles;
        for (const Json& line : Lines(rumbleLog)) {
            Rumble r{line.at("frame").get<long long>(), {line.at("low").get<int>(), line.at("high").get<int>()}};
            if (r.motors != Pulse{0, 0}) rumbles.push_back(r);
        }
        return rumbles;
    }
    // The frame a cue was given on (its time is the game's clock after that frame).
    static long long FrameOf(const Json& cue) { return std::lround(cue.at("time").get<double>() * 60.0) - 1; }
    std::vector<Json> Cues(const std::string& kind, const std::string& key = "") {
        std::vector<Json> found;
        for (const Json& line : Lines(cueLog)) {
            if (line.at("cue") == kind && (key.empty() || line.at("key") == key)) found.push_back(line);
        }
        return found;
    }
    std::string Saved(const std::string& key) {
        const auto run = test::RunDriftwood({"prefs", "get", key, "--data-dir", save.Path().string()}, scratch.Path());
        return run.out.substr(0, run.out.find('\n'));
    }
    // The pulses from `from` on, before `to`, as the pad felt them.
    std::vector<Pulse> PulsesBetween(long long from, long long to) {
        std::vector<Pulse> pulses;
        for (const Rumble& r : Rumbles()) {
            if (r.frame >= from && r.frame < to) pulses.push_back(r.motors);
        }
        return pulses;
    }

    test::TempDir scratch;
    test::TempDir save;
    std::unique_ptr<test::VirtualDisplay> display;
    std::filesystem::path rumbleLog = scratch.Path() / "rumble.jsonl";
    std::filesystem::path cueLog = scratch.Path() / "cues.jsonl";
};

// The player starts a few steps below the ground's coins: up and a little right walks onto them.
constexpr const char* WalkToTheCoins = "5 stick 0.35 1\n25 stick 0 0\n";

TEST_F(GamepadTest, TheLeftStickWalksThePlayerAndEveryHapticRumblesItsPattern) {
    // Each pattern is given room: the longest lasts 560 ms, and 45 frames are at least 750 ms.
    const std::vector<std::pair<int, std::string>> played = {
        {120, "Selection"}, {165, "Success"}, {210, "Warning"}, {255, "Failure"}, {300, "MediumImpact"}};
    std::string script = std::string("1 plug\n") + WalkToTheCoins;
    for (const auto& [frame, type] : played) {
        std::string lower = type;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        script += std::to_string(frame) + " haptic " + lower + "\n";
    }
    const auto run = Play(360, script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The stick walked the player onto the coins, and each coin's cue reached the pad.
    const auto coins = Cues("sound", "gold_take");
    ASSERT_FALSE(coins.empty()) << "the player never reached the coins";
    const auto haptics = Cues("haptic");
    ASSERT_FALSE(haptics.empty());
    for (const Json& cue : haptics) {
        const long long frame = FrameOf(cue);
        EXPECT_EQ(PulsesBetween(frame - 1, frame + 2), Patterns().at(cue.at("key").get<std::string>()))
            << "the cue at frame " << frame << ": " << cue.dump();
    }
    // Every type, played as a cue would, felt as its own pattern and nothing else.
    for (size_t i = 0; i < played.size(); ++i) {
        const long long to = i + 1 < played.size() ? played[i + 1].first : 360;
        EXPECT_EQ(PulsesBetween(played[i].first, to), Patterns().at(played[i].second)) << played[i].second;
    }
}

TEST_F(GamepadTest, TheSettingsOpenChangeAndCloseWithThePadAlone) {
    // Start opens the settings; the first A only shows the focus (on Music); two downs reach
    // Sound, A flips it off, B closes the settings and the stick walks again.
    const std::string script = std::string("1 plug\n10 tap start\n25 tap a\n40 tap down\n55 tap down\n70 tap a\n") +
                               "90 tap b\n110 stick 0.35 1\n130 stick 0 0\n";
    const auto run = Play(220, script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Saved("sound"), "0");
    EXPECT_EQ(Saved("music"), "1");
    // Closed: the walk reached the coins, felt but no longer heard.
    EXPECT_FALSE(Cues("haptic", "Selection").empty()) << "the settings never closed";
    EXPECT_TRUE(Cues("sound", "gold_take").empty());
}

TEST_F(GamepadTest, TheBattleMapPicksARaftOrClosesWithThePadAlone) {
    struct Case {
        const char* name;
        std::string script;
        bool battle;  // a raft was picked
    };
    const std::vector<Case> cases = {
        // A shows the focus on the first raft, right moves it, A picks.
        {"pick", "1 plug\n20 tap a\n35 tap right\n50 tap a\n", true},
        // B closes the map; the stick walks the deck again.
        {"close", std::string("1 plug\n20 tap b\n") + "40 stick 0.35 1\n60 stick 0 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(save.Path() / "prefs.sqlite3");
        const auto run = Play(150, c.script, {"--battle-map"});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const auto charge = Cues("sound", "charge");
        EXPECT_EQ(charge.size(), c.battle ? 1u : 0u);
        if (c.battle && !charge.empty()) {
            // The battle's start is felt as the cue table says: Success.
            const long long frame = FrameOf(charge[0]);
            EXPECT_EQ(PulsesBetween(frame - 1, frame + 30), Patterns().at("Success"));
        }
        if (!c.battle) {
            EXPECT_FALSE(Cues("sound", "gold_take").empty()) << "the map never closed";
        }
    }
}

TEST_F(GamepadTest, TheBattleMapShowsTheRaftThePadsFocusIsOn) {
    // The open chart is kept as a picture: it must follow the focus as it comes and moves.
    struct Case {
        const char* name;
        std::string script;
        int ringed;  // the raft with the focus ring, -1 for none
    };
    const std::vector<Case> cases = {
        {"no press, no ring", "1 plug\n", -1},
        {"A shows the focus on the first raft", "1 plug\n20 tap a\n", 0},
        {"right moves it to the raft beside", "1 plug\n20 tap a\n35 tap right\n", 1},
    };
    // The centres of the first raft and the one to its right (the third) at 1280x720, the chart
    // at its designed size; the near-white pixels in the ring just outside each marker are counted.
    const std::pair<int, int> rafts[] = {{492, 472}, {751, 464}};
    const auto shot = scratch.Path() / "map.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(save.Path() / "prefs.sqlite3");
        const auto run = Play(60, c.script, {"--battle-map", "--screenshot", shot.string()});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << "no readable PNG at " << shot;
        ASSERT_EQ(width, 1280);
        for (int raft = 0; raft < 2; ++raft) {
            const auto [cx, cy] = rafts[raft];
            int white = 0;
            for (int y = cy - 66; y <= cy + 66; ++y) {
                for (int x = cx - 66; x <= cx + 66; ++x) {
                    const double distance = std::hypot(x - cx, y - cy);
                    if (distance < 57.0 || distance > 64.0) continue;
                    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
                    if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++white;
                }
            }
            if (raft == c.ringed) {
                EXPECT_GT(white, 300) << "no focus ring around raft " << raft;
            } else {
                EXPECT_LT(white, 20) << "a focus ring around raft " << raft;
            }
        }
        stbi_image_free(pixels);
    }
}

TEST_F(GamepadTest, APadPulledOutAndPluggedInMidGameLeavesPlayGoingOn) {
    // Pulled out while walking away from the coins, the player stops there (had it walked on,
    // the walk back would fall short of them); a pattern played then goes nowhere; plugged in
    // again, the pad walks the player to the coins and rumbles.
    const std::string script = "1 plug\n5 stick 0 -1\n10 unplug\n40 haptic warning\n60 plug\n65 stick 0.35 1\n"
                               "95 stick 0 0\n170 haptic success\n";
    const auto run = Play(240, script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("play: 240 frames"), std::string::npos) << run.out;
    const auto coins = Cues("sound", "gold_take");
    ASSERT_FALSE(coins.empty()) << "the player walked on without a pad, or the new pad did not walk";
    EXPECT_GE(FrameOf(coins[0]), 65);
    EXPECT_TRUE(PulsesBetween(10, 60).empty());
    EXPECT_EQ(PulsesBetween(170, 240), Patterns().at("Success"));
}

TEST_F(GamepadTest, TheMatchScreensArePlayedWithThePadAlone) {
    // The first A shows the focus on "Read the terms" (never pressed: it opens the browser);
    // right, A accepts; the name field has the focus, down reaches "Set sail"; a new player's
    // lobby starts a match at once. In it, right reaches "End match"; on the result panel A
    // plays again; the second match ends the same way, and "Back" goes to the lobby, whose
    // leaderboard closes with A on its focused "Close".
    const std::string script = "1 plug\n20 tap a\n35 tap right\n50 tap a\n70 tap down\n85 tap a\n"
                               "420 tap right\n440 tap a\n620 tap a\n960 tap right\n980 tap a\n"
                               "1170 tap right\n1190 tap a\n1220 tap a\n";
    const auto file = scratch.Path() / "pad.txt";
    std::ofstream(file) << script;
    // A fixed seed: the window draws one otherwise, and the scripted frames fit one game's timing.
    const auto run = test::RunDriftwood({"match", "--seed", "1", "--frames", "1250", "--pad-script", file.string(),
                                         "--data-dir", save.Path().string()},
                                        scratch.Path(), display->Environment());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Saved("match_count"), "2");
    EXPECT_NE(Saved("user").find("\"name\":\"Player"), std::string::npos) << Saved("user");
}

TEST_F(GamepadTest, ABrokenPadScriptIsAWrongFlag) {
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"1 jump\n", "line 1"}, {"1 plug\nx stick 0 0\n", "line 2"}, {"3 stick 2 0\n", "line 1"},
        {"3 press z\n", "line 1"}, {"3 haptic buzz\n", "line 1"}, {"3 tap a extra\n", "line 1"}};
    for (const auto& [script, where] : broken) {
        const auto run = Play(5, script);
        EXPECT_EQ(run.exitCode, 2) << script;
        EXPECT_NE(run.err.find("--pad-script " + where), std::string::npos) << script << run.err;
    }
    const auto run = test::RunDriftwood({"play", "--frames", "5", "--rumble-log", rumbleLog.string()}, scratch.Path(),
                                        display->Environment());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--rumble-log needs a --pad-script"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace dw

#endif
