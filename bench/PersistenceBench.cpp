// Save and load of a late-game raft against the floor: one bare SQLite transaction that writes
// the same texts under the same keys with the same pragmas.

#include "game/start/DataManager.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace dw;

// Each call makes a new object, so no two entries of a pile share one. Only the factories'
// itemData passes false for received.
std::shared_ptr<StackItemData> Item(const std::string& type, bool received = true) {
    auto item = std::make_shared<StackItemData>();
    item->type = type;
    item->received = received;
    return item;
}

// Fills the stack with separate items instead of one repeated pointer. A count of zero or less
// gives an empty stack.
StackData Pile(const std::string& type, int count) {
    StackData stack;
    for (int i = 0; i < count; ++i) stack.itemData.push_back(Item(type));
    return stack;
}

// A raft near the end of the game: every slot built, a full crew, piles everywhere.
void FillLateGame(DataManager& data) {
    data.playerLevel->SetValue(15);
    data.clientLevel->SetValue(9);
    data.playerGoldAmount->SetValue(48210);
    data.onBoarding = false;
    data.didUsedTrashBin = true;

    *data.groundGoldStack = Pile("Gold", 40);
    data.playerCrewData->weapon.type = WeaponType::SwordShieldHelmet;
    data.playerCrewData->bagStackData = Pile("Fish", 12);

    const char* goods[] = {"Fish", "Wood", "Metal"};
    // Slot ids run on from one kind of building to the next without overlap: stores 0 to 7,
    // factories 8 to 13, hires 14 and 15, unlock points 16 to 27, weapon generators 28 and 29, the
    // battle trigger 30. Changing a loop bound means shifting the bases after it. The lists are
    // appended to, so filling the same data twice would double them.
    for (int s = 0; s < 8; ++s) {
        auto store = std::make_shared<StoreData>();
        store->slotID = s;
        store->stack = Pile("Gold", 30);
        for (int c = 0; c < 4; ++c) {
            auto client = std::make_shared<ClientData>();
            client->paymentGold = 40 + c;
            client->stack = Pile(goods[c % 3], 3);
            // The two orders name different goods for every client, because the second index is
            // one further round the three. Client 2 wants 5 Metal and 3 Fish, and client 3 wraps
            // round to Fish and Wood.
            client->orderList = {{goods[c % 3], 5}, {goods[(c + 1) % 3], 3}};
            store->clients.push_back(client);
        }
        data.store->list.push_back(store);
    }
    for (int f = 0; f < 6; ++f) {
        auto factory = std::make_shared<FactoryData>();
        factory->slotID = 8 + f;
        factory->key = std::string(goods[f % 3]) + "Factory";
        factory->stack = Pile(goods[f % 3], 24);
        // Copied by value out of a temporary pointer, which lives until the end of this statement.
        factory->itemData = *Item(goods[f % 3], false);
        data.factory->list.push_back(factory);
    }
    for (int b = 0; b < 20; ++b) {
        auto member = std::make_shared<BotCrewData>();
        member->botSpawnID = b;
        // Gives the values 1 to 3 and skips 0, unlike the enemies below, whose e % 4 includes 0.
        member->crewData.weapon.type = static_cast<WeaponType>(1 + b % 3);
        member->crewData.bagStackData = Pile(goods[b % 3], 8);
        data.crew->list.push_back(member);
    }
    for (int h = 0; h < 2; ++h) {
        auto hire = std::make_shared<CrewHRData>();
        hire->slotID = 14 + h;
        for (int o = 0; o < 3; ++o) {
            auto offer = std::make_shared<CrewHRItemData>();
            offer->payment = 300 + o * 50;
            hire->crews.push_back(offer);
        }
        data.hr->list.push_back(hire);
    }
    for (int u = 0; u < 12; ++u) {
        auto point = std::make_shared<UnlockPointData>();
        point->slotID = 16 + u;
        // No point is fully paid: the last one has 77 of 1600.
        point->paidAmount = u * 7;
        point->unlockGoldAmount = 500 + u * 100;
        point->unlockItemKey = "Store";
        point->rewarded = u % 4 == 0;
        data.unlockPoint->list.push_back(point);
    }
    for (int w = 0; w < 2; ++w) {
        auto generator = std::make_shared<WeaponGeneratorData>();
        generator->slotID = 28 + w;
        generator->level = 2;
        generator->unlockGoldAmount = 1500;
        generator->generatedItemStack = Pile("WeaponBox", 10);
        for (int p = 0; p < 3; ++p) {
            // Indexed without a modulus, so this loop must not run past the three goods.
            generator->receivedItemStacks.push_back(std::make_shared<StackData>(Pile(goods[p], 12)));
        }
        data.weaponGenerator->list.push_back(generator);
    }
    auto trigger = std::make_shared<BattleTriggerData>();
    trigger->slotID = 30;
    data.battleTrigger->list.push_back(trigger);

    data.chapterStatus->chapterNumber = 4;
    // One flag for each of the five rafts built below, the first two marked true.
    data.chapterStatus->enemyDefeatStatuses = {true, true, false, false, false};
    for (int r = 0; r < 5; ++r) {
        auto raft = std::make_shared<EnemyRaftData>();
        raft->treasure = Pile("Gold", 25);
        for (int e = 0; e < 4; ++e) {
            auto enemy = std::make_shared<EnemyCrewData>();
            enemy->weapon.type = static_cast<WeaponType>(e % 4);
            raft->crewData.push_back(enemy);
        }
        data.chapterStatus->enemyRaftData.push_back(raft);
    }
}

// A data dir holding one complete late-game save.
struct LateGameSave {
    test::TempDir dir;
    std::vector<PrefsStore::Entry> entries;

    // The store and the manager are locals, so both are gone before a benchmark opens the same
    // directory. The entries are read after the save and outlive the store, which lets the bare
    // transaction replay them.
    LateGameSave() {
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        data.Init({});
        FillLateGame(data);
        data.SaveToPrefs();
        entries = prefs.Entries();
    }
};

void BM_SaveToPrefs(benchmark::State& state) {
    LateGameSave save;
    PrefsStore prefs(save.dir.Path());
    DataManager data(prefs);
    data.Init({});
    size_t bytes = 0;
    // Counts the text lengths of keys and values; the type column is left out.
    for (const auto& entry : save.entries) bytes += entry.key.size() + entry.value.size();
    for (auto _ : state) data.SaveToPrefs();
    // Texts the file already holds are not written again, so this is the cost of finding that
    // nothing changed; BM_SaveLateGame measures saves that write every record.
    state.SetLabel("nothing changed: no transaction");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["keys"] = static_cast<double>(save.entries.size());
}
BENCHMARK(BM_SaveToPrefs)->Unit(benchmark::kMicrosecond);

// A start-up: open the store (read every row) and parse every record.
void BM_LoadFromPrefs(benchmark::State& state) {
    LateGameSave save;
    for (auto _ : state) {
        // Built inside the timed loop, so opening and closing the store count towards every
        // iteration.
        PrefsStore prefs(save.dir.Path());
        DataManager data(prefs);
        data.LoadFromPrefs();
        benchmark::DoNotOptimize(data.crew->list.size());
    }
}
BENCHMARK(BM_LoadFromPrefs)->Unit(benchmark::kMicrosecond);

// Accepts the success codes of exec and prepare (OK) and of step (ROW, DONE). Anything else
// aborts, so a failed write can't pass for a fast one.
void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

sqlite3* OpenBare(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db);
    // WAL mode stays with the file, but synchronous belongs to the connection and has to be set on
    // each open.
    const char* pragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL";
    Check(sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr), db);
    return db;
}

// The floor of a save: the same keys and texts in one prepared transaction, no JSON, no staging.
void BM_BareSqliteTransaction(benchmark::State& state) {
    LateGameSave save;
    sqlite3* db = OpenBare(save.dir.Path() / PrefsStore::FileName);
    sqlite3_stmt* insert = nullptr;
    const char* sql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
    Check(sqlite3_prepare_v2(db, sql, -1, &insert, nullptr), db);
    auto bind = [insert](int index, const std::string& text) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must stay
        // alive and unchanged through the step. The strings in save.entries do.
        sqlite3_bind_text64(insert, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    };
    for (auto _ : state) {
        // Takes the write lock up front, and one commit covers all the rows instead of one per
        // row.
        Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        for (const auto& entry : save.entries) {
            bind(1, entry.key);
            bind(2, entry.type);
            if (entry.type == "int") {
                // Integer entries carry their value as decimal text, so "48210" is bound as the
                // number 48210.
                sqlite3_bind_int64(insert, 3, std::stoll(entry.value));
            } else {
                bind(3, entry.value);
            }
            Check(sqlite3_step(insert), db);
            // A stepped statement refuses new bindings until it is reset. The old bindings survive
            // the reset, but the next row overwrites all three.
            sqlite3_reset(insert);
        }
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteTransaction)->Unit(benchmark::kMicrosecond);

// The floor of a load: open the file and read every row, no JSON.
void BM_BareSqliteRead(benchmark::State& state) {
    LateGameSave save;
    for (auto _ : state) {
        sqlite3* db = OpenBare(save.dir.Path() / PrefsStore::FileName);
        sqlite3_stmt* rows = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &rows, nullptr), db);
        size_t bytes = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(rows, 2));
            // Asked after sqlite3_column_text, so it is the length of the UTF-8 text, also for
            // integer rows: 48210 counts as 5 bytes.
            bytes += static_cast<size_t>(sqlite3_column_bytes(rows, 2));
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(rows);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_BareSqliteRead)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace. Benchmarks register themselves
// during static initialisation, so those of other sources linked into the same program run from
// here too.
BENCHMARK_MAIN();
