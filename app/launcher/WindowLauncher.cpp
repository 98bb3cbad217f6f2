// The window's commands in driftwood itself, which links no SDL, GL, X11 or ImGui: a command that
// opens a window hands the whole command line to driftwood-window beside it, so a headless
// command starts without loading any of the window's libraries.

#include "app/Commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace dw::app {
namespace {

constexpr const char* WindowExecutableName = "driftwood-window";

int RunWindowExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "driftwood: cannot open a window: cannot find this executable (%s)\n", error.message().c_str());
        return ExitFailure;
    }
    const std::filesystem::path window = self.parent_path() / WindowExecutableName;
    std::vector<char*> arguments = CommandLine();
    arguments.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    execv(window.c_str(), arguments.data());
    std::fprintf(stderr, "driftwood: cannot open a window: cannot run %s (%s)\n", window.c_str(), std::strerror(errno));
    return ExitFailure;
}

}  // namespace

int RunPlay(const CommonOptions& /*common*/, const PlayOptions& /*play*/) { return RunWindowExecutable(); }

int RunMatch(const CommonOptions& common, const MatchCommandOptions& match) {
    if (IsHeadlessMatch(match)) return RunMatchHeadless(common, match);
    return RunWindowExecutable();
}

int RunWindowOrHeadless(const CommonOptions& common, const SimOptions& sim) {
    if (HasDisplay()) return RunWindowExecutable();
    return RunDemoInsteadOfWindow(common, sim, NoDisplay);
}

}  // namespace dw::app
