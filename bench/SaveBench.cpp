// A save of the late game against its floor, on the save an hour of autoplay made: the goal is
// at most twice one bare SQLite transaction of the same texts, in wall and in CPU time. Each
// iteration saves twice, alternating between two states that differ in every record, so every
// record is written each time (a save skips texts the file already holds).

#include "bench/LateGameSave.h"
#include "game/start/DataManager.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace dw;

// One more of something in every record.
void ChangeEveryRecord(DataManager& data) {
    data.playerGoldAmount->SetValue(data.playerGoldAmount->Value() + 1);
    auto coin = std::make_shared<StackItemData>();
    coin->type = "Gold";
    data.groundGoldStack->itemData.push_back(coin);
    data.chapterStatus->chapterNumber += 1;
    data.playerCrewData->bagStackData.itemData.push_back(coin);
    data.unlockPoint->list.push_back(std::make_shared<UnlockPointData>());
    data.store->list.push_back(std::make_shared<StoreData>());
    data.factory->list.push_back(std::make_shared<FactoryData>());
    data.hr->list.push_back(std::make_shared<CrewHRData>());
    data.crew->list.push_back(std::make_shared<BotCrewData>());
    data.weaponGenerator->list.push_back(std::make_shared<WeaponGeneratorData>());
    data.battleTrigger->list.push_back(std::make_shared<BattleTriggerData>());
}

// The late save in a directory of its own, with the two states loaded from it.
struct TwoStates {
    TwoStates() {
        bench::CopyLateGameSave(dir.Path());
        prefs = std::make_unique<PrefsStore>(dir.Path());
        first = std::make_unique<DataManager>(*prefs);
        first->LoadFromPrefs();
        second = std::make_unique<DataManager>(*prefs);
        second->LoadFromPrefs();
        ChangeEveryRecord(*second);
    }
    // The rows a save of each state writes over the other's: what the floor writes too.
    std::vector<PrefsStore::Entry> Rows(DataManager& state, DataManager& other) {
        other.SaveToPrefs();
        const auto before = prefs->Entries();
        state.SaveToPrefs();
        const auto after = prefs->Entries();
        std::map<std::string, std::string> was;
        for (const auto& e : before) was[e.key] = e.value;
        std::vector<PrefsStore::Entry> rows;
        for (const auto& e : after) {
            if (was[e.key] != e.value) rows.push_back(e);
        }
        return rows;
    }

    test::TempDir dir;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<DataManager> first;
    std::unique_ptr<DataManager> second;
};

void BM_SaveLateGame(benchmark::State& state) {
    TwoStates states;
    size_t bytes = 0;
    for (const auto& row : states.Rows(*states.first, *states.second)) bytes += row.value.size();
    for (auto _ : state) {
        states.second->SaveToPrefs();
        states.first->SaveToPrefs();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * bytes));
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMicrosecond);

// What a save costs the frame it lands in when the store commits on its writer thread: every
// record written to text and handed off. The commit itself runs outside the timed part, as it
// runs beside the next frames in the game. Goal: at most 0.5 ms a save.
void BM_SaveLateGameFrameCost(benchmark::State& state) {
    TwoStates states;
    states.first->commitInBackground = true;
    states.second->commitInBackground = true;
    bool second = true;
    for (auto _ : state) {
        DataManager& data = second ? *states.second : *states.first;
        second = !second;
        const auto start = std::chrono::steady_clock::now();
        data.SaveToPrefs();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        states.prefs->WaitForCommits();
        if (auto failure = data.CollectSave(); failure && !failure->empty()) state.SkipWithError(failure->c_str());
    }
}
BENCHMARK(BM_SaveLateGameFrameCost)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The floor: the same rows in one prepared transaction each, on the same file with the same
// pragmas, no JSON and no staging.
void BM_BareSqliteLateGame(benchmark::State& state) {
    TwoStates states;
    const auto firstRows = states.Rows(*states.first, *states.second);
    const auto secondRows = states.Rows(*states.second, *states.first);
    states.prefs.reset();
    states.first.reset();
    states.second.reset();

    sqlite3* db = nullptr;
    Check(sqlite3_open((states.dir.Path() / PrefsStore::FileName).c_str(), &db), db);
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                             nullptr),
          db);
    auto bind = [insert](int index, const std::string& text) {
        sqlite3_bind_text64(insert, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    };
    auto write = [&](const std::vector<PrefsStore::Entry>& rows) {
        Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        for (const auto& row : rows) {
            bind(1, row.key);
            bind(2, row.type);
            if (row.type == "int") {
                sqlite3_bind_int64(insert, 3, std::stoll(row.value));
            } else {
                bind(3, row.value);
            }
            Check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    };
    size_t bytes = 0;
    for (const auto& row : firstRows) bytes += row.value.size();
    for (auto _ : state) {
        write(secondRows);
        write(firstRows);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * bytes));
    state.counters["rows"] = static_cast<double>(firstRows.size());
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteLateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
