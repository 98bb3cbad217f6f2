#pragma once

#include "game/start/DesignerData.h"
#include "game/start/SavedRecords.h"
#include "platform/core/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace dw {

class BotCrewController;
class GameObject;
class UnlockPoint;
class WeaponGenerator;

// Builds what stands in the raft's slots and crew places from the saved records: it is never
// kept in the scene, but built at start-up and whenever something is bought or hired. Slots
// come from the director (GameManager::Instance()->slots). Defined in game/content, beside the
// stations it builds.
//
// A record whose slot or crew place does not exist, or whose template is missing, is logged
// and left unbuilt but stays in its list: nothing the player paid for is lost, and the next
// start builds it once the raft or the content has it.
class WorldBuilder {
public:
    WorldBuilder(SavedRecords& records, const DesignerData& designer);

    void SetCrewSpawnPoints(const std::vector<Ref<GameObject>>& crewSpawnPoints) { _crewSpawnPoints = crewSpawnPoints; }
    const std::vector<Ref<GameObject>>& CrewSpawnPoints() const { return _crewSpawnPoints; }
    void BuildWorld();

    // The station a bought unlock point stands for: its record, then its object in the slot.
    void CreateData(const std::string& unlockItemKey, int slotID);
    // Offers one definition: its record itself joins the unlock point list. None when the list
    // already has a point for that slot, or when the slot is taken (the record leaves again).
    UnlockPoint* CreateUnlockPoint(UnlockPointObject& dataObject);
    // A newly hired member, armed with recruitWeapon, at the next crew place; none until its
    // component has taken the record.
    BotCrewController* CreateCrewData(WeaponType recruitWeapon);
    // The raft has this slot (true when no director holds the slots to tell).
    bool HasSlot(int slotID) const;
    int GetMaxCrewNumber() const { return static_cast<int>(_crewSpawnPoints.size()); }
    // The crew place of that index, or none.
    GameObject* GetCrewSpawnPoint(int index) const;

    // How the builder hands a record to the component of a template it has just made, for the
    // stations whose components content code knows and the data store does not ("CrewHR",
    // "WeaponGenerator", "BattleTrigger", "BotCrew"). The initializer calls the station's Init.
    template <class Record>
    using Initializer = std::function<void(GameObject& station, std::shared_ptr<Record> record)>;
    template <class Record>
    void RegisterInitializer(const std::string& path, Initializer<Record> initializer) {
        _initializers[path] = {std::type_index(typeid(Record)),
                               [initializer = std::move(initializer)](GameObject& station, std::shared_ptr<void> record) {
                                   initializer(station, std::static_pointer_cast<Record>(record));
                               }};
    }
    // Connects a new crew member to its health bar (both made under the same crew place) before
    // the member's Init: shared health values, the bar following the member, the bar hearing its death.
    using HealthBarWiring = std::function<void(GameObject& crewMember, GameObject& healthBar)>;
    void RegisterHealthBarWiring(HealthBarWiring wiring) { _healthBarWiring = std::move(wiring); }

private:
    // The slot object of a record, or none with an error naming the record and the slot.
    GameObject* SlotFor(const std::string& what, int slotID) const;
    // The crew place of a member, or none with an error naming the member and the place.
    GameObject* CrewPlaceFor(const BotCrewData& crewData) const;
    // Makes the template under parent and finds its component T; none (with an error) without it.
    template <class T>
    T* Build(const std::string& path, GameObject& parent, const char* componentName);
    // Makes the template under the record's slot and runs its registered initializer.
    template <class Record>
    GameObject* BuildWithInitializer(const std::string& path, const std::string& what,
                                     const std::shared_ptr<Record>& data);
    template <class Record>
    void RunInitializer(const std::string& path, GameObject& station, const std::shared_ptr<Record>& data);

    void CreateStoreData(int slotID);
    void CreateFactoryData(int slotID, const std::string& key, const std::string& itemType);
    void CreateHirePlatformData(int slotID);
    void CreateWeaponGeneratorData(int slotID);
    void CreateBattleTriggerData(int slotID);

    // slotRefused tells a slot that is full or does not exist from a missing template.
    UnlockPoint* InstantiateUnlockPoint(const std::shared_ptr<UnlockPointData>& data, bool* slotRefused = nullptr);
    void InstantiateStore(const std::shared_ptr<StoreData>& data);
    void InstantiateCrewHR(const std::shared_ptr<CrewHRData>& data);
    void InstantiateFactory(const std::shared_ptr<FactoryData>& data);
    BotCrewController* InstantiateCrew(const std::shared_ptr<BotCrewData>& crewData);
    WeaponGenerator* InstantiateWeaponGenerator(const std::shared_ptr<WeaponGeneratorData>& data);
    GameObject* InstantiateBattleTrigger(const std::shared_ptr<BattleTriggerData>& data);

    struct InitializerEntry {
        std::type_index record = std::type_index(typeid(void));
        std::function<void(GameObject&, std::shared_ptr<void>)> run;
    };

    SavedRecords& _records;
    const DesignerData& _designer;
    std::vector<Ref<GameObject>> _crewSpawnPoints;
    std::map<std::string, InitializerEntry> _initializers;  // by template path
    HealthBarWiring _healthBarWiring;
};

}  // namespace dw
