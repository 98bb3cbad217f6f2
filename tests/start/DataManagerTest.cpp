/*
 * Checks how DataManager turns stored preferences into the game's state and back. A test opens a
 * PrefsStore on a temporary directory, seeds keys or leaves it empty, builds a DataManager on it
 * and calls Init, then looks at the fields or at the texts SaveToPrefs wrote. The presence of the
 * "login" key steers Init: without it a first start is set up, with it the stored keys are loaded
 * and absent ones take defaults. Values set on a store are visible through that store at once but
 * reach the file only with a save, so tests that open a second store save first.
 */
#include "game/start/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace dw {
namespace {

using Stored = std::map<std::string, std::pair<std::string, std::string>>;  // key: (type, value)

// What a fresh open of the data dir sees, i.e. what reached the file.
Stored OnDisk(const test::TempDir& dir) {
    // Callers may still have their own store open on this directory; what that one has staged but
    // not saved does not appear here. The type is kept beside the value, so an integer 5 and a
    // text "5" compare as different.
    PrefsStore prefs(dir.Path());
    Stored stored;
    for (const auto& e : prefs.Entries()) stored[e.key] = {e.type, e.value};
    return stored;
}

// collectableFromGround keeps its default, which the expected texts below show as false.
std::shared_ptr<StackItemData> Item(const std::string& type, bool received) {
    auto item = std::make_shared<StackItemData>();
    item->type = type;
    item->received = received;
    return item;
}

// Whatever is in the bag counts as received. Members not set here keep their defaults, so the
// expected JSON depends on those defaults too.
std::shared_ptr<BotCrewData> Hired(int spawnId, WeaponType weapon, std::vector<std::string> bag) {
    auto member = std::make_shared<BotCrewData>();
    member->botSpawnID = spawnId;
    member->crewData.weapon.type = weapon;
    for (const auto& type : bag) member->crewData.bagStackData.itemData.push_back(Item(type, true));
    return member;
}

// One of everything, so every record type goes through its JSON form.
void FillMidGame(DataManager& data) {
    // The values are chosen to differ from what a load without stored keys gives (sound on, levels
    // and gold 0, onboarding on, trash bin unused), so one that is lost or left over shows. Music
    // and vibration are not touched.
    data.sound->SetValue(false);
    data.playerLevel->SetValue(6);
    data.clientLevel->SetValue(2);
    data.playerGoldAmount->SetValue(135);
    data.onBoarding = false;
    data.didUsedTrashBin = true;
    // Adds to what is there: after a first start the stack already holds ten coins, and this makes
    // eleven.
    data.groundGoldStack->itemData.push_back(Item("Gold", false));
    data.playerCrewData->weapon.type = WeaponType::Sword;
    data.playerCrewData->bagStackData.itemData.push_back(Item("Wood", true));

    // The values below are assigned by position, so they depend on the order of the members in
    // UnlockPointData; swapping two integer members would still compile and change the data.
    auto point = std::make_shared<UnlockPointData>();
    *point = {4, 20, 150, "WoodFactory", true};
    data.unlockPoint->list.push_back(point);

    auto store = std::make_shared<StoreData>();
    store->slotID = 1;
    store->stack.itemData.push_back(Item("Gold", true));
    // The client sits inside the store's record and has a stack and an order list of its own, so
    // saving must go down several levels of nesting.
    auto client = std::make_shared<ClientData>();
    client->paymentGold = 12;
    client->stack.itemData.push_back(Item("Fish", true));
    client->orderList = {{"Fish", 3}, {"Wood", 1}};
    store->clients.push_back(client);
    data.store->list.push_back(store);

    auto factory = std::make_shared<FactoryData>();
    factory->slotID = 0;
    factory->key = "FishFactory";
    factory->stack.itemData.push_back(Item("Fish", true));
    factory->itemData.type = "Fish";
    data.factory->list.push_back(factory);

    auto hire = std::make_shared<CrewHRData>();
    hire->slotID = 2;
    auto offer = std::make_shared<CrewHRItemData>();
    offer->payment = 40;
    hire->crews.push_back(offer);
    data.hr->list.push_back(hire);

    data.crew->list.push_back(Hired(0, WeaponType::SwordShield, {"Metal"}));

    auto generator = std::make_shared<WeaponGeneratorData>();
    generator->slotID = 5;
    generator->level = 1;
    generator->unlockGoldAmount = 300;
    generator->generatedItemStack.itemData.push_back(Item("WeaponBox", true));
    // An empty stack inside the list: it has to come back as one empty entry, not as no entry.
    generator->receivedItemStacks.push_back(std::make_shared<StackData>());
    data.weaponGenerator->list.push_back(generator);

    auto trigger = std::make_shared<BattleTriggerData>();
    trigger->slotID = 6;
    data.battleTrigger->list.push_back(trigger);

    data.chapterStatus->chapterNumber = 2;
    // One raft is still unbeaten, so a load keeps chapter 2 as it stands. A chapter with all its
    // rafts beaten would be moved on at load, and the comparison of load then save would no longer
    // hold.
    data.chapterStatus->enemyDefeatStatuses = {true, false};
    auto raft = std::make_shared<EnemyRaftData>();
    raft->treasure.itemData.push_back(Item("Gold", false));
    raft->crewData.push_back(std::make_shared<EnemyCrewData>());
    data.chapterStatus->enemyRaftData.push_back(raft);
}

TEST(DataManagerTest, FirstStartStagesOnlyLoginThenSavesTheInitialState) {
    test::TempDir dir;
    Scene scene;
    // A single spawn point, which matches the crew maximum of 1 expected after Init. The scene is
    // declared outside the block below, so the object outlives the DataManager that is given it.
    const std::vector<Ref<GameObject>> spawnPoints = {&scene.CreateObject("CrewSpawn0")};
    {
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        // Left over from an earlier game on these definitions.
        data.unlockPointHolder.store.data->paidAmount = 7;
        // Two definitions are given leftover payments, 7 and 3, which a first start has to set
        // back to 0. The loop after Init goes through All(), so a definition that was not touched
        // here is checked as well.
        data.unlockPointHolder.secondMetalFactory.data->paidAmount = 3;

        data.Init(spawnPoints);
        EXPECT_EQ(data.GetMaxCrewNumber(), 1);
        for (const UnlockPointObject* definition : data.unlockPointHolder.All()) {
            EXPECT_EQ(definition->data->paidAmount, 0);
        }
        // The two checks look at different places: Entries() shows the marker staged in this
        // store, while OnDisk reads the file, which stays empty until SaveToPrefs.
        ASSERT_EQ(prefs.Entries().size(), 1u) << "only the login marker before the first save";
        EXPECT_TRUE(OnDisk(dir).empty());

        data.SaveToPrefs();
    }
    // A first start puts ten of these coins on the ground. The loop writes the comma before each
    // coin but the first, so i = 0 adds the bare record and the text has nine commas.
    const std::string coin = R"({"type":"Gold","received":false,"collectableFromGround":false})";
    std::string coins;
    for (int i = 0; i < 10; ++i) coins += (i ? "," : "") + coin;
    const Stored expected = {
        {"login", {"int", "0"}},
        {"sound", {"int", "1"}},
        {"music", {"int", "1"}},
        {"vibration", {"int", "1"}},
        {"playerLevel", {"int", "0"}},
        {"clientLevel", {"int", "0"}},
        {"onboarding", {"int", "1"}},
        {"didUseTrashBin", {"int", "0"}},
        {"playerGoldAmount", {"int", "0"}},
        {"ChapterStatus",
         {"text",
          R"({"chapterNumber":1,"isCompleted":false,"enemyDefeatStatuses":[false,false,false,false,false],"enemyRaftData":[]})"}},
        {"groundGoldStack", {"text", R"({"itemData":[)" + coins + "]}"}},
        {"playerCrewData", {"text", R"({"weapon":{"type":0},"bagStackData":{"itemData":[]}})"}},
        {"unlockPointData", {"text", R"({"list":[]})"}},
        {"storeData", {"text", R"({"list":[]})"}},
        {"factoryData", {"text", R"({"list":[]})"}},
        {"hireData", {"text", R"({"list":[]})"}},
        {"crewData", {"text", R"({"list":[]})"}},
        {"weaponGenerator", {"text", R"({"list":[]})"}},
        {"battleTrigger", {"text", R"({"list":[]})"}},
    };
    // Compares the whole map, so a missing key, an extra one or a changed type fails the test. The
    // login marker is stored as 0: it is its presence that counts, not its value.
    EXPECT_EQ(OnDisk(dir), expected);
}

// Two rules are in force. Sound, music, vibration and onboarding are true only for exactly 1, so 2
// and -1 read as false, and an absent key reads as true. The trash bin flag is true for anything
// but 0, so 2 and -1 read as true, and an absent key reads as false.
TEST(DataManagerTest, StoredIntegersFollowTheBooleanRules) {
    using Field = std::function<bool(const DataManager&)>;
    // The first three settings are variables read through Value(), the last two plain members;
    // wrapping each in a function lets one table cover both kinds.
    const Field sound = [](const DataManager& d) { return d.sound->Value(); };
    const Field music = [](const DataManager& d) { return d.music->Value(); };
    const Field vibration = [](const DataManager& d) { return d.vibration->Value(); };
    const Field onBoarding = [](const DataManager& d) { return d.onBoarding; };
    const Field trashBin = [](const DataManager& d) { return d.didUsedTrashBin; };
    struct Case {
        const char* key;
        std::optional<int> stored;
        Field field;
        bool expected;
    };
    const Case cases[] = {
        {"sound", 1, sound, true},          {"sound", 0, sound, false},
        {"sound", 2, sound, false},         {"sound", std::nullopt, sound, true},
        {"music", 2, music, false},         {"music", std::nullopt, music, true},
        {"vibration", -1, vibration, false}, {"vibration", std::nullopt, vibration, true},
        {"onboarding", 1, onBoarding, true}, {"onboarding", 2, onBoarding, false},
        {"onboarding", 0, onBoarding, false}, {"onboarding", std::nullopt, onBoarding, true},
        {"didUseTrashBin", 0, trashBin, false}, {"didUseTrashBin", 1, trashBin, true},
        {"didUseTrashBin", 2, trashBin, true},  {"didUseTrashBin", -1, trashBin, true},
        {"didUseTrashBin", std::nullopt, trashBin, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.stored ? std::to_string(*c.stored) : "absent"));
        test::TempDir dir;
        PrefsStore prefs(dir.Path());
        // Without this marker Init would take the first start's path and never read the key under
        // test. No save is needed, because the same store is handed to DataManager.
        prefs.SetInt("login", 0);
        if (c.stored) prefs.SetInt(c.key, *c.stored);
        DataManager data(prefs);
        // The opposite of the expected value, so a load that skips the key shows.
        data.sound->SetValue(!c.expected);
        data.music->SetValue(!c.expected);
        data.vibration->SetValue(!c.expected);
        data.onBoarding = !c.expected;
        data.didUsedTrashBin = !c.expected;
        data.Init({});
        EXPECT_EQ(c.field(data), c.expected);
    }
}

// A login marker with no other key is an earlier game whose values are all absent, not a first
// start: each field takes its default and the ten coins are not laid out again.
TEST(DataManagerTest, LoginAloneLoadsDefaultsAndNoInitialCoins) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("login", 0);
    DataManager data(prefs);
    FillMidGame(data);  // whatever the asset held before must not leak into the loaded state

    data.Init({});

    EXPECT_TRUE(data.sound->Value());
    EXPECT_TRUE(data.music->Value());
    EXPECT_TRUE(data.vibration->Value());
    EXPECT_TRUE(data.onBoarding);
    EXPECT_FALSE(data.didUsedTrashBin);
    EXPECT_EQ(data.playerGoldAmount->Value(), 0);
    EXPECT_EQ(data.playerLevel->Value(), 0);
    EXPECT_EQ(data.clientLevel->Value(), 0);
    EXPECT_TRUE(data.groundGoldStack->itemData.empty());
    EXPECT_TRUE(data.unlockPoint->list.empty());
    EXPECT_TRUE(data.store->list.empty());
    EXPECT_TRUE(data.crew->list.empty());
    EXPECT_EQ(data.playerCrewData->weapon.type, WeaponType::None);
    EXPECT_EQ(data.chapterStatus->chapterNumber, 1);
    EXPECT_FALSE(data.chapterStatus->isCompleted);
    // Empty, where a first start stores five false flags. The chapter number staying at 1 shows
    // that an empty list is not taken for a chapter with all its rafts beaten.
    EXPECT_TRUE(data.chapterStatus->enemyDefeatStatuses.empty());
    EXPECT_TRUE(data.chapterStatus->enemyRaftData.empty());
    EXPECT_EQ(prefs.Entries().size(), 1u) << "a load writes nothing";
}

// Saves the same state three times, twice in one run and once after a load in a new store, and
// expects the same entries each time.
TEST(DataManagerTest, SavedTextsAreStableAndLoadBackToTheSameState) {
    test::TempDir dir;
    Stored first;
    {
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        // The directory is empty, so this is a first start; FillMidGame then works on top of the
        // state it sets up.
        data.Init({});
        FillMidGame(data);
        data.SaveToPrefs();
        first = OnDisk(dir);
        data.SaveToPrefs();
        EXPECT_EQ(OnDisk(dir), first) << "a second save without changes";
    }
    for (const auto& [key, stored] : first) {
        // Looks through the stored values, member names included, for the text "view"; the key
        // itself is only printed.
        EXPECT_EQ(stored.second.find("view"), std::string::npos) << key << ": " << stored.second;
    }
    {
        // A new store on the same directory, opened after the first has gone, so the values can
        // come only from the file. The saved login marker makes this Init a load.
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        data.Init({});
        EXPECT_FALSE(data.sound->Value());
        EXPECT_EQ(data.playerGoldAmount->Value(), 135);
        data.SaveToPrefs();
    }
    // Equal texts stand in for equal state: a member written but not read back would be saved as
    // its default and differ. A member that is not written at all would go unnoticed here, so a
    // new one needs a check of its own.
    EXPECT_EQ(OnDisk(dir), first) << "load then save";
}

TEST(DataManagerTest, HiredCrewSaveAsOneListWithWeaponAndBag) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    DataManager data(prefs);
    data.Init({});
    data.crew->list.push_back(Hired(0, WeaponType::Sword, {"Fish"}));
    data.crew->list.push_back(Hired(3, WeaponType::SwordShieldHelmet, {}));
    data.SaveToPrefs();
    // Weapons are stored as numbers: Sword is 1 and SwordShieldHelmet is 3. Renumbering WeaponType
    // would change the meaning of existing saves. The spawn IDs 0 and 3 show that the ID is stored
    // and not the place in the list, and an empty bag is written as an empty list.
    EXPECT_EQ(prefs.GetString("crewData"),
              R"({"list":[)"
              R"({"botSpawnID":0,"crewData":{"weapon":{"type":1},"bagStackData":{"itemData":[)"
              R"({"type":"Fish","received":true,"collectableFromGround":false}]}}},)"
              R"({"botSpawnID":3,"crewData":{"weapon":{"type":3},"bagStackData":{"itemData":[]}}}]})");
}

// A damaged text neither stops the start nor is silently replaced by the next save: it is kept
// aside and only its own key starts fresh.
TEST(DataManagerTest, DamagedTextIsKeptAsideAndOnlyItsKeyStartsFresh) {
    test::TempDir dir;
    struct Damage {
        const char* key;
        std::string text;
        // Set only for the entry whose key is stored as an integer; the others leave it out and
        // are stored as text.
        bool asInt = false;
    };
    // Each entry fails in a different way, from text that does not parse to a wrong type deep
    // inside. In the ChapterStatus text the number 2 is readable and the bad flag comes after it,
    // so a loader filling the record member by member would leave chapter 2 behind.
    const Damage damages[] = {
        {"storeData", "{not json"},
        {"hireData", "[1,2]"},                                  // not an object
        {"crewData", R"({"list":[{"botSpawnID":"two"}]})"},     // member of the wrong type
        {"ChapterStatus", R"({"chapterNumber":2,"enemyDefeatStatuses":[true,"no"]})"},
        {"weaponGenerator", "5", true},                         // an integer under a record key
    };
    {
        PrefsStore prefs(dir.Path());
        prefs.SetInt("login", 0);
        // This key and the factory text below are sound and sit among the damaged ones; both must
        // load as usual.
        prefs.SetInt("playerGoldAmount", 77);
        prefs.SetString("factoryData", R"({"list":[{"slotID":3,"key":"FishFactory"}]})");
        for (const Damage& d : damages) {
            if (d.asInt) {
                prefs.SetInt(d.key, std::stoi(d.text));
            } else {
                prefs.SetString(d.key, d.text);
            }
        }
        // The next block opens a store of its own, which sees only what was saved to the file.
        prefs.Save();
    }
    // The recent log lines are shared by the whole process, so a message from an earlier test
    // could otherwise pass for one from this load.
    Log::ClearRecent();
    {
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        data.Init({});

        EXPECT_EQ(data.playerGoldAmount->Value(), 77);
        ASSERT_EQ(data.factory->list.size(), 1u);
        EXPECT_EQ(data.factory->list[0]->slotID, 3);
        EXPECT_TRUE(data.store->list.empty());
        EXPECT_TRUE(data.hr->list.empty());
        EXPECT_TRUE(data.crew->list.empty());
        EXPECT_TRUE(data.weaponGenerator->list.empty());
        EXPECT_EQ(data.chapterStatus->chapterNumber, 1) << "no half-read chapter";

        const auto logged = Log::Recent();
        for (const Damage& d : damages) {
            SCOPED_TRACE(d.key);
            bool named = false;
            for (const auto& line : logged) {
                // One error line that contains the key is enough; the wording around it is left
                // open.
                named |= line.level == spdlog::level::err && line.text.find(d.key) != std::string::npos;
            }
            EXPECT_TRUE(named) << "no error names the key";
        }
        // Writes fresh values over the damaged keys. The store opened next must show both the new
        // text and the old one set aside, which proves that the kept texts are on disk and not
        // just in the memory of the store that loaded them.
        data.SaveToPrefs();
    }
    PrefsStore prefs(dir.Path());
    EXPECT_EQ(prefs.GetString("storeData"), R"({"list":[]})");
    std::map<std::string, std::string> kept;
    for (const auto& d : prefs.Damaged()) {
        kept[d.key] = d.text;
        EXPECT_FALSE(d.reason.empty()) << d.key;
    }
    // Comparing whole maps also catches a sound key wrongly set aside. The integer's text is
    // expected as "5", the same characters it was made from. As the map holds one text for each
    // key, a key kept twice would not show.
    std::map<std::string, std::string> expected;
    for (const Damage& d : damages) expected[d.key] = d.text;
    EXPECT_EQ(kept, expected);
}

// A missing member is not damage: it takes its fresh value and nothing is set aside, unlike a
// member of the wrong type. Members can therefore be added to a record without turning older saves
// into damaged ones.
TEST(DataManagerTest, OldTextTakesFreshValuesForMissingMembers) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("login", 0);
    prefs.SetString("playerCrewData", R"({"weapon":{"type":2}})");
    prefs.SetString("unlockPointData", R"({"list":[{"slotID":3,"paidAmount":5}]})");
    DataManager data(prefs);
    data.Init({});
    EXPECT_EQ(data.playerCrewData->weapon.type, WeaponType::SwordShield);
    EXPECT_TRUE(data.playerCrewData->bagStackData.itemData.empty());
    ASSERT_EQ(data.unlockPoint->list.size(), 1u);
    const UnlockPointData& point = *data.unlockPoint->list[0];
    // Compares five members at once: 3 and 5 come from the text, while 0, the empty key and false
    // fill in for the members it lacks.
    EXPECT_EQ(std::tie(point.slotID, point.paidAmount, point.unlockGoldAmount, point.unlockItemKey, point.rewarded),
              std::make_tuple(3, 5, 0, std::string(), false));
    EXPECT_TRUE(prefs.Damaged().empty());
}

// Three runs over one directory, each with a store and a DataManager of its own. The second
// changes values it has loaded, so the third shows that a later save replaces the earlier values.
TEST(DataManagerTest, ProgressCarriesAcrossRuns) {
    test::TempDir dir;
    {
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        data.Init({});
        data.playerGoldAmount->SetValue(250);
        auto store = std::make_shared<StoreData>();
        store->slotID = 2;
        data.store->list.push_back(store);
        data.SaveToPrefs();
    }
    {
        PrefsStore prefs(dir.Path());
        DataManager data(prefs);
        data.Init({});
        EXPECT_EQ(data.playerGoldAmount->Value(), 250);
        ASSERT_EQ(data.store->list.size(), 1u);
        EXPECT_EQ(data.store->list[0]->slotID, 2);
        // Still the ten coins of the first start: a load that laid out the initial coins again on
        // top of the stored ones would give twenty.
        EXPECT_EQ(data.groundGoldStack->itemData.size(), 10u) << "the unpicked coins stay";
        data.playerGoldAmount->SetValue(300);
        data.store->list[0]->slotID = 4;
        data.music->SetValue(false);
        data.SaveToPrefs();
    }
    PrefsStore prefs(dir.Path());
    DataManager data(prefs);
    data.Init({});
    EXPECT_EQ(data.playerGoldAmount->Value(), 300);
    // The at() call throws on an empty list and fails the test, so no size check is needed before
    // it as it was for the index used in the second run.
    EXPECT_EQ(data.store->list.at(0)->slotID, 4);
    EXPECT_FALSE(data.music->Value());
}

// The content hands these variables to other components before the load; replacing them
// would leave those components on a dead copy.
TEST(DataManagerTest, LoadSetsTheSharedVariablesInPlace) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    prefs.SetInt("login", 0);
    prefs.SetInt("sound", 0);
    prefs.SetInt("playerGoldAmount", 42);
    DataManager data(prefs);
    // Handles taken before the load, as another component would hold them. Comparing them with the
    // members afterwards shows whether Init kept the same objects or put new ones in their place.
    const auto sound = data.sound;
    const auto gold = data.playerGoldAmount;
    std::vector<bool> soundHeard;
    std::vector<int> goldHeard;
    Connection soundListener = sound->changed.Connect([&](bool on) { soundHeard.push_back(on); });
    Connection goldListener = gold->changed.Connect([&](int coins) { goldHeard.push_back(coins); });

    data.Init({});

    EXPECT_EQ(data.sound, sound);
    EXPECT_EQ(data.playerGoldAmount, gold);
    // Braces around one value make a list of one element, so exactly one notification is expected,
    // carrying the loaded value. A load that announced a default first and the stored value after
    // it would leave two entries.
    EXPECT_EQ(soundHeard, std::vector<bool>{false});
    EXPECT_EQ(goldHeard, std::vector<int>{42});
}


// A saved chapter with every raft on its map beaten but not advanced (an edited or damaged save)
// left no battle to fight for ever; it goes on to the next chapter at load, the text as it was
// kept in prefs_damaged. One raft still afloat is a chapter to finish, left as it is.
TEST(DataManagerTest, AChapterWithEveryRaftBeatenGoesOnAtLoadAndItsTextIsKept) {
    struct Case {
        std::string text;
        int chapter;         // after the load
        size_t rafts;        // raft records after the load
        bool kept;           // the text is in prefs_damaged
    };
    const std::string raft = R"({"treasure":{"itemData":[]},"crewData":[{"weapon":{"type":1}}]})";
    // The first text has five beaten rafts and goes from chapter 2 to 3, dropping its two raft
    // records. The second has a sixth flag that is false, yet chapter 4 still becomes 5, because
    // flags beyond the rafts on the map do not count. In the third the third raft is unbeaten, so
    // chapter 2 and its one record stay.
    const std::vector<Case> cases = {
        {R"({"chapterNumber":2,"isCompleted":false,"enemyDefeatStatuses":[true,true,true,true,true],"enemyRaftData":[)" +
             raft + "," + raft + "]}",
         3, 0, true},
        {std::string(R"({"chapterNumber":4,"isCompleted":false,"enemyDefeatStatuses":[true,true,true,true,true,false],)") +
             R"("enemyRaftData":[]})",
         5, 0, true},
        {R"({"chapterNumber":2,"isCompleted":false,"enemyDefeatStatuses":[true,true,false,true,true],"enemyRaftData":[)" + raft + "]}",
         2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        PrefsStore prefs(dir.Path());
        prefs.SetInt("login", 0);
        prefs.SetString("ChapterStatus", c.text);
        DataManager data(prefs);
        // Cleared just before Init, so the lines read afterwards belong to this case's load and
        // not to the case before it.
        Log::ClearRecent();
        data.Init({});
        const auto lines = Log::Recent();
        const bool said = std::any_of(lines.begin(), lines.end(), [](const Log::Line& line) {
            return line.level == spdlog::level::err && line.text.find("\"ChapterStatus\"") != std::string::npos;
        });
        // The error must appear exactly when the text is set aside; an unfinished chapter loads
        // without one.
        EXPECT_EQ(said, c.kept);
        EXPECT_EQ(data.chapterStatus->chapterNumber, c.chapter);
        EXPECT_EQ(data.chapterStatus->enemyRaftData.size(), c.rafts);
        const auto& flags = data.chapterStatus->enemyDefeatStatuses;
        // Also demands that there are flags at all, since all_of is true for an empty list: a
        // chapter just moved on to must start with at least one raft still to beat.
        EXPECT_FALSE(std::all_of(flags.begin(), flags.end(), [](bool beaten) { return beaten; }));
        const auto damaged = prefs.Damaged();
        const bool kept = std::any_of(damaged.begin(), damaged.end(), [&](const PrefsStore::DamagedEntry& row) {
            // The text has to match character for character, so the chapter is kept as it was
            // stored and not as it looks after the move. The reason is matched too, which tells
            // this case from a text that could not be read.
            return row.key == "ChapterStatus" && row.text == c.text && row.reason.find("every raft beaten") != std::string::npos;
        });
        EXPECT_EQ(kept, c.kept);
    }
}

}  // namespace
}  // namespace dw
