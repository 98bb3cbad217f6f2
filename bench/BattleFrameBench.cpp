// Headless frames of the raft game with a full crew of six armed bots: farming, and fighting a
// raft of six armed enemies (from the moment the enemy raft has docked). The battle figure sits
// beside the farming one so the cost of a fight reads as a ratio.

#include "game/battle/BattleMapController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/content/RaftGame.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace dw;

constexpr int64_t Frames = 1'800;  // 30 s at 60 frames a second
constexpr int Crew = 6;

// A game whose save holds six bots with sword, shield and helmet, and a first raft of six
// enemies armed the same.
std::unique_ptr<RaftGame> CrewedGame(const std::filesystem::path& save) {
    RaftGameOptions options;
    options.saveDirectory = save;
    {
        RaftGame first(options);
        for (int i = 0; i < Crew; ++i) {
            auto bot = std::make_shared<BotCrewData>();
            bot->botSpawnID = i;
            bot->crewData.weapon.type = WeaponType::SwordShieldHelmet;
            first.Data().crew->list.push_back(bot);
        }
        first.Frame();
        auto& enemies = first.Data().chapterStatus->enemyRaftData.at(0)->crewData;
        enemies.clear();
        for (int i = 0; i < Crew; ++i) {
            enemies.push_back(std::make_shared<EnemyCrewData>());
            enemies.back()->weapon.type = WeaponType::SwordShieldHelmet;
        }
    }
    auto game = std::make_unique<RaftGame>(options);
    game->RunSeconds(2.0);
    return game;
}

void SetFrameCounters(benchmark::State& state) {
    // Simulated seconds per wall second, the figure `sim` prints.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * RaftGame::FrameTime, benchmark::Counter::kIsRate);
}

void BM_CrewFarmingFrame(benchmark::State& state) {
    test::TempDir save;
    auto game = CrewedGame(save.Path());
    for (auto _ : state) game->Frame();
    SetFrameCounters(state);
}
BENCHMARK(BM_CrewFarmingFrame)->Iterations(Frames)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state) {
    test::TempDir save;
    auto game = CrewedGame(save.Path());
    game->BattleMap()->Marker(0)->StartBattle();
    // Past the approach: the raft has docked and both crews are loose.
    for (int i = 0; i < 60 * 5; ++i) game->Frame();
    if (!game->Director()->EnemyRaft()) state.SkipWithError("no enemy raft docked");
    for (auto _ : state) game->Frame();
    SetFrameCounters(state);
    state.counters["battle_running"] = game->Director()->IsBattleRunning() ? 1 : 0;
}
BENCHMARK(BM_BattleFrame)->Iterations(Frames)->Unit(benchmark::kMicrosecond);

}  // namespace
