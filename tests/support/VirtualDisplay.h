#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace dw::test {

// A virtual X server (Xvfb) of one test's own, for the window front end. Not `xvfb-run -a`,
// which fails window tests under load in two ways: tests started together race for the same
// free display number, and when the game exits with an error while the server's reset signal
// arrives during its cleanup, /bin/sh reports the cleanup as failed and the run exits 5.
// Here the server picks a free display itself and writes its number on a pipe (-displayfd),
// never resets (-noreset) and is started without a shell; the test stops it at scope end.
class VirtualDisplay {
public:
    static constexpr int StartGuardMs = 120000;  // milliseconds; a guard against a stuck server,
                                                 // not a measure: a loaded machine starts it in seconds
    static constexpr int StopGuardMs = 20000;    // milliseconds given to end on SIGTERM

    static bool IsInstalled() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

    // The server's output goes to logDir/Xvfb.log, which must outlive the server.
    explicit VirtualDisplay(const std::filesystem::path& logDir) : _log(logDir / "Xvfb.log") { Start(); }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool IsRunning() const { return !_display.empty(); }
    // Why the server is not running, with its log.
    const std::string& Error() const { return _error; }
    // ":N"
    const std::string& Name() const { return _display; }
    // What a command line is prefixed with to run on this display and no other.
    std::string Environment() const { return "env -u WAYLAND_DISPLAY DISPLAY=" + _display; }

private:
    void Start() {
        int fds[2];
        if (pipe(fds) != 0) {
            _error = std::string("no pipe for the display number: ") + std::strerror(errno);
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string displayFd = std::to_string(fds[1]);
        const std::string log = _log.string();

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Not the test's own output: a server left behind would keep CTest waiting on it.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A server that finds SIGUSR1 ignored signals its parent, the test, when it is ready.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGUSR1);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

        std::string program = "Xvfb";
        std::string args[] = {"-displayfd", displayFd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        char* argv[] = {program.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), args[6].data(), args[7].data(), nullptr};
        const int error = posix_spawnp(&_server, program.c_str(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (error != 0) {
            _server = -1;
            close(fds[0]);
            _error = std::string("Xvfb could not be started: ") + std::strerror(error);
            return;
        }

        // The number ends with a newline; the pipe closes early if the server dies.
        std::string number;
        bool timedOut = false;
        pollfd ready{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos) {
            const int polled = poll(&ready, 1, StartGuardMs);
            if (polled < 0 && errno == EINTR) continue;
            timedOut = polled == 0;
            char buffer[32];
            const ssize_t n = polled == 1 ? read(fds[0], buffer, sizeof buffer) : -1;
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos || number.find_first_not_of("0123456789\n") != std::string::npos ||
            number.front() == '\n') {
            _error = timedOut ? "Xvfb told no display number within " + std::to_string(StartGuardMs / 1000) + " s"
                              : "Xvfb ended without telling a display number";
            Stop();
            _error += "; its log:\n" + Slurp(_log);
            return;
        }
        _display = ":";
        _display += number.substr(0, number.find('\n'));
    }

    void Stop() {
        _display.clear();
        if (_server <= 0) return;
        kill(_server, SIGTERM);
        int status = 0;
        for (int waited = 0; waitpid(_server, &status, WNOHANG) == 0; waited += 10) {
            if (waited >= StopGuardMs) {
                kill(_server, SIGKILL);
                waitpid(_server, &status, 0);
                break;
            }
            usleep(10000);
        }
        _server = -1;
    }

    static std::string Slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path _log;
    pid_t _server = -1;
    std::string _display;  // ":N" while the server runs
    std::string _error;
};

}  // namespace dw::test
