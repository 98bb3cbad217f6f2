/*
 * Starts a small raft with real data store, director and templates, then checks which objects and
 * records exist afterwards. Saved text goes into a preferences store in a temporary directory, the
 * director's wake loads it, and records become stations under slots or crew under crew places.
 * Crew, generators, battle platforms and hiring platforms are built through registered callbacks,
 * which here just note what they were given. The save has to be written before the start, since
 * loading happens there. Tests that need a second start end the first raft and open another on the
 * same directory.
 */
#include "game/content/UnlockPointTemplate.h"
#include "game/content/UnlockTuning.h"
#include "game/player/StackController.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "game/stations/UnlockPoint.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/resources/TemplateRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace dw {
namespace {

constexpr float FrameTime = 1.0f / 60;  // s
// Valid slots are 0 to 10, so a record with slot 11 is the first one past the end.
constexpr int SlotCount = 11;
// Valid crew places are 0 to 2, which makes 3 the first bad botSpawnID.
constexpr int CrewPlaceCount = 3;

// An empty pile that never has room, so a stand-in station makes and takes nothing.
StackController& ClosedPile(Scene& scene, GameObject& root, const char* name) {
    GameObject& pile = scene.CreateObject(name, &root);
    GameObject& anchor = scene.CreateObject("StackPoint", &pile);
    auto& stack = pile.AddComponent<StackController>();
    stack.stackPoint = &anchor;
    // A limit of zero is what closes the pile: no item ever fits, so no goods or gold move during
    // the frame that Start runs.
    stack.itemLimit = IntReference(0);
    return stack;
}

// What an initializer was handed, in the order the builder handed it.
struct Started {
    // The template key fixed when the callback was registered, not the name read from the object.
    // The health bar entry uses a fixed text as well.
    std::string path;
    Ref<GameObject> object;
    // Typed as void so that one list can hold records of different types. Equality still compares
    // addresses, so a match means the very same record and not an equal one. Null for a health
    // bar, which has no record.
    std::shared_ptr<void> record;
};

// The raft as the game has it: a director holding the slots and crew places, whose wake has
// the data store load the saved state and build from it. Stations are small stand-ins with
// the real components; every template except those in `missing` is there.
class Raft {
public:
    // Only registers templates and callbacks; no scene exists until Start. That gap is where a
    // test writes its saved state through prefs. A key in `missing` gets no template, but its
    // callback is still registered.
    explicit Raft(test::TempDir& directory, std::set<std::string> missing = {})
        : missingTemplates(std::move(missing)), prefs(directory.Path()) {
        RegisterTemplates();
        for (const char* path : {"CrewHR", "WeaponGenerator", "BattleTrigger"}) Record(path);
        data->RegisterInitializer<CrewHRData>("CrewHR", Recorder<CrewHRData>("CrewHR"));
        data->RegisterInitializer<WeaponGeneratorData>("WeaponGenerator", Recorder<WeaponGeneratorData>("WeaponGenerator"));
        data->RegisterInitializer<BattleTriggerData>("BattleTrigger", Recorder<BattleTriggerData>("BattleTrigger"));
        data->RegisterInitializer<BotCrewData>("BotCrew", Recorder<BotCrewData>("BotCrew"));
        // Wiring goes into the same list as the initializers, so its position shows whether the
        // bar was wired before or after the member was initialized.
        data->RegisterHealthBarWiring([this](GameObject& member, GameObject& bar) {
            started.push_back({"HealthBar", &bar, nullptr});
            wiredMember = &member;
        });
        // A newly bought generator has level 0 and takes its price from the front of this list,
        // 150.
        data->weaponGeneratorUpgradeCost->Assign({150, 400});
    }
    // Ends the scene while the other members are still alive. Left to the default order, started,
    // slots and places would be destroyed before it, as they are declared later, and the director
    // still saves while the scene ends.
    ~Raft() { scene.reset(); }

    // Call once per raft. Slots and places are appended and never cleared, so a second call would
    // leave pointers into the destroyed first scene at the front of both lists.
    void Start(int slotCount = SlotCount) {
        scene = std::make_unique<Scene>(&registry);
        // The director gets its slots, places and data store inside this callback, because its
        // wake needs all three to load and build.
        scene->Build([&] {
            auto& director = scene->CreateObject("GameManager").AddComponent<GameManager>();
            for (int i = 0; i < slotCount; ++i) {
                slots.push_back(&scene->CreateObject("Slot" + std::to_string(i)));
                director.slots.emplace_back(slots.back());
            }
            for (int i = 0; i < CrewPlaceCount; ++i) {
                places.push_back(&scene->CreateObject("CrewPlace" + std::to_string(i)));
                director.crewSpawnPoints.emplace_back(places.back());
            }
            director.dataManager = data;
        });
        scene->Frame(FrameTime);
    }

    // The one object in a place, or none.
    static GameObject* Only(const GameObject* place) {
        // Two children give null just as none do, so a null check on the result also catches a
        // station built twice. It can't be used on a crew place, where a member and its health bar
        // stand side by side.
        return place->Children().size() == 1 ? place->Children()[0].get() : nullptr;
    }
    bool AllEmpty() const {
        for (const GameObject* place : slots) if (!place->Children().empty()) return false;
        for (const GameObject* place : places) if (!place->Children().empty()) return false;
        return true;
    }
    // Counts records in the data store's lists, whether or not an object was built for them.
    // Together with AllEmpty this tells a record that was kept but not built from one that was
    // dropped.
    size_t RecordCount() const {
        return data->unlockPoint->list.size() + data->store->list.size() + data->factory->list.size() +
               data->hr->list.size() + data->crew->list.size() + data->weaponGenerator->list.size() +
               data->battleTrigger->list.size();
    }

    std::set<std::string> missingTemplates;  // first: the builders below read it
    PrefsStore prefs;
    // Declared after prefs, which its construction uses, and before the scene, so it is still
    // there when the scene goes.
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>(prefs);
    // The scene is given a pointer to this registry, so it must be declared first and destroyed
    // last of the two.
    TemplateRegistry registry;
    std::unique_ptr<Scene> scene;
    std::vector<GameObject*> slots;
    std::vector<GameObject*> places;
    std::vector<Started> started;
    Ref<GameObject> wiredMember;

private:
    // Registers a template that adds nothing to the object. That is enough where the test looks
    // only at name, parent and record.
    void Record(const std::string& path) {
        if (!missingTemplates.count(path)) registry.Register(path, [](GameObject&) {});
    }
    // Makes the callback for one record type. It holds a pointer to this raft and its own copy of
    // the path, so it must not be called after the raft is gone.
    template <class T>
    DataManager::Initializer<T> Recorder(const std::string& path) {
        return [this, path](GameObject& station, std::shared_ptr<T> record) {
            started.push_back({path, &station, record});
        };
    }
    void RegisterTemplates() {
        // The unlock point is the real template, and its context needs the data store. That is why
        // this runs in the constructor body, when data already exists.
        if (!missingTemplates.count("UnlockPoint")) {
            UnlockPointContext context;
            context.dataManager = data;
            RegisterUnlockPointTemplate(registry, UnlockTuning{}, context);
        }
        if (!missingTemplates.count("Store")) {
            registry.Register("Store", [](GameObject& root) {
                auto& store = root.AddComponent<StoreController>();
                store.paymentStack = &ClosedPile(root.GetScene(), root, "Gold");
                store.clientStack = &ClosedPile(root.GetScene(), root, "Queue");
            });
        }
        // Three keys share one builder, so the built object's name is what tells the factories
        // apart.
        for (const char* key : {"FishFactory", "WoodFactory", "MetalFactory"}) {
            if (missingTemplates.count(key)) continue;
            registry.Register(key, [](GameObject& root) {
                root.AddComponent<FactoryController>().stack = &ClosedPile(root.GetScene(), root, "Pile");
            });
        }
        Record("BotCrew");
        Record("HealthBar");
    }
};

// Must come before Start, or the director's wake finds nothing to load. Save puts the values in
// the directory, where another store opened on the same path can read them.
void SaveState(PrefsStore& prefs, const std::vector<std::pair<const char*, std::string>>& texts) {
    prefs.SetInt("login", 0);
    for (const auto& [key, text] : texts) prefs.SetString(key, text);
    prefs.Save();
}

// True only if a single error line holds all the parts; parts spread over two lines don't count.
// Callers clear the log first, as an error left from an earlier step could match too.
bool LoggedError(const std::vector<std::string>& parts) {
    for (const auto& line : Log::Recent()) {
        if (line.level != spdlog::level::err) continue;
        bool all = true;
        for (const auto& part : parts) all &= line.text.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(WorldBuilderTest, StartUpBuildsUnlockPointsFirstThenEveryStationInItsOwnPlace) {
    test::TempDir dir;
    Raft raft(dir);
    SaveState(raft.prefs, {
        {"unlockPointData", R"({"list":[{"slotID":3,"paidAmount":5,"unlockGoldAmount":20,"unlockItemKey":"Store"}]})"},
        {"storeData", R"({"list":[{"slotID":2}]})"},
        {"hireData", R"({"list":[{"slotID":4}]})"},
        {"factoryData", R"({"list":[{"slotID":0,"key":"WoodFactory","itemData":{"type":"Wood"}}]})"},
        {"crewData", R"({"list":[{"botSpawnID":1}]})"},
        {"weaponGenerator", R"({"list":[{"slotID":5,"level":1}]})"},
        {"battleTrigger", R"({"list":[{"slotID":6}]})"},
    });
    raft.Start();
    DataManager& data = *raft.data;

    GameObject* pointObject = Raft::Only(raft.slots[3]);
    ASSERT_NE(pointObject, nullptr);
    auto* point = pointObject->GetComponent<UnlockPoint>();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->data, data.unlockPoint->list.at(0)) << "the point works on the store's own record";
    // 20 to pay less the 5 already paid.
    EXPECT_EQ(point->needGoldAmount, 15);

    GameObject* storeObject = Raft::Only(raft.slots[2]);
    ASSERT_NE(storeObject, nullptr);
    EXPECT_EQ(storeObject->GetComponent<StoreController>()->data, data.store->list.at(0));
    GameObject* factoryObject = Raft::Only(raft.slots[0]);
    ASSERT_NE(factoryObject, nullptr);
    EXPECT_EQ(factoryObject->name, "WoodFactory") << "a factory is built from the template its key names";
    EXPECT_EQ(factoryObject->GetComponent<FactoryController>()->data, data.factory->list.at(0));

    // The seam stations, in build order, each with its own record and place; the health bar
    // is wired before the member's Init.
    ASSERT_EQ(raft.started.size(), 5u);
    // The factory, store and unlock point are missing here because they carry real components and
    // don't go through the recording callbacks.
    const std::vector<std::tuple<std::string, GameObject*, std::shared_ptr<void>>> expected = {
        {"CrewHR", raft.slots[4], data.hr->list.at(0)},
        {"HealthBar", raft.places[1], nullptr},
        {"BotCrew", raft.places[1], data.crew->list.at(0)},
        {"WeaponGenerator", raft.slots[5], data.weaponGenerator->list.at(0)},
        {"BattleTrigger", raft.slots[6], data.battleTrigger->list.at(0)},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [path, parent, record] = expected[i];
        SCOPED_TRACE(path);
        EXPECT_EQ(raft.started[i].path, path);
        ASSERT_TRUE(raft.started[i].object);
        EXPECT_EQ(raft.started[i].object->Parent(), parent);
        // Compares addresses, so a callback given a copy of the record would fail.
        EXPECT_EQ(raft.started[i].record, record);
    }
    EXPECT_EQ(raft.wiredMember->name, "BotCrew");

    // Object ids count up as objects are made: the order of the lists.
    const std::vector<const GameObject*> madeInOrder = {pointObject, storeObject, raft.started[0].object.Get(),
                                                        factoryObject, raft.started[2].object.Get(),
                                                        raft.started[3].object.Get(), raft.started[4].object.Get()};
    // The slots in this order are 3, 2, 4, 0, then crew place 1, then slots 5 and 6, so building
    // by slot number would fail here. The health bar, started[1], is left out.
    for (size_t i = 1; i < madeInOrder.size(); ++i) EXPECT_LT(madeInOrder[i - 1]->Id(), madeInOrder[i]->Id()) << i;
}

TEST(WorldBuilderTest, BuyingAPointCreatesTheRecordAndTheStationOfItsKey) {
    using Check = std::function<void(const DataManager&, int slot)>;
    struct Case {
        const char* key;
        const char* object;  // the template built in the slot
        // Looks at the back of the record list, so it must run right after the purchase, before
        // another record of that type is added.
        Check check;
    };
    const Case cases[] = {
        {"Store", "Store",
         [](const DataManager& d, int slot) {
             const StoreData& store = *d.store->list.back();
             EXPECT_EQ(store.slotID, slot);
             EXPECT_TRUE(store.stack.itemData.empty());
             EXPECT_TRUE(store.clients.empty());
         }},
        {"FishFactory", "FishFactory",
         [](const DataManager& d, int slot) {
             EXPECT_EQ(d.factory->list.back()->slotID, slot);
             EXPECT_EQ(d.factory->list.back()->itemData.type, "Fish");
         }},
        {"WoodFactory", "WoodFactory",
         [](const DataManager& d, int slot) {
             const FactoryData& factory = *d.factory->list.back();
             EXPECT_EQ(factory.slotID, slot);
             EXPECT_EQ(factory.key, "WoodFactory");
             EXPECT_EQ(factory.itemData.type, "Wood");
             EXPECT_FALSE(factory.itemData.received);
             EXPECT_FALSE(factory.itemData.collectableFromGround);
             EXPECT_TRUE(factory.stack.itemData.empty());
         }},
        {"MetalFactory", "MetalFactory",
         [](const DataManager& d, int) { EXPECT_EQ(d.factory->list.back()->itemData.type, "Metal"); }},
        {"CrewHR", "CrewHR",
         [](const DataManager& d, int slot) {
             EXPECT_EQ(d.hr->list.back()->slotID, slot);
             EXPECT_TRUE(d.hr->list.back()->crews.empty());
         }},
        {"WeaponGenerator", "WeaponGenerator",
         [](const DataManager& d, int slot) {
             const WeaponGeneratorData& generator = *d.weaponGenerator->list.back();
             EXPECT_EQ(generator.slotID, slot);
             EXPECT_EQ(generator.level, 0);
             // Level 0 picks the first of the costs 150 and 400 assigned in the raft's
             // constructor.
             EXPECT_EQ(generator.unlockGoldAmount, 150) << "the first upgrade cost";
             EXPECT_TRUE(generator.generatedItemStack.itemData.empty());
             // A failed ASSERT leaves only this lambda, not the test, but it does keep the
             // indexing below from running on a short list.
             ASSERT_EQ(generator.receivedItemStacks.size(), 2u);
             EXPECT_NE(generator.receivedItemStacks[0], generator.receivedItemStacks[1]) << "two piles, not one twice";
             for (const auto& pile : generator.receivedItemStacks) EXPECT_TRUE(pile && pile->itemData.empty());
         }},
        {"BattleTrigger", "BattleTrigger",
         [](const DataManager& d, int slot) { EXPECT_EQ(d.battleTrigger->list.back()->slotID, slot); }},
    };
    test::TempDir dir;
    Raft raft(dir);
    raft.Start();
    // Goes up by one per case so that each purchase finds a free slot: seven cases fill slots 0 to
    // 6.
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Taken anew for each case, so the check is for one more record per purchase and earlier
        // cases don't matter.
        const size_t records = raft.RecordCount();
        raft.data->CreateData(c.key, slot);
        EXPECT_EQ(raft.RecordCount(), records + 1);
        c.check(*raft.data, slot);
        GameObject* station = Raft::Only(raft.slots[static_cast<size_t>(slot)]);
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->name, c.object);
        ++slot;
    }

    Log::ClearRecent();
    const size_t records = raft.RecordCount();
    // Slot 7 is valid and still free, so the key alone is the reason nothing is built.
    raft.data->CreateData("Lighthouse", slot);
    EXPECT_TRUE(LoggedError({"Missing unlock item key Lighthouse"}));
    EXPECT_EQ(raft.RecordCount(), records);
    EXPECT_TRUE(raft.slots[static_cast<size_t>(slot)]->Children().empty());
}

TEST(WorldBuilderTest, PlacingADefinitionNeedsAFreeSlotAndNoPointThere) {
    test::TempDir dir;
    Raft raft(dir);
    raft.Start();
    DataManager& data = *raft.data;
    // The fields set below are slot, paid amount, price, key and a flag. They are written through
    // the pointer, so the definition keeps its record and the address check further down has a
    // meaning.
    UnlockPointObject& store = data.unlockPointHolder.store;
    *store.data = {3, 0, 20, "Store", false};

    UnlockPoint* point = data.CreateUnlockPoint(store);
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(data.unlockPoint->list.size(), 1u);
    EXPECT_EQ(data.unlockPoint->list[0], store.data) << "the definition's record itself, not a copy";
    EXPECT_EQ(&point->gameObject(), Raft::Only(raft.slots[3]));

    UnlockPointObject& other = data.unlockPointHolder.hr;
    *other.data = {3, 0, 40, "CrewHR", false};
    // The key and price differ from the first point, so the shared slot 3 is what gets it refused.
    EXPECT_EQ(data.CreateUnlockPoint(other), nullptr);
    EXPECT_EQ(data.unlockPoint->list.size(), 1u) << "a second point for a slot changes nothing";
    EXPECT_EQ(raft.slots[3]->Children().size(), 1u);
    EXPECT_EQ(data.CreateUnlockPoint(store), nullptr) << "nor does the same definition twice";

    // A point refused by a built slot leaves the list, or the next start would build it again
    // over the station.
    data.CreateData("FishFactory", 2);
    UnlockPointObject& fish = data.unlockPointHolder.fishFactory;
    *fish.data = {2, 0, 10, "FishFactory", false};
    // Two refusals came before this one, and the full-slot error has to come from the call below.
    Log::ClearRecent();
    EXPECT_EQ(data.CreateUnlockPoint(fish), nullptr);
    EXPECT_TRUE(LoggedError({"Slot is full!!"}));
    // The one record left is the store's point in slot 3.
    EXPECT_EQ(data.unlockPoint->list.size(), 1u);
    EXPECT_EQ(raft.slots[2]->Children().size(), 1u);
}

TEST(WorldBuilderTest, HiredCrewTakeTheNextPlace) {
    test::TempDir dir;
    Raft raft(dir);
    raft.Start();
    DataManager& data = *raft.data;
    EXPECT_EQ(data.GetMaxCrewNumber(), CrewPlaceCount);
    EXPECT_EQ(data.GetCrewSpawnPoint(0), raft.places[0]);
    // Both ends of the range give null: with places 0 to 2, index 3 is one too far and -1 one too
    // low.
    EXPECT_EQ(data.GetCrewSpawnPoint(CrewPlaceCount), nullptr);
    EXPECT_EQ(data.GetCrewSpawnPoint(-1), nullptr);

    // No place is passed in. With no crew yet the first call takes place 0 and the second place 1,
    // as the loop below checks.
    data.CreateCrewData();
    data.CreateCrewData();
    ASSERT_EQ(data.crew->list.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const BotCrewData& member = *data.crew->list[static_cast<size_t>(i)];
        EXPECT_EQ(member.botSpawnID, i);
        EXPECT_EQ(member.crewData.weapon.type, WeaponType::None);
        EXPECT_TRUE(member.crewData.bagStackData.itemData.empty());
        const auto& children = raft.places[static_cast<size_t>(i)]->Children();
        ASSERT_EQ(children.size(), 2u) << "the member and its health bar";
        // The member is made before its bar, so it is the first child.
        EXPECT_EQ(children[0]->name, "BotCrew");
        EXPECT_EQ(children[1]->name, "HealthBar");
    }
}

TEST(WorldBuilderTest, RecordOutsideTheRaftIsKeptAndNotBuilt) {
    struct Case {
        const char* key;
        std::string text;
        std::vector<std::string> logged;  // the error names the record and its place
    };
    const Case cases[] = {
        {"storeData", R"({"list":[{"slotID":11}]})", {"store", "slot 11"}},
        {"factoryData", R"({"list":[{"slotID":-1,"key":"FishFactory"}]})", {"factory \"FishFactory\"", "slot -1"}},
        {"unlockPointData", R"({"list":[{"slotID":40,"unlockGoldAmount":5,"unlockItemKey":"Store"}]})",
         {"unlock point \"Store\"", "slot 40"}},
        {"crewData", R"({"list":[{"botSpawnID":3}]})", {"crew member", "crew place 3"}},
        {"weaponGenerator", R"({"list":[{"slotID":99}]})", {"weapon generator", "slot 99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new directory for each case, or records saved by an earlier case would raise the count
        // above 1.
        test::TempDir dir;
        {
            Raft raft(dir);
            SaveState(raft.prefs, {{c.key, c.text}});
            Log::ClearRecent();
            raft.Start();
            // The error must give both the kind of record and the bad number, such as store and
            // slot 11, on one line.
            EXPECT_TRUE(LoggedError(c.logged));
            EXPECT_TRUE(raft.AllEmpty());
            EXPECT_EQ(raft.RecordCount(), 1u);
            EXPECT_TRUE(raft.started.empty());
        }  // the director saves as the scene ends
        // Loads what the first raft saved on its way out. A record dropped because it couldn't be
        // built would make this count 0.
        Raft again(dir);
        again.Start();
        EXPECT_EQ(again.RecordCount(), 1u) << "still saved after a save";
    }
}

TEST(WorldBuilderTest, MissingTemplateLosesNoRecordAndTheNextStartBuildsIt) {
    test::TempDir dir;
    {
        // Writes the save with no raft at all. The inner block closes this store before the raft
        // opens the same directory.
        PrefsStore prefs(dir.Path());
        SaveState(prefs, {{"factoryData", R"({"list":[{"slotID":1,"key":"MetalFactory","itemData":{"type":"Metal"}}]})"}});
    }
    {
        // One missing template for each way a record comes in: loaded from the save, bought, and
        // offered as a point.
        Raft raft(dir, {"MetalFactory", "CrewHR", "UnlockPoint"});
        Log::ClearRecent();
        raft.Start();
        EXPECT_TRUE(LoggedError({"\"MetalFactory\""}));
        raft.data->CreateData("CrewHR", 2);
        UnlockPointObject& store = raft.data->unlockPointHolder.store;
        *store.data = {3, 4, 20, "Store", false};
        // Null again, but here the record stays in the list, unlike a point refused because its
        // slot is full. A missing template may be back at the next start.
        EXPECT_EQ(raft.data->CreateUnlockPoint(store), nullptr);
        EXPECT_TRUE(raft.AllEmpty());
        EXPECT_EQ(raft.RecordCount(), 3u) << "the factory, the bought platform and the offered point";
    }
    // Same directory with all templates present, so the three kept records can now be built.
    Raft raft(dir);
    raft.Start();
    EXPECT_EQ(Raft::Only(raft.slots[1])->name, "MetalFactory");
    EXPECT_EQ(Raft::Only(raft.slots[2])->name, "CrewHR");
    ASSERT_NE(Raft::Only(raft.slots[3]), nullptr);
    // The 4 gold already paid went through the save and the load with the record.
    EXPECT_EQ(Raft::Only(raft.slots[3])->GetComponent<UnlockPoint>()->data->paidAmount, 4);
}

}  // namespace
}  // namespace dw
