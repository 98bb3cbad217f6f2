// The whole process of `sim --seconds 0` on the late-game save, from exec to exit: the headless
// executable (goal 5 ms) against the windowed one, which also loads SDL, GL, X11 and audio.

#if defined(DRIFTWOOD_EXE) && defined(DRIFTWOOD_HEADLESS_EXE)

#include "bench/LateGameSave.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace dw;

// Runs the executable with its output thrown away; false when it did not exit with 0.
bool RunQuietly(const char* executable, std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable));
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, executable, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartOnLateSave(benchmark::State& state, const char* executable) {
    test::TempDir save;
    bench::CopyLateGameSave(save.Path());
    const std::vector<std::string> args = {"sim", "--seconds", "0", "--data-dir", save.Path().string()};
    for (auto _ : state) {
        if (!RunQuietly(executable, args)) {
            state.SkipWithError("the executable failed");
            break;
        }
    }
}

void BM_StartHeadless(benchmark::State& state) { StartOnLateSave(state, DRIFTWOOD_HEADLESS_EXE); }
BENCHMARK(BM_StartHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartWindowedExecutableHeadless(benchmark::State& state) { StartOnLateSave(state, DRIFTWOOD_EXE); }
BENCHMARK(BM_StartWindowedExecutableHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

#endif
