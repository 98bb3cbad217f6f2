// Headless frames of the raft game in battle, beside the same game farming: a bare raft with a
// full crew of six armed bots farming or fighting a raft of six armed enemies, and the late-game
// save (GameFrameBench's BM_LateGameFrame farms on it) fighting, with the autoplay at the stick.
// Timing starts once the enemy raft has docked.

#include "bench/LateGameSave.h"
#include "game/autoplay/AutoPlayer.h"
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

void BM_LateGameBattleFrame(benchmark::State& state) {
    test::TempDir save;
    bench::CopyLateGameSave(save.Path());
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    RaftGame game(options);
    AutoPlayer brain(game.GetScene(), &game.Publishing(), game.Fighters());
    game.Frame();
    // The first raft still afloat, manned by six armed enemies.
    ChapterStatus& chapter = *game.Data().chapterStatus;
    int raft = 0;
    while (raft < 5 && chapter.enemyDefeatStatuses.at(static_cast<size_t>(raft))) ++raft;
    if (raft == 5) {
        state.SkipWithError("every raft of the chapter is beaten");
        return;
    }
    auto& enemies = chapter.enemyRaftData.at(static_cast<size_t>(raft))->crewData;
    enemies.clear();
    for (int i = 0; i < Crew; ++i) {
        enemies.push_back(std::make_shared<EnemyCrewData>());
        enemies.back()->weapon.type = WeaponType::SwordShieldHelmet;
    }
    game.BattleMap()->Marker(raft)->StartBattle();
    for (int i = 0; i < 60 * 5; ++i) {
        brain.Steer();
        game.Frame();
    }
    if (!game.Director()->EnemyRaft()) state.SkipWithError("no enemy raft docked");
    for (auto _ : state) {
        brain.Steer();
        game.Frame();
    }
    SetFrameCounters(state);
    state.counters["crew"] = static_cast<double>(game.Data().crew->list.size());
}
BENCHMARK(BM_LateGameBattleFrame)->Iterations(Frames)->Unit(benchmark::kMicrosecond);

}  // namespace
