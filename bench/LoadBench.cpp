// A start on a save: open the store, read and check every record, build every station, crew
// member and pile, and run the first frame. Late game, and saves far larger than the game
// makes, to show the load grows with the save's size and no faster.

#include "game/content/RaftGame.h"
#include "game/content/RaftLayout.h"
#include "game/start/DataManager.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace dw;

std::shared_ptr<StackItemData> Item(const std::string& type) {
    auto item = std::make_shared<StackItemData>();
    item->type = type;
    item->received = true;
    return item;
}

StackData Pile(const std::string& type, int count) {
    StackData stack;
    for (int i = 0; i < count; ++i) stack.itemData.push_back(Item(type));
    return stack;
}

// Writes a save made by `fill` into dir, the way the game writes one.
void WriteSave(const std::filesystem::path& dir, const std::function<void(DataManager&)>& fill) {
    PrefsStore prefs(dir);
    DataManager data(prefs);
    data.SetInitialData();
    prefs.SetInt(DataManager::LoginKey, 0);
    fill(data);
    data.SaveToPrefs();
}

// The raft at the end of the tutorial: every slot built, as the designer's points place them,
// a full crew with weapons and bags, piles at every station, clients waiting.
void LateGame(DataManager& data) {
    data.playerLevel->SetValue(16);
    data.clientLevel->SetValue(5);
    data.playerGoldAmount->SetValue(15460);
    data.onBoarding = false;
    data.didUsedTrashBin = true;
    *data.groundGoldStack = Pile("Gold", 40);
    data.playerCrewData->weapon.type = WeaponType::SwordShieldHelmet;
    data.playerCrewData->bagStackData = Pile("Fish", 9);

    const char* goods[] = {"Fish", "Wood", "Metal"};
    for (int slot : {3, 1}) {
        auto store = std::make_shared<StoreData>();
        store->slotID = slot;
        store->stack = Pile("Gold", 60);
        for (int c = 0; c < 3; ++c) {
            auto client = std::make_shared<ClientData>();
            client->paymentGold = 30 + c;
            client->stack = Pile(goods[c % 3], 2);
            client->orderList = {{goods[c % 3], 3}, {goods[(c + 1) % 3], 2}};
            store->clients.push_back(client);
        }
        data.store->list.push_back(store);
    }
    const struct {
        int slot;
        const char* key;
        const char* item;
    } factories[] = {{2, "FishFactory", "Fish"},   {0, "FishFactory", "Fish"},   {4, "WoodFactory", "Wood"},
                     {7, "WoodFactory", "Wood"},   {9, "MetalFactory", "Metal"}, {10, "MetalFactory", "Metal"}};
    for (const auto& f : factories) {
        auto factory = std::make_shared<FactoryData>();
        factory->slotID = f.slot;
        factory->key = f.key;
        factory->stack = Pile(f.item, 10);
        factory->itemData.type = f.item;
        data.factory->list.push_back(factory);
    }
    auto hire = std::make_shared<CrewHRData>();
    hire->slotID = 5;
    data.hr->list.push_back(hire);
    for (int b = 0; b < 6; ++b) {
        auto member = std::make_shared<BotCrewData>();
        member->botSpawnID = b;
        member->crewData.weapon.type = static_cast<WeaponType>(1 + b % 3);
        member->crewData.bagStackData = Pile(goods[b % 3], 4);
        data.crew->list.push_back(member);
    }
    auto generator = std::make_shared<WeaponGeneratorData>();
    generator->slotID = 8;
    generator->level = 1;
    generator->unlockGoldAmount = 400;
    generator->generatedItemStack = Pile("WeaponBox", 4);
    generator->receivedItemStacks = {std::make_shared<StackData>(Pile("Wood", 6)), std::make_shared<StackData>(Pile("Metal", 3))};
    data.weaponGenerator->list.push_back(generator);
    auto trigger = std::make_shared<BattleTriggerData>();
    trigger->slotID = 6;
    data.battleTrigger->list.push_back(trigger);
}

// Times the start only: the game's end (which saves) is left out.
void StartOn(benchmark::State& state, const std::function<void(DataManager&)>& fill) {
    test::TempDir dir;
    WriteSave(dir.Path(), fill);
    RaftGameOptions options;
    options.saveDirectory = dir.Path();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto game = std::make_unique<RaftGame>(options);
        game->Frame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(game->StationCount());
        game.reset();
    }
}

void BM_StartOnSave_NewGame(benchmark::State& state) {
    StartOn(state, [](DataManager&) {});
}
BENCHMARK(BM_StartOnSave_NewGame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartOnSave_LateGame(benchmark::State& state) { StartOn(state, LateGame); }
BENCHMARK(BM_StartOnSave_LateGame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartOnSave_FloorCoins(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    StartOn(state, [coins](DataManager& data) { *data.groundGoldStack = Pile("Gold", coins); });
    state.SetComplexityN(coins);
}
BENCHMARK(BM_StartOnSave_FloorCoins)
    ->ArgName("coins")
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Clients far past the queue's length: all but the queue's are dropped at load.
void BM_StartOnSave_Clients(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    StartOn(state, [clients](DataManager& data) {
        auto store = std::make_shared<StoreData>();
        store->slotID = 3;
        for (int c = 0; c < clients; ++c) {
            auto client = std::make_shared<ClientData>();
            client->paymentGold = 10;
            client->orderList = {{"Fish", 3}};
            store->clients.push_back(client);
        }
        data.store->list.push_back(store);
    });
    state.SetComplexityN(clients);
}
BENCHMARK(BM_StartOnSave_Clients)
    ->ArgName("clients")
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
