/*
 * Turns the command line into option structs and runs the one command it names. CLI11 checks each
 * option's text with the validators here, then writes the value into a local of main, and after
 * parsing main passes those locals to a Run function. RunPlay, RunMatch and RunWindowOrHeadless
 * are defined separately for the launcher and for the headless executable, so the choice between
 * window and headless is not made here. The raw arguments are stored before parsing, because the
 * launcher passes them on unchanged to the window's executable.
 */
#include "app/Commands.h"

#include "platform/core/Log.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Says "not a number" for what is no number at all (NaN included) and "not in range" for a
// number outside [min, max], before CLI11 converts the text.
CLI::Validator NumberIn(double min, double max) {
    // The bounds are captured by value because the validator outlives this call. An empty result
    // means the text is accepted; anything else is the error shown to the player.
    return CLI::Validator(
        [min, max](std::string& input) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(input.c_str(), &end);
            // strtod stops at the first character it cannot use, so "5s" ends early and is
            // refused. Empty text needs its own test: there the end pointer already equals the end
            // of the text.
            if (input.empty() || end != input.c_str() + input.size() || std::isnan(value)) {
                return "\"" + input + "\" is not a number";
            }
            // Both bounds are allowed. Text such as "inf" or "1e999" parses as infinity and is
            // refused here, not above.
            if (!(value >= min && value <= max)) {
                return "\"" + input + "\" is not in range [" + CLI::detail::to_string(min) + ", " +
                       CLI::detail::to_string(max) + "]";
            }
            return {};
        },
        "NUMBER in [" + CLI::detail::to_string(min) + ", " + CLI::detail::to_string(max) + "]");
}

// A whole number in [min, max]; a minus sign, a fraction or digits past 64 bits are refused
// rather than wrapped or cut.
CLI::Validator WholeNumberIn(uint64_t min, uint64_t max) {
    return CLI::Validator(
        [min, max](std::string& input) -> std::string {
            const std::string range = "[" + std::to_string(min) + ", " + std::to_string(max) + "]";
            const char* first = input.c_str();
            const char* last = first + input.size();
            const bool negative = !input.empty() && input[0] == '-';
            uint64_t value = 0;
            // from_chars takes no minus sign for an unsigned type, so the sign is stepped over.
            // That way "-5" is reported as out of range, while "2.5" stops at the point and is no
            // whole number.
            const auto [end, error] = std::from_chars(negative ? first + 1 : first, last, value);
            // A lone "-" leaves no digits to read, so the end matches and only the
            // invalid_argument test catches it.
            if (input.empty() || end != last || error == std::errc::invalid_argument) {
                return "\"" + input + "\" is not a whole number";
            }
            // Digits past 64 bits are still read to their end, so 18446744073709551616 gets the
            // range message. Any minus sign is refused, even in "-0".
            if (negative || error == std::errc::result_out_of_range || value < min || value > max) {
                return "\"" + input + "\" is not in range " + range;
            }
            return {};
        },
        "INTEGER in [" + std::to_string(min) + ", " + std::to_string(max) + "]");
}

const CLI::Validator NotEmpty(
    [](std::string& input) -> std::string { return input.empty() ? std::string("must not be empty") : std::string(); },
    "not empty");

// --size WIDTHxHEIGHT: whole px, no smaller than every panel is laid out for.
void AddSizeOption(CLI::App& command, dw::app::WindowSize& size) {
    using dw::app::WindowSize;
    // Reads "1280x720" as 1280, a lower-case x and 720, with nothing allowed after it. A side too
    // large for its type also gives nullopt, so it is reported as a wrong form and not as out of
    // range.
    const auto parse = [](const std::string& text) -> std::optional<WindowSize> {
        WindowSize parsed;
        const char* first = text.c_str();
        const char* last = first + text.size();
        const auto [cross, widthError] = std::from_chars(first, last, parsed.width);
        if (widthError != std::errc() || cross == last || *cross != 'x') return std::nullopt;
        const auto [end, heightError] = std::from_chars(cross + 1, last, parsed.height);
        if (heightError != std::errc() || end != last) return std::nullopt;
        return parsed;
    };
    command
        .add_option_function<std::string>(
            "--size", [&size, parse](const std::string& text) { size = *parse(text); },
            "Open the window at WIDTHxHEIGHT px (default 1280x720)")
        ->check(CLI::Validator(
            [parse](std::string& input) -> std::string {
                const std::optional<WindowSize> parsed = parse(input);
                if (!parsed) return "\"" + input + "\" is not WIDTHxHEIGHT";
                if (parsed->width < WindowSize::MinimumWidth || parsed->height < WindowSize::MinimumHeight ||
                    parsed->width > WindowSize::MaximumSide || parsed->height > WindowSize::MaximumSide) {
                    return "\"" + input + "\" is not in range [" + std::to_string(WindowSize::MinimumWidth) + "x" +
                           std::to_string(WindowSize::MinimumHeight) + ", " + std::to_string(WindowSize::MaximumSide) +
                           "x" + std::to_string(WindowSize::MaximumSide) + "]";
                }
                return {};
            },
            "WIDTHxHEIGHT"));
}

// Called for the app and for each subcommand with the same struct, so `--seed 5 sim` and `sim
// --seed 5` both set the same field.
void AddCommonOptions(CLI::App& command, dw::app::CommonOptions& common) {
    command.add_option("--data-dir", common.dataDir, "Directory of the saved game (default: $XDG_DATA_HOME/driftwood)")
        ->check(NotEmpty);
    // The range is all of uint64_t, so the check is there to refuse signs, fractions and overflow.
    command.add_option("--seed", common.seed, "Seed of the shared random generator")
        ->check(WholeNumberIn(0, std::numeric_limits<uint64_t>::max()));
    command.add_option("--ads", common.ads, "How adverts behave: shown, none (none ready) or fail")
        ->check(CLI::IsMember({"shown", "none", "fail"}));
    command.add_option("--sample", common.samples, "An A/B sample the player belongs to (repeatable)");
}

std::vector<char*> commandLine;

}  // namespace

// Empty until main fills it. The list has no null at its end; a caller that needs one for execv
// adds it to a copy.
const std::vector<char*>& dw::app::CommandLine() { return commandLine; }

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, and the save says NOT SAVED
    // like on a full disk, instead of the kernel ending the game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Copies the pointers, not the texts, which belong to the process and last as long as it runs.
    commandLine.assign(argv, argv + argc);
    dw::Log::Init();
    using namespace dw::app;

    CLI::App app{"Driftwood: walk the raft, carry goods, build stations, hire a crew."};
    // No subcommand is allowed too: the last return of the dispatch below handles that case.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("driftwood ") + APP_VERSION);
    // The options bind to these locals by reference, so they must live until parsing is done. An
    // option that is not given leaves its field at the struct's default.
    CommonOptions common;
    SimOptions sim;
    AddCommonOptions(app, common);

    auto* simCommand = app.add_subcommand("sim", "Run the raft game headless and print a summary");
    AddCommonOptions(*simCommand, common);
    simCommand->add_option("--seconds", sim.seconds, "Simulated seconds to run")->check(NumberIn(0.0, 1e7));
    simCommand->add_flag("--autoplay", sim.autoplay, "Let the autoplay demo play");
    simCommand->add_option("--state-every", sim.stateEvery,
                           "Print what a save would keep as a JSON line every this many simulated seconds (the kill test reads them)")
        ->check(NumberIn(0.0, 1e7));
    simCommand->add_option("--cue-log", sim.cueLog, "Write every sound, music and haptic cue to this file, a JSON line each");
    simCommand->add_option("--audio-out", sim.audioOut, "Mix the run's sound into this WAV file");

    PlayOptions play;
    auto* playCommand = app.add_subcommand("play", "Play the raft game in a window");
    AddCommonOptions(*playCommand, common);
    playCommand->add_option("--frames", play.frames, "Frames to run, then quit (default: until the window is closed)")
        ->check(WholeNumberIn(0, 1'000'000'000));
    playCommand->add_option("--screenshot", play.screenshot, "Write the last frame to this PNG file");
    playCommand->add_flag("--autoplay", play.autoplay, "Let the autoplay demo walk the raft");
    playCommand->add_flag("--settings", play.openSettings, "Start with the settings screen open");
    playCommand->add_flag("--battle-map", play.openBattleMap, "Start with the battle map open");
    playCommand->add_option("--battle", play.battle, "Start by picking enemy raft N (0 to 4) on the battle map")
        ->check(CLI::Range(0, 4));
    playCommand->add_option("--cue-log", play.cueLog, "Write every sound, music and haptic cue to this file, a JSON line each");
    playCommand->add_option("--audio-out", play.audioOut, "Mix the sound into this WAV file instead of the speakers");
    playCommand->add_option("--pad-script", play.padScript, "Drive a virtual gamepad from this script (frame, action a line)");
    playCommand->add_option("--rumble-log", play.rumbleLog, "Write every rumble sent to the scripted pad, a JSON line each");
    AddSizeOption(*playCommand, play.size);

    MatchCommandOptions match;
    auto* matchCommand = app.add_subcommand(
        "match", "The match screens in a window; with --autoplay alone, headless autoplay matches");
    AddCommonOptions(*matchCommand, common);
    matchCommand->add_option("--frames", match.frames, "Frames to run in the window, then quit")
        ->check(CLI::Range(0LL, 1'000'000'000LL));
    matchCommand->add_option("--screenshot", match.screenshot, "Write the last frame to this PNG file");
    matchCommand->add_flag("--autoplay", match.autoplay, "Let the autoplay log in and play matches");
    matchCommand->add_option("--matches", match.matches, "Matches the autoplay plays (default 3)")
        ->check(CLI::Range(1, 10'000));
    matchCommand->add_option("--pad-script", match.padScript, "Drive a virtual gamepad from this script (frame, action a line)");
    AddSizeOption(*matchCommand, match.size);

    auto* prefsCommand = app.add_subcommand("prefs", "Show the saved keys and values");
    // Plain `prefs` is a usage error, so the dispatch below tests only dump and get.
    prefsCommand->require_subcommand(1);
    AddCommonOptions(*prefsCommand, common);
    auto* dumpCommand = prefsCommand->add_subcommand("dump", "Print every key, its type and its value");
    AddCommonOptions(*dumpCommand, common);
    std::string key;
    auto* getCommand = prefsCommand->add_subcommand("get", "Print the raw value of one key");
    AddCommonOptions(*getCommand, common);
    getCommand->add_option("KEY", key, "The key")->required();

    // The help and version exceptions derive from ParseError, so they must be caught before it, or
    // asking for help would end with ExitUsage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; CLI11's own exit code is dropped so that every usage
        // error ends with the same one.
        app.exit(e);
        return ExitUsage;
    }

    // Each command says what went wrong itself; this only keeps an error it did not foresee
    // from ending the game without a word.
    try {
        // A subcommand converts to true when it was on the command line.
        if (*simCommand) return RunSim(common, sim);
        if (*playCommand) return RunPlay(common, play);
        if (*matchCommand) return RunMatch(common, match);
        if (*dumpCommand) return RunPrefsDump(common);
        if (*getCommand) return RunPrefsGet(common, key);
        // The options of `sim` belong to its subcommand, so here the struct still holds its
        // defaults.
        return RunWindowOrHeadless(common, sim);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "driftwood: %s\n", e.what());
        return ExitFailure;
    }
}
