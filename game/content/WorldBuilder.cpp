/*
 * Turns saved records into stations, unlock points and crew in the scene, both at start-up and
 * when something is unlocked during play. The Create functions add a record to its list and pass
 * it to the matching Instantiate function; BuildWorld calls those same functions on the records
 * already saved. Each of them first finds the slot or crew place, then builds the template under
 * it. Unlock points, stores and factories are started through their component's Init, the other
 * kinds through an initializer that must have been registered under the template's path
 * beforehand.
 */
#include "game/start/WorldBuilder.h"

#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "game/stations/UnlockPoint.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {

// These names serve twice: as template paths, and for the kinds started by an initializer also as
// the key it is registered under. Factories have no constant, because their record's key is the
// template path.
constexpr const char* UnlockPointPath = "UnlockPoint";
constexpr const char* StorePath = "Store";
constexpr const char* CrewHRPath = "CrewHR";
constexpr const char* WeaponGeneratorPath = "WeaponGenerator";
constexpr const char* BattleTriggerPath = "BattleTrigger";
constexpr const char* BotCrewPath = "BotCrew";
constexpr const char* HealthBarPath = "HealthBar";

// A copy of a list, so that an Init that adds to or takes from it cannot upset the walk.
template <class T>
std::vector<std::shared_ptr<T>> Snapshot(const std::vector<std::shared_ptr<T>>& list) {
    return list;
}

std::string FactoryName(const FactoryData& data) { return fmt::format("factory \"{}\"", data.key); }

}  // namespace

WorldBuilder::WorldBuilder(SavedRecords& records, const DesignerData& designer)
    : _records(records), _designer(designer) {}

// Without a GameManager the answer is yes, so an id counts as out of range only when there are
// slots to compare it with. With 8 slots, 0 to 7 pass and -1 and 8 do not. Whether the slot is
// occupied or its object still exists is not checked.
bool WorldBuilder::HasSlot(int slotID) const {
    const GameManager* director = GameManager::Instance();
    return !director || (slotID >= 0 && slotID < static_cast<int>(director->slots.size()));
}

// The order matters because InstantiateUnlockPoint refuses a slot that already has children, while
// the station builders do not look. If stations came first, a point sharing a slot with one would
// be turned away. Null entries in the lists are skipped.
void WorldBuilder::BuildWorld() {
    // Unlock points first, while the slots are still empty; then every kind in its stored order.
    for (const auto& data : Snapshot(_records.unlockPoint->list)) {
        if (data) InstantiateUnlockPoint(data);
    }
    for (const auto& data : Snapshot(_records.store->list)) {
        if (data) InstantiateStore(data);
    }
    for (const auto& data : Snapshot(_records.hr->list)) {
        if (data) InstantiateCrewHR(data);
    }
    for (const auto& data : Snapshot(_records.factory->list)) {
        if (data) InstantiateFactory(data);
    }
    for (const auto& data : Snapshot(_records.crew->list)) {
        if (data) InstantiateCrew(data);
    }
    for (const auto& data : Snapshot(_records.weaponGenerator->list)) {
        if (data) InstantiateWeaponGenerator(data);
    }
    for (const auto& data : Snapshot(_records.battleTrigger->list)) {
        if (data) InstantiateBattleTrigger(data);
    }
}

GameObject* WorldBuilder::GetCrewSpawnPoint(int index) const {
    if (index < 0 || index >= GetMaxCrewNumber()) return nullptr;
    return _crewSpawnPoints[static_cast<size_t>(index)].Get();
}

// Each failure is logged here with its own reason, so callers only test for null. An occupied slot
// is returned like a free one; `what` is used just for the messages.
GameObject* WorldBuilder::SlotFor(const std::string& what, int slotID) const {
    const GameManager* director = GameManager::Instance();
    if (!director) {
        Log::Error("The {} in slot {} is not built: the scene has no GameManager holding the slots", what, slotID);
        return nullptr;
    }
    const auto count = static_cast<int>(director->slots.size());
    if (slotID < 0 || slotID >= count) {
        Log::Error("The {} record names slot {}, but the raft has {} slots; it stays saved and is not built", what,
                   slotID, count);
        return nullptr;
    }
    GameObject* slot = director->slots[static_cast<size_t>(slotID)].Get();
    if (!slot) Log::Error("The {} in slot {} is not built: that slot's object is gone", what, slotID);
    return slot;
}

GameObject* WorldBuilder::CrewPlaceFor(const BotCrewData& crewData) const {
    GameObject* place = GetCrewSpawnPoint(crewData.botSpawnID);
    if (!place) {
        Log::Error("The crew member record names crew place {}, but the raft has {} crew places; it stays saved "
                   "and is not built",
                   crewData.botSpawnID, GetMaxCrewNumber());
    }
    return place;
}

// Creates the template under `parent` and searches the new object and its children for the
// component. A null result leaves nothing new standing; on success the caller still has to call
// Init.
template <class T>
T* WorldBuilder::Build(const std::string& path, GameObject& parent, const char* componentName) {
    Scene& scene = parent.GetScene();
    GameObject* object = scene.Instantiate(path, &parent);
    if (!object) return nullptr;  // the scene has named the missing path
    T* component = object->GetComponentInChildren<T>();
    if (!component) {
        // Left standing it would take the slot without working; the record builds at a later start.
        Log::Error("The \"{}\" template has no {}; give the template one", path, componentName);
        scene.Destroy(object);
    }
    return component;
}

// Hands the station to the function registered for its path, together with the record. Without a
// match the station is left standing but idle, unlike in Build, which removes it.
template <class Record>
void WorldBuilder::RunInitializer(const std::string& path, GameObject& station, const std::shared_ptr<Record>& data) {
    auto it = _initializers.find(path);
    if (it == _initializers.end()) {
        Log::Error("No initializer is registered for \"{}\": the station stands but does not start; register one "
                   "with DataManager::RegisterInitializer",
                   path);
        return;
    }
    // One entry type serves all kinds of record, so the compiler cannot catch a mismatch here. The
    // comparison is exact: an initializer registered for a base class of `Record` is refused too.
    if (it->second.record != std::type_index(typeid(Record))) {
        Log::Error("The initializer registered for \"{}\" takes another kind of record; the station does not start",
                   path);
        return;
    }
    it->second.run(station, data);
}

// A null result means that the slot or the template failed. A non-null one means only that the
// object was created, since RunInitializer reports its own problems in the log and returns
// nothing.
template <class Record>
GameObject* WorldBuilder::BuildWithInitializer(const std::string& path, const std::string& what,
                                              const std::shared_ptr<Record>& data) {
    GameObject* slot = SlotFor(what, data->slotID);
    if (!slot) return nullptr;
    GameObject* station = slot->GetScene().Instantiate(path, slot);
    if (!station) return nullptr;
    RunInitializer(path, *station, data);
    return station;
}

// --- creation during play ---

void WorldBuilder::CreateData(const std::string& unlockItemKey, int slotID) {
    // Factory keys are passed on, because they double as template names; the item type is chosen
    // here. An unknown key is logged and leaves no record.
    if (unlockItemKey == "Store") {
        CreateStoreData(slotID);
    } else if (unlockItemKey == "FishFactory") {
        CreateFactoryData(slotID, unlockItemKey, "Fish");
    } else if (unlockItemKey == "WoodFactory") {
        CreateFactoryData(slotID, unlockItemKey, "Wood");
    } else if (unlockItemKey == "MetalFactory") {
        CreateFactoryData(slotID, unlockItemKey, "Metal");
    } else if (unlockItemKey == "CrewHR") {
        CreateHirePlatformData(slotID);
    } else if (unlockItemKey == "WeaponGenerator") {
        CreateWeaponGeneratorData(slotID);
    } else if (unlockItemKey == "BattleTrigger") {
        CreateBattleTriggerData(slotID);
    } else {
        Log::Error("Missing unlock item key {}", unlockItemKey);
    }
}

void WorldBuilder::CreateStoreData(int slotID) {
    auto data = std::make_shared<StoreData>();
    data->slotID = slotID;
    // Saved before it is built, as in the station functions below: if the build fails, the record
    // remains and BuildWorld tries again at a later start.
    _records.store->list.push_back(data);
    InstantiateStore(data);
}

void WorldBuilder::CreateFactoryData(int slotID, const std::string& key, const std::string& itemType) {
    auto data = std::make_shared<FactoryData>();
    data->slotID = slotID;
    data->key = key;
    data->itemData.type = itemType;
    data->itemData.received = false;
    data->itemData.collectableFromGround = false;
    _records.factory->list.push_back(data);
    InstantiateFactory(data);
}

void WorldBuilder::CreateHirePlatformData(int slotID) {
    auto data = std::make_shared<CrewHRData>();
    data->slotID = slotID;
    _records.hr->list.push_back(data);
    InstantiateCrewHR(data);
}

void WorldBuilder::CreateWeaponGeneratorData(int slotID) {
    auto data = std::make_shared<WeaponGeneratorData>();
    data->slotID = slotID;
    data->level = 0;
    if (_designer.weaponGeneratorUpgradeCost && !_designer.weaponGeneratorUpgradeCost->Empty()) {
        // Entry 0 is the price of the first upgrade: with costs of 50 and 120, a new generator
        // asks for 50.
        data->unlockGoldAmount = (*_designer.weaponGeneratorUpgradeCost)[0];
    } else {
        Log::Error("weaponGeneratorUpgradeCost is empty: the new weapon generator's first upgrade costs nothing");
    }
    data->receivedItemStacks = {std::make_shared<StackData>(), std::make_shared<StackData>()};
    _records.weaponGenerator->list.push_back(data);
    InstantiateWeaponGenerator(data);
}

void WorldBuilder::CreateBattleTriggerData(int slotID) {
    auto data = std::make_shared<BattleTriggerData>();
    data->slotID = slotID;
    _records.battleTrigger->list.push_back(data);
    InstantiateBattleTrigger(data);
}

UnlockPoint* WorldBuilder::CreateUnlockPoint(UnlockPointObject& dataObject) {
    const std::shared_ptr<UnlockPointData> data = dataObject.data;
    if (!data) {
        Log::Error("CreateUnlockPoint was given a definition without a record; nothing is placed");
        return nullptr;
    }
    // The test looks at the records, not the scene, so a point that is saved but could not be
    // built still blocks a second one for its slot. A repeated call is silent and returns null.
    const bool slotHasPoint = std::any_of(_records.unlockPoint->list.begin(), _records.unlockPoint->list.end(),
                                          [&](const auto& point) { return point && point->slotID == data->slotID; });
    if (slotHasPoint) return nullptr;

    _records.unlockPoint->list.push_back(data);
    bool slotRefused = false;
    UnlockPoint* point = InstantiateUnlockPoint(data, &slotRefused);
    // Left in the list, a refused point would be rebuilt at the next start, before the station
    // that holds its slot. A missing template is different: the point builds once it exists.
    if (slotRefused) std::erase(_records.unlockPoint->list, data);
    return point;
}

BotCrewController* WorldBuilder::CreateCrewData(WeaponType recruitWeapon) {
    auto data = std::make_shared<BotCrewData>();
    // The first crew place nobody calls home: after a member's death the list is shorter than
    // the highest place in use, and two members sharing a place would jostle there for ever.
    int32_t place = 0;
    // With homes 0, 1 and 3 in use, 0 and 1 are passed over and 2 is chosen. The list is finite,
    // so the search ends at the latest when `place` equals the number of records.
    while (std::any_of(_records.crew->list.begin(), _records.crew->list.end(),
                       [place](const auto& member) { return member && member->botSpawnID == place; })) {
        ++place;
    }
    data->botSpawnID = place;
    data->crewData = CrewData{};
    data->crewData.weapon.type = recruitWeapon;
    _records.crew->list.push_back(data);
    return InstantiateCrew(data);
}

// --- instantiation ---

UnlockPoint* WorldBuilder::InstantiateUnlockPoint(const std::shared_ptr<UnlockPointData>& data, bool* slotRefused) {
    const std::string what = fmt::format("unlock point \"{}\"", data->unlockItemKey);
    GameObject* slot = SlotFor(what, data->slotID);
    if (slot && !slot->Children().empty()) {
        Log::Error("Slot is full!! (slot {}, {})", data->slotID, what);
        slot = nullptr;
    }
    if (!slot) {
        // Set only when the slot is unusable; a template that fails to build leaves the caller's
        // value alone, so callers must start it at false. BuildWorld passes no flag, and its
        // refused records stay in the list.
        if (slotRefused) *slotRefused = true;
        return nullptr;
    }
    UnlockPoint* point = Build<UnlockPoint>(UnlockPointPath, *slot, "UnlockPoint");
    if (point) point->Init(data);
    return point;
}

void WorldBuilder::InstantiateStore(const std::shared_ptr<StoreData>& data) {
    GameObject* slot = SlotFor("store", data->slotID);
    if (!slot) return;
    if (auto* station = Build<StoreController>(StorePath, *slot, "StoreController")) station->Init(data);
}

void WorldBuilder::InstantiateCrewHR(const std::shared_ptr<CrewHRData>& data) {
    BuildWithInitializer(CrewHRPath, "hiring platform", data);
}

void WorldBuilder::InstantiateFactory(const std::shared_ptr<FactoryData>& data) {
    GameObject* slot = SlotFor(FactoryName(*data), data->slotID);
    if (!slot) return;
    if (data->key.empty()) {
        Log::Error("The factory record in slot {} names no template; it stays saved and is not built", data->slotID);
        return;
    }
    if (auto* station = Build<FactoryController>(data->key, *slot, "FactoryController")) station->Init(data);
}

BotCrewController* WorldBuilder::InstantiateCrew(const std::shared_ptr<BotCrewData>& crewData) {
    GameObject* place = CrewPlaceFor(*crewData);
    if (!place) return nullptr;
    Scene& scene = place->GetScene();
    GameObject* member = scene.Instantiate(BotCrewPath, place);
    if (!member) return nullptr;
    // The bar is a sibling of the member, so it does not turn with it; it follows it instead.
    if (GameObject* bar = scene.Instantiate(HealthBarPath, place)) {
        if (_healthBarWiring) {
            _healthBarWiring(*member, *bar);
        } else {
            Log::Error("No health bar wiring is registered: the bar at crew place {} shows nothing; register one "
                       "with DataManager::RegisterHealthBarWiring",
                       crewData->botSpawnID);
        }
    }
    RunInitializer(BotCrewPath, *member, crewData);
    // The controller comes from the record's view, not from the object just created, so it is the
    // initializer's job to link the two.
    return crewData->view.Get();
}

WeaponGenerator* WorldBuilder::InstantiateWeaponGenerator(const std::shared_ptr<WeaponGeneratorData>& data) {
    // As with crew, the returned object is not needed: the component is read from the view that
    // the initializer links to the record.
    BuildWithInitializer(WeaponGeneratorPath, "weapon generator", data);
    return data->view.Get();
}

GameObject* WorldBuilder::InstantiateBattleTrigger(const std::shared_ptr<BattleTriggerData>& data) {
    return BuildWithInitializer(BattleTriggerPath, "battle trigger", data);
}

}  // namespace dw
