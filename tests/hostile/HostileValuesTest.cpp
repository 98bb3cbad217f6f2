// Every hostile value we know of, tried against every saved key and every data file. The game
// must never crash or hang on one; a save goes on (the value read, clamped, or its key fresh with
// the stored text kept in prefs_damaged) and a data file loads or stops with a short DataError
// naming the file. The table of results is printed, one line per value.

#include "game/start/DataManager.h"
#include "game/start/SaveLimits.h"
#include "platform/core/Log.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/DataLoaders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// Thousands of loads each keep a damaged row, committed with a sync: in memory where we can.
std::filesystem::path MemoryBacked() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct HostileValue {
    std::string name;
    std::string text;  // as it stands in the JSON text
};

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

const std::vector<HostileValue>& HostileValues() {
    static const std::vector<HostileValue> values = {
        {"nested 100000 deep", Nested(100000)},
        {"nested 65 deep", Nested(65)},
        {"int32 max", "2147483647"},
        {"int32 max + 1", "2147483648"},
        {"int32 min", "-2147483648"},
        {"int32 min - 1", "-2147483649"},
        {"uint32 max + 3", "4294967298"},
        {"int64 max", "9223372036854775807"},
        {"int64 min", "-9223372036854775808"},
        {"uint64 max", "18446744073709551615"},
        {"past uint64", "18446744073709551616"},
        {"1e12", "1e12"},
        {"1e308", "1e308"},
        {"-1e308", "-1e308"},
        {"1e309", "1e309"},
        {"NaN", "NaN"},
        {"Infinity", "Infinity"},
        {"-Infinity", "-Infinity"},
        {"negative count", "-1"},
        {"fraction", "0.5"},
        {"empty text", "\"\""},
        {"100 KB text", "\"" + std::string(100u << 10, 'x') + "\""},
        {"invalid UTF-8", "\"\xff\xfe\xc3\""},
        {"null", "null"},
        {"boolean", "true"},
        {"text", "\"Gold\""},
        {"empty object", "{}"},
        {"empty list", "[]"},
        {"list of numbers", "[1,2,3]"},
    };
    return values;
}

// Every leaf of a parsed text, as JSON pointers.
void Leaves(const Json& value, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    if (value.is_object() && !value.empty()) {
        for (const auto& [name, member] : value.items()) Leaves(member, at / name, out);
    } else if (value.is_array() && !value.empty()) {
        for (size_t i = 0; i < value.size(); ++i) Leaves(value[i], at / i, out);
    } else {
        out.push_back(at);
    }
}

// The text of a document with one place cut out, for a raw piece of JSON (which need not be
// JSON) to stand in: cut once per place and filled with every hostile value, since copying and
// writing the whole document for each value was most of what the test did besides loading.
struct Hole {
    std::string before;
    std::string after;
    std::string With(const std::string& raw) const { return before + raw + after; }
};

// The empty place is the whole text.
Hole Cut(const Json& document, const std::string& place) {
    if (place.empty()) return {};
    const std::string marker = "\"@@HOSTILE@@\"";
    Json copy = document;
    copy[Json::json_pointer(place)] = "@@HOSTILE@@";
    const std::string text = copy.dump();
    const size_t at = text.find(marker);
    return {text.substr(0, at), text.substr(at + marker.size())};
}

// Tallies what happened to each hostile value, for the printed table.
class Results {
public:
    void Add(const std::string& value, const std::string& outcome) { ++_table[value][outcome]; }
    void Print(const char* title) const {
        std::printf("%s\n", title);
        for (const auto& [value, outcomes] : _table) {
            std::printf("  %-20s", value.c_str());
            for (const auto& [outcome, count] : outcomes) std::printf("  %s %d", outcome.c_str(), count);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::map<std::string, int>> _table;
};

// A late game with one of everything, written by the game itself.
std::map<std::string, std::string> LateSave(const test::TempDir& dir) {
    PrefsStore prefs(dir.Path());
    DataManager data(prefs);
    data.Init({});
    auto item = [](const char* type) {
        auto record = std::make_shared<StackItemData>();
        record->type = type;
        record->received = true;
        return record;
    };
    data.playerLevel->SetValue(12);
    data.clientLevel->SetValue(3);
    data.playerGoldAmount->SetValue(420);
    data.playerCrewData->weapon.type = WeaponType::Sword;
    data.playerCrewData->bagStackData.itemData.push_back(item("Wood"));
    auto point = std::make_shared<UnlockPointData>();
    *point = {9, 30, 1500, "MetalFactory", false};
    data.unlockPoint->list.push_back(point);
    auto store = std::make_shared<StoreData>();
    store->slotID = 3;
    store->stack.itemData.push_back(item("Gold"));
    auto client = std::make_shared<ClientData>();
    client->paymentGold = 20;
    client->stack.itemData.push_back(item("Fish"));
    client->orderList = {{"Fish", 2}, {"Wood", 1}};
    store->clients.push_back(client);
    data.store->list.push_back(store);
    auto factory = std::make_shared<FactoryData>();
    factory->slotID = 2;
    factory->key = "FishFactory";
    factory->stack.itemData.push_back(item("Fish"));
    factory->itemData.type = "Fish";
    data.factory->list.push_back(factory);
    auto hire = std::make_shared<CrewHRData>();
    hire->slotID = 5;
    auto offer = std::make_shared<CrewHRItemData>();
    offer->payment = 60;
    hire->crews.push_back(offer);
    data.hr->list.push_back(hire);
    auto member = std::make_shared<BotCrewData>();
    member->botSpawnID = 1;
    member->crewData.weapon.type = WeaponType::SwordShield;
    member->crewData.bagStackData.itemData.push_back(item("Metal"));
    data.crew->list.push_back(member);
    auto generator = std::make_shared<WeaponGeneratorData>();
    generator->slotID = 8;
    generator->level = 1;
    generator->unlockGoldAmount = 400;
    generator->generatedItemStack.itemData.push_back(item("WeaponBox"));
    generator->receivedItemStacks = {std::make_shared<StackData>(), std::make_shared<StackData>()};
    generator->receivedItemStacks[0]->itemData.push_back(item("Wood"));
    data.weaponGenerator->list.push_back(generator);
    auto trigger = std::make_shared<BattleTriggerData>();
    trigger->slotID = 6;
    data.battleTrigger->list.push_back(trigger);
    auto upgrade = std::make_shared<StationUpgradeData>();
    upgrade->slotID = 2;
    upgrade->key = "FishFactory";
    upgrade->level = 1;
    upgrade->unlockGoldAmount = 900;
    data.stationUpgrade->list.push_back(upgrade);
    data.chapterStatus->chapterNumber = 2;
    data.chapterStatus->enemyDefeatStatuses = {true, false, false, false, false};
    auto raft = std::make_shared<EnemyRaftData>();
    raft->treasure.itemData.push_back(item("Gold"));
    auto enemy = std::make_shared<EnemyCrewData>();
    enemy->weapon.type = WeaponType::Sword;
    raft->crewData.push_back(enemy);
    data.chapterStatus->enemyRaftData.push_back(raft);
    data.SaveToPrefs();
    std::map<std::string, std::string> texts;
    for (const auto& entry : prefs.Entries()) {
        if (entry.type == "text") texts[entry.key] = entry.value;
    }
    return texts;
}

// The record at a key as the game would write it now.
std::string WrittenText(DataManager& data, const std::string& key) {
    const std::map<std::string, std::function<std::string()>> texts = {
        {DataManager::ChapterStatusKey, [&] { return ToJsonText(data.chapterStatus); }},
        {DataManager::GroundGoldStackKey, [&] { return ToJsonText(data.groundGoldStack); }},
        {DataManager::PlayerCrewDataKey, [&] { return ToJsonText(data.playerCrewData); }},
        {DataManager::UnlockPointDataKey, [&] { return ToJsonText(data.unlockPoint); }},
        {DataManager::StoreDataKey, [&] { return ToJsonText(data.store); }},
        {DataManager::FactoryDataKey, [&] { return ToJsonText(data.factory); }},
        {DataManager::HireDataKey, [&] { return ToJsonText(data.hr); }},
        {DataManager::CrewDataKey, [&] { return ToJsonText(data.crew); }},
        {DataManager::WeaponGeneratorKey, [&] { return ToJsonText(data.weaponGenerator); }},
        {DataManager::BattleTriggerKey, [&] { return ToJsonText(data.battleTrigger); }},
        {DataManager::StationUpgradeKey, [&] { return ToJsonText(data.stationUpgrade); }},
    };
    return texts.at(key)();
}

const std::string& HugeText() {
    static const std::string huge = "\"" + std::string(50u << 20, 'x') + "\"";
    return huge;
}

TEST(HostileValuesTest, EverySavedTextGoesOnWithEveryHostileValue) {
    test::TempDir source;
    const auto late = LateSave(source);
    ASSERT_EQ(late.size(), 11u);
    Results results;
    for (const auto& saved : late) {
        // Named copies, not structured bindings: Clang 14 lets no lambda capture those.
        const std::string& key = saved.first;
        const Json document = Json::parse(saved.second);
        std::vector<Json::json_pointer> leaves;
        Leaves(document, Json::json_pointer(), leaves);
        std::vector<std::string> places = {""};  // the whole text, then each member
        for (const auto& leaf : leaves) places.push_back(leaf.to_string());
        std::vector<Hole> holes;
        for (const std::string& place : places) holes.push_back(Cut(document, place));

        // Loads run on staged values, so only the damaged rows reach the file.
        auto dir = std::make_unique<test::TempDir>(MemoryBacked());
        auto prefs = std::make_unique<PrefsStore>(dir->Path());
        prefs->SetInt(DataManager::LoginKey, 0);
        size_t damagedBefore = 0;
        auto tryStored = [&](const std::string& valueName, const std::string& place, const std::string& stored) {
            SCOPED_TRACE(key + " " + (place.empty() ? "whole text" : place) + " = " + valueName);
            prefs->SetString(key, stored);
            DataManager data(*prefs);
            data.Init({});
            const auto damaged = prefs->Damaged();
            std::string outcome = "read";
            if (damaged.size() > damagedBefore) {
                ASSERT_EQ(damaged.size(), damagedBefore + 1);
                const auto& kept = damaged.back();
                EXPECT_EQ(kept.key, key);
                EXPECT_TRUE(kept.text == stored) << "the stored text is kept whole";
                EXPECT_LE(kept.reason.size(), 4096u) << kept.reason.substr(0, 200);
                outcome = kept.reason.rfind("clamped", 0) == 0 ? "clamped" : "fresh";
                damagedBefore = damaged.size();
            }
            // What the game now holds is within every limit: written and loaded again, it
            // comes back the same with nothing set aside.
            const std::string written = WrittenText(data, key);
            prefs->SetString(key, written);
            DataManager reloaded(*prefs);
            reloaded.Init({});
            EXPECT_EQ(prefs->Damaged().size(), damagedBefore) << written.substr(0, 200);
            EXPECT_EQ(WrittenText(reloaded, key), written);
            results.Add(valueName, outcome);
        };
        // A store of its own for each value, so the damaged rows read back after each case stay few.
        auto freshStore = [&] {
            prefs.reset();
            dir = std::make_unique<test::TempDir>(MemoryBacked());
            prefs = std::make_unique<PrefsStore>(dir->Path());
            prefs->SetInt(DataManager::LoginKey, 0);
            damagedBefore = 0;
        };
        for (const HostileValue& value : HostileValues()) {
            freshStore();
            for (size_t i = 0; i < places.size(); ++i) tryStored(value.name, places[i], holes[i].With(value.text));
        }
    }
    results.Print("Saved texts (every key; the whole text and every member):");
}

// Rows of the prefs table as another program could leave them: the type column wrong, the value
// of the other kind, past 32 bits, a real number, a blob, nothing. Tried under every key the
// game reads; the store or the data store keeps each aside, or reads it, and the game goes on.
TEST(HostileValuesTest, EveryKeyGoesOnWithEveryHostileRow) {
    struct Row {
        const char* name;
        std::string type;   // SQL for the type column
        std::string value;  // SQL for the value column
    };
    const std::vector<Row> rows = {
        {"int holding a text", "'int'", "'12'"},
        {"text holding an integer", "'text'", "12"},
        {"int past 32 bits", "'int'", "4294967298"},
        {"int at the 64-bit limit", "'int'", "9223372036854775807"},
        {"int holding a real", "'int'", "1.5"},
        {"text holding a blob", "'text'", "x'ff00fe'"},
        {"int holding null", "'int'", "NULL"},
        {"unknown type", "'float'", "1"},
        {"type in capitals", "'INT'", "1"},
        {"null type", "NULL", "1"},
        {"invalid UTF-8 text", "'text'", "CAST(x'7b22ff22' AS TEXT)"},
    };
    std::vector<std::string> keys = {DataManager::LoginKey};
    for (const char* key : {DataManager::SoundKey, DataManager::MusicKey, DataManager::VibrationKey,
                            DataManager::PlayerLevelKey, DataManager::ClientLevelKey, DataManager::OnBoardingKey,
                            DataManager::DidUseTrashBinKey, DataManager::PlayerGoldAmountKey, DataManager::ChapterStatusKey,
                            DataManager::GroundGoldStackKey, DataManager::PlayerCrewDataKey, DataManager::UnlockPointDataKey,
                            DataManager::StoreDataKey, DataManager::FactoryDataKey, DataManager::HireDataKey,
                            DataManager::CrewDataKey, DataManager::WeaponGeneratorKey, DataManager::BattleTriggerKey,
                            DataManager::StationUpgradeKey}) {
        keys.emplace_back(key);
    }
    Results results;
    for (const std::string& key : keys) {
        for (const Row& row : rows) {
            SCOPED_TRACE(key + ": " + row.name);
            test::TempDir dir(MemoryBacked());
            { PrefsStore made(dir.Path()); }
            {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open((dir.Path() / PrefsStore::FileName).c_str(), &db), SQLITE_OK);
                const std::string sql = "INSERT INTO prefs(key, type, value) VALUES('login', 'int', 0) ON CONFLICT DO NOTHING;"
                                        "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('" + key + "', " + row.type +
                                        ", " + row.value + ")";
                char* error = nullptr;
                // A NOT NULL type column refuses a null type: that row cannot exist.
                const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
                sqlite3_free(error);
                sqlite3_close(db);
                if (rc != SQLITE_OK) {
                    results.Add(row.name, "cannot be stored");
                    continue;
                }
            }
            std::string outcome;
            {
                PrefsStore prefs(dir.Path());
                DataManager data(prefs);
                data.Init({});
                outcome = prefs.Damaged().empty() ? "read" : "kept aside";
                data.SaveToPrefs();
            }
            PrefsStore again(dir.Path());
            const size_t damaged = again.Damaged().size();
            DataManager reloaded(again);
            reloaded.Init({});
            EXPECT_EQ(again.Damaged().size(), damaged) << "what the game saved loads without damage";
            results.Add(row.name, outcome);
        }
    }
    results.Print("Rows of the prefs table (every key the game reads):");
}

// A text that long is refused before it is parsed, wherever its long piece stands; every key
// at once, so the 50 MB go through the store once per key only.
TEST(HostileValuesTest, FiftyMegabyteTextsAreKeptAsideUnread) {
    test::TempDir source;
    const auto late = LateSave(source);
    test::TempDir dir(MemoryBacked());
    PrefsStore prefs(dir.Path());
    prefs.SetInt(DataManager::LoginKey, 0);
    for (const auto& [key, text] : late) prefs.SetString(key, HugeText());
    DataManager data(prefs);
    data.Init({});
    const auto damaged = prefs.Damaged();
    ASSERT_EQ(damaged.size(), late.size());
    for (const auto& kept : damaged) {
        EXPECT_TRUE(kept.text == HugeText()) << kept.key;
        EXPECT_LE(kept.reason.size(), 200u) << kept.key;
    }
    EXPECT_EQ(data.groundGoldStack->itemData.size(), 0u);
    EXPECT_EQ(data.store->list.size(), 0u);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HostileValuesTest, EveryDataFileLoadsOrStopsNamingItselfWithEveryHostileValue) {
    test::TempDir dir(MemoryBacked());
    for (const auto& entry : std::filesystem::directory_iterator(DataDirectory())) {
        std::filesystem::copy(entry.path(), dir.Path() / entry.path().filename());
    }
    for (const auto& entry : std::filesystem::directory_iterator(DataDirectory())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        ASSERT_TRUE(test::DataLoaders().count(name)) << name << " has no loader in this table: add the one the game uses";
    }
    Results results;
    for (const auto& [name, load] : test::DataLoaders()) {
        const std::filesystem::path file = dir.Path() / name;
        const std::string shipped = ReadFile(file);
        const Json document = Json::parse(shipped);
        std::vector<Json::json_pointer> leaves;
        Leaves(document, Json::json_pointer(), leaves);
        // Big files are sampled evenly: every kind of field is met, and the test stays quick.
        constexpr size_t MaxPlaces = 80;
        const size_t stride = leaves.size() / MaxPlaces + 1;
        std::vector<std::string> places = {""};
        for (size_t i = 0; i < leaves.size(); i += stride) places.push_back(leaves[i].to_string());
        std::vector<Hole> holes;
        for (const std::string& place : places) holes.push_back(Cut(document, place));

        auto tryText = [&, &load = load, &name = name](const std::string& valueName, const std::string& place, const std::string& text) {
            SCOPED_TRACE(name + " " + (place.empty() ? "whole file" : place) + " = " + valueName);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
            std::string outcome = "loads";
            try {
                load(dir.Path());
            } catch (const DataError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(name), std::string::npos) << message.substr(0, 300);
                EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
                outcome = "stops";
            }
            results.Add(valueName, outcome);
        };
        for (const HostileValue& value : HostileValues()) {
            for (size_t i = 0; i < places.size(); ++i) tryText(value.name, places[i], holes[i].With(value.text));
        }
        tryText("50 MB text", "", HugeText());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << shipped;
    }
    results.Print("Data files (every file; the whole file and every field):");
}

}  // namespace
}  // namespace dw
