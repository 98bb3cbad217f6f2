#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dw {
struct RaftGameOptions;
}

namespace dw::app {

// Flags every command shares.
struct CommonOptions {
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint64_t> seed;      // --seed; headless runs without it use FixedSeed
    std::string ads = "shown";         // shown | none | fail
    std::vector<std::string> samples;  // A/B samples the player is in
};

struct SimOptions {
    double seconds = 60;
    bool autoplay = false;  // the autoplay demo steers
    double stateEvery = 0;  // s of game time between two "state" lines (what a save keeps); 0: none
    std::optional<std::filesystem::path> cueLog;    // every feedback cue as a JSON line
    std::optional<std::filesystem::path> audioOut;  // WAV of the mix of the frames run
};

// The window's size in px, as --size WIDTHxHEIGHT asks; the game's own is 1280x720.
struct WindowSize {
    static constexpr int MinimumWidth = 960;  // px: every panel is laid out to fit it
    static constexpr int MinimumHeight = 540;
    static constexpr int MaximumSide = 8192;  // px, beyond any display
    int width = 1280;
    int height = 720;
};

struct PlayOptions {
    long long frames = 0;                             // frames before quitting; 0 runs until closed
    std::optional<std::filesystem::path> screenshot;  // PNG of the last frame
    bool autoplay = false;                            // the autoplay demo steers
    bool openSettings = false;                        // start with the settings screen shown
    bool openBattleMap = false;                       // start with the battle map shown
    std::optional<int> battle;                        // start by picking this raft (0..4) on the map
    std::optional<std::filesystem::path> cueLog;      // every feedback cue as a JSON line
    std::optional<std::filesystem::path> audioOut;    // WAV of the mix instead of the speakers
    std::optional<std::filesystem::path> padScript;   // a scripted virtual gamepad (VirtualPad.h)
    std::optional<std::filesystem::path> rumbleLog;   // every rumble it was sent, a JSON line each
    WindowSize size;
};

struct MatchCommandOptions {
    long long frames = 0;                             // frames in the window before quitting; 0 runs until closed
    std::optional<std::filesystem::path> screenshot;  // PNG of the last frame
    bool autoplay = false;                            // the match autoplay presses the buttons
    int matches = 3;                                  // matches the autoplay plays
    std::optional<std::filesystem::path> padScript;   // a scripted virtual gamepad (VirtualPad.h)
    WindowSize size;
};

// Headless runs (sim, the headless demo and match, tests, benchmarks) repeat their game without --seed.
constexpr uint64_t FixedSeed = 1;
inline uint64_t HeadlessSeed(const CommonOptions& common) { return common.seed.value_or(FixedSeed); }
// A player at the window gets a game of their own: without --seed the seed comes from the
// system's random source, and the log says which it was, so the game can be played again.
uint64_t WindowSeed(const CommonOptions& common);

// Exit codes of the driftwood executable.
enum ExitCode : int {
    ExitOk = 0,
    ExitFailure = 1,    // the store could not be read or written, no window opened
    ExitUsage = 2,      // a wrong flag, or a broken designer data file
    ExitNoSuchKey = 3,  // prefs get: the save has no such key
};

// The arguments main was given (argv without its last null), for a command that hands them on.
const std::vector<char*>& CommandLine();

int RunSim(const CommonOptions& common, const SimOptions& sim);
// The game's options from the command line's (the save directory resolved).
struct RaftGameOptions MakeGameOptions(const CommonOptions& common);
int RunPlay(const CommonOptions& common, const PlayOptions& play);
// The autoplay demo headless, on a scratch save unless --data-dir names one.
int RunHeadlessDemo(const CommonOptions& common, const SimOptions& demo);
// No command: a window when there is a display, else the raft game headless, saying so.
int RunWindowOrHeadless(const CommonOptions& common, const SimOptions& sim);
// True when DISPLAY or WAYLAND_DISPLAY names a display a window could open on.
bool HasDisplay();
inline constexpr const char* NoDisplay = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
// The autoplay demo headless instead of a window, the first line saying `why`; without a
// window there is still something to watch in the log.
int RunDemoInsteadOfWindow(const CommonOptions& common, const SimOptions& sim, const std::string& why);
// The match screens: in the window, or with --autoplay alone the headless twin.
int RunMatch(const CommonOptions& common, const MatchCommandOptions& match);
// --autoplay without a frame count or a screenshot asks for no window.
inline bool IsHeadlessMatch(const MatchCommandOptions& match) {
    return match.autoplay && match.frames == 0 && !match.screenshot;
}
int RunMatchHeadless(const CommonOptions& common, const MatchCommandOptions& match);
int RunPrefsDump(const CommonOptions& common);
int RunPrefsGet(const CommonOptions& common, const std::string& key);

}  // namespace dw::app
