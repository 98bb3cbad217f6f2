// Headless frames of the whole raft game, the way `sim --autoplay` runs them: the early game
// (the first 600 s of a new game) and the late game (from a save that an hour of autoplay made,
// every station built and a crew farming). The goals are 3.3 µs a frame early (5,000× real
// time) and 16.7 µs late (1,000×).

#include "bench/LateGameSave.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/content/RaftGame.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace dw;

constexpr int64_t EarlyGameFrames = 36'000;  // the first 600 s at 60 frames a second
constexpr int64_t LateGameFrames = 18'000;   // 300 s from the late save

// A game on the given save directory with the autoplay brain at the joystick.
struct AutoplayedGame {
    explicit AutoplayedGame(const std::filesystem::path& saveDirectory) : game(Options(saveDirectory)) {
        brain.emplace(game.GetScene(), &game.Publishing());
    }
    static RaftGameOptions Options(const std::filesystem::path& saveDirectory) {
        RaftGameOptions options;
        options.saveDirectory = saveDirectory;
        return options;
    }
    void Frame() {
        brain->Steer();
        game.Frame(RaftGame::FrameTime);
    }

    RaftGame game;
    std::optional<AutoPlayer> brain;
};

void SetFrameCounters(benchmark::State& state) {
    // Simulated seconds per wall second, the figure `sim` prints.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * RaftGame::FrameTime, benchmark::Counter::kIsRate);
}

void BM_EarlyGameFrame(benchmark::State& state) {
    test::TempDir save;
    AutoplayedGame play(save.Path());
    for (auto _ : state) play.Frame();
    SetFrameCounters(state);
}
BENCHMARK(BM_EarlyGameFrame)->Iterations(EarlyGameFrames)->Unit(benchmark::kMicrosecond);

void BM_LateGameFrame(benchmark::State& state) {
    test::TempDir save;
    bench::CopyLateGameSave(save.Path());
    AutoplayedGame play(save.Path());
    for (auto _ : state) play.Frame();
    SetFrameCounters(state);
    state.counters["stations"] = play.game.StationCount();
}
BENCHMARK(BM_LateGameFrame)->Iterations(LateGameFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
