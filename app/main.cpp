#include "app/Commands.h"

#include "platform/core/Log.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace {

void AddCommonOptions(CLI::App& command, dw::app::CommonOptions& common) {
    command.add_option("--data-dir", common.dataDir, "Directory of the saved game (default: $XDG_DATA_HOME/driftwood)");
    command.add_option("--seed", common.seed, "Seed of the shared random generator");
    command.add_option("--ads", common.ads, "How adverts behave: shown, none (none ready) or fail")
        ->check(CLI::IsMember({"shown", "none", "fail"}));
    command.add_option("--sample", common.samples, "An A/B sample the player belongs to (repeatable)");
}

}  // namespace

int main(int argc, char** argv) {
    dw::Log::Init();
    using namespace dw::app;

    CLI::App app{"Driftwood: walk the raft, carry goods, build stations, hire a crew."};
    app.require_subcommand(0, 1);
    CommonOptions common;
    SimOptions sim;
    AddCommonOptions(app, common);

    auto* simCommand = app.add_subcommand("sim", "Run the raft game headless and print a summary");
    AddCommonOptions(*simCommand, common);
    simCommand->add_option("--seconds", sim.seconds, "Simulated seconds to run")->check(CLI::Range(0.0, 1e7));
    simCommand->add_flag("--autoplay", sim.autoplay, "Let the autoplay demo play");

    PlayOptions play;
    auto* playCommand = app.add_subcommand("play", "Play the raft game in a window");
    AddCommonOptions(*playCommand, common);
    playCommand->add_option("--frames", play.frames, "Frames to run, then quit (default: until the window is closed)")
        ->check(CLI::Range(0LL, 1'000'000'000LL));
    playCommand->add_option("--screenshot", play.screenshot, "Write the last frame to this PNG file");
    playCommand->add_flag("--autoplay", play.autoplay, "Let the autoplay demo walk the raft");
    playCommand->add_flag("--settings", play.openSettings, "Start with the settings screen open");
    playCommand->add_flag("--battle-map", play.openBattleMap, "Start with the battle map open");
    playCommand->add_option("--battle", play.battle, "Start by picking enemy raft N (0 to 4) on the battle map")
        ->check(CLI::Range(0, 4));

    auto* prefsCommand = app.add_subcommand("prefs", "Show the saved keys and values");
    prefsCommand->require_subcommand(1);
    AddCommonOptions(*prefsCommand, common);
    auto* dumpCommand = prefsCommand->add_subcommand("dump", "Print every key, its type and its value");
    AddCommonOptions(*dumpCommand, common);
    std::string key;
    auto* getCommand = prefsCommand->add_subcommand("get", "Print the raw value of one key");
    AddCommonOptions(*getCommand, common);
    getCommand->add_option("KEY", key, "The key")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return ExitUsage;
    }

    if (*simCommand) return RunSim(common, sim);
    if (*playCommand) return RunPlay(common, play);
    if (*dumpCommand) return RunPrefsDump(common);
    if (*getCommand) return RunPrefsGet(common, key);

    return RunWindowOrHeadless(common, sim);
}
