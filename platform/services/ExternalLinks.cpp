/*
 * Checks a web address, records it and hands it to an opener program running as a separate
 * process. Open does not wait for that process: it keeps the child's id in _children, and
 * ReapFinished, run on each Open and in the destructor, collects the ones that have ended so they
 * do not pile up as zombies.
 */
#include "platform/services/ExternalLinks.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace dw {

ExternalLinks::~ExternalLinks() { ReapFinished(); }

bool ExternalLinks::IsSafeAddress(const std::string& address) {
    if (address.empty() || address.size() > MaximumAddressLength) return false;
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
    // Printable ASCII without spaces: what a web address is made of once encoded.
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    return true;
}

bool ExternalLinks::Open(const std::string& address) {
    ReapFinished();
    if (!IsSafeAddress(address)) {
        Log::Error("Refusing to open \"{}\": only http and https addresses of printable characters are opened",
                   address.substr(0, 200));
        return false;
    }
    // Recorded before the launch, so an address stays in Opened even when the opener then fails to
    // start.
    _opened.push_back(address);
    if (!_launch) {
        Log::Info("Link: {}", address);
        return true;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads nothing from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // posix_spawnp takes argv as mutable char pointers, hence the local copies, which outlive the
    // call.
    std::string program = _opener;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // The error comes back as the return value, not through errno.
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (error == ENOENT) {
            Log::Warn("No URL opener \"{}\" is installed; open {} in a browser yourself", _opener, address);
        } else {
            Log::Warn("The URL opener \"{}\" could not be started ({}); open {} in a browser yourself", _opener,
                      std::strerror(error), address);
        }
        return false;
    }
    _children.push_back(child);
    Log::Info("Opening {} with {}", address, _opener);
    return true;
}

void ExternalLinks::ReapFinished() {
    std::erase_if(_children, [](pid_t child) {
        int status = 0;
        // WNOHANG makes waitpid return 0 for a child still running, which keeps it in the list;
        // its pid or -1 drops it.
        return waitpid(child, &status, WNOHANG) != 0;  // done, or no longer ours
    });
}

}  // namespace dw
