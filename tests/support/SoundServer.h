#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace dw::test {

// A child process of the test's own, started without a shell, with a few variables of its own
// and its output in a file; stopped (SIGTERM, or the given signal) at scope end.
class ChildProcess {
public:
    static constexpr int StopGuardMs = 20000;  // milliseconds given to end on its signal

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(SIGTERM); }

    // False (and why) when it could not be started. `stdoutFile` takes its standard output,
    // `logFile` its standard error.
    bool Start(std::vector<std::string> args, const std::vector<std::string>& env, const std::filesystem::path& stdoutFile,
               const std::filesystem::path& logFile, std::string& error) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& own : env) replaced |= own.compare(0, name.size() + 1, name + "=") == 0;
            if (!replaced) environment.push_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp, argv;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int failed = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            _pid = -1;
            error = args[0] + " could not be started: " + std::strerror(failed);
            return false;
        }
        return true;
    }

    bool IsRunning() {
        if (_pid <= 0) return false;
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == 0) return true;
        _pid = -1;
        return false;
    }

    // Sends `signal` and waits for the end (SIGKILL after the guard).
    void Stop(int signal) {
        if (_pid <= 0) return;
        kill(_pid, signal);
        int status = 0;
        for (int waited = 0; waitpid(_pid, &status, WNOHANG) == 0; waited += 10) {
            if (waited >= StopGuardMs) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
                break;
            }
            usleep(10000);
        }
        _pid = -1;
    }

private:
    pid_t _pid = -1;
};

inline std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A PulseAudio server of one test's own: its home and runtime folder in `dir`, one null sink
// ("game", 44.1 kHz stereo) and a socket no other test knows. Every client of it is pointed there
// by Environment(); nothing is spawned or found through the desktop's own session.
class SoundServer {
public:
    static constexpr int StartGuardMs = 120000;  // a guard against a stuck server, not a measure
    static constexpr const char* Sink = "game";
    static constexpr int Rate = 44100;  // Hz, stereo 16-bit

    static bool IsInstalled() {
        return std::system("command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1 && "
                           "command -v parec >/dev/null 2>&1") == 0;
    }

    explicit SoundServer(const std::filesystem::path& dir) : _dir(dir), _socket(dir / "native") { Start(); }

    bool IsRunning() const { return _running; }
    const std::string& Error() const { return _error; }
    // VAR=value pairs for a client of this server alone.
    std::vector<std::string> Variables() const {
        return {"PULSE_SERVER=unix:" + _socket.string(), "HOME=" + _dir.string(),
                "XDG_RUNTIME_DIR=" + (_dir / "run").string(), "PULSE_RUNTIME_PATH=" + (_dir / "run").string()};
    }
    // The same, as a command-line prefix.
    std::string Environment() const {
        std::string text = "env";
        for (const std::string& v : Variables()) text += " '" + v + "'";
        return text;
    }
    // Ends the server at once, as a crash would.
    void Kill() {
        _server.Stop(SIGKILL);
        _running = false;
    }

    // The sink's monitor recorded into a raw file (16-bit little-endian stereo), from Start to Stop.
    class Recording {
    public:
        Recording(const SoundServer& server, const std::filesystem::path& file) : _file(file) {
            std::string error;
            _ok = _parec.Start({"parec", "-d", std::string(Sink) + ".monitor", "--format=s16le", "--rate=" + std::to_string(Rate),
                                "--channels=2", "--raw", "--latency-msec=10"},
                               server.Variables(), file, file.string() + ".log", error);
        }
        bool IsRecording() { return _ok && _parec.IsRunning(); }
        // Ends the recording (parec writes what it holds on SIGINT) and reads it.
        std::vector<int16_t> Stop() {
            _parec.Stop(SIGINT);
            const std::string bytes = Slurp(_file);
            std::vector<int16_t> samples(bytes.size() / 2);
            std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
            return samples;
        }
        // Samples recorded so far, read without stopping.
        size_t BytesSoFar() const {
            std::error_code ignored;
            return static_cast<size_t>(std::filesystem::file_size(_file, ignored));
        }
        const std::filesystem::path& File() const { return _file; }

    private:
        std::filesystem::path _file;
        ChildProcess _parec;
        bool _ok = false;
    };

private:
    void Start() {
        std::filesystem::create_directories(_dir / "run");
        const auto script = _dir / "server.pa";
        {
            std::ofstream out(script);
            out << "load-module module-null-sink sink_name=" << Sink << " rate=" << Rate << " channels=2\n"
                << "load-module module-native-protocol-unix socket=" << _socket.string() << " auth-anonymous=1\n"
                << "set-default-sink " << Sink << "\n";
        }
        // -n: none of the machine's own start-up script, so no real card is ever opened.
        if (!_server.Start({"pulseaudio", "-n", "-F", script.string(), "--daemonize=no", "--exit-idle-time=-1",
                            "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr"},
                           Variables(), _dir / "pulseaudio.out", _dir / "pulseaudio.log", _error)) {
            return;
        }
        const std::string ask = Environment() + " pactl info >/dev/null 2>&1";
        for (int waited = 0; waited < StartGuardMs; waited += 50) {
            if (!_server.IsRunning()) break;
            if (std::filesystem::exists(_socket) && std::system(ask.c_str()) == 0) {
                _running = true;
                return;
            }
            usleep(50000);
        }
        _error = "pulseaudio did not answer; its log:\n" + Slurp(_dir / "pulseaudio.log");
        _server.Stop(SIGKILL);
    }

    std::filesystem::path _dir;
    std::filesystem::path _socket;
    ChildProcess _server;
    bool _running = false;
    std::string _error;
};

}  // namespace dw::test
