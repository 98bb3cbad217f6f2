#pragma once

#include "game/start/SaveData.h"
#include "game/start/StationUpgradeData.h"
#include "game/start/UnlockPointHolder.h"
#include "platform/core/Ref.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/observable/ObservableList.h"
#include "platform/observable/Variable.h"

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

// The data store: every piece of raft-game state that outlives a run. Live components hold
// these very records and variables and keep them up to date, so a save writes them as they
// stand. Small values are integers under their own keys; each record tree is one JSON text.
//
// It is also the world builder: what stands in the raft's slots and crew places is never kept
// in the scene but built from these records, at start-up and whenever something is bought or
// hired (DataManagerWorld.cpp). Slots come from the director (GameManager::Instance()->slots).
class DataManager {
public:
    static constexpr const char* LoginKey = "login";  // present once this device has a game
    static constexpr const char* SoundKey = "sound";
    static constexpr const char* MusicKey = "music";
    static constexpr const char* VibrationKey = "vibration";
    static constexpr const char* PlayerLevelKey = "playerLevel";
    static constexpr const char* ClientLevelKey = "clientLevel";
    static constexpr const char* OnBoardingKey = "onboarding";
    static constexpr const char* DidUseTrashBinKey = "didUseTrashBin";
    static constexpr const char* PlayerGoldAmountKey = "playerGoldAmount";
    static constexpr const char* ChapterStatusKey = "ChapterStatus";
    static constexpr const char* GroundGoldStackKey = "groundGoldStack";
    static constexpr const char* PlayerCrewDataKey = "playerCrewData";
    static constexpr const char* UnlockPointDataKey = "unlockPointData";
    static constexpr const char* StoreDataKey = "storeData";
    static constexpr const char* FactoryDataKey = "factoryData";
    static constexpr const char* HireDataKey = "hireData";
    static constexpr const char* CrewDataKey = "crewData";
    static constexpr const char* WeaponGeneratorKey = "weaponGenerator";
    static constexpr const char* BattleTriggerKey = "battleTrigger";
    // Written only once a station has an upgrade: saves of the opening stay as they were.
    static constexpr const char* StationUpgradeKey = "stationUpgrades";

    static constexpr int InitialGroundGold = 10;   // coins on the raft floor at first start
    static constexpr int InitialEnemyPlaces = 5;   // enemy places on the first chapter's map

    explicit DataManager(PrefsStore& prefs);

    // Loads the saved state, or creates the first-run state on a new device, then builds
    // the world from it. Throws PrefsError when a damaged text cannot be kept aside (the load
    // stops rather than lose it).
    void Init(const std::vector<Ref<GameObject>>& crewSpawnPoints);
    void LoadFromPrefs();
    // Puts back the first start's floor coins that a save before the first station lacks;
    // the director calls it before it fills the floor.
    void RefillFirstCoins();
    // Writes every key and flushes the store, waiting at most lockWaitMs for another
    // connection's lock. Throws PrefsError when the flush fails; the failure stays in
    // SaveFailure() until a save succeeds. With commitInBackground and no wait, the records are
    // written to text now (this frame's state) and the store's writer thread commits them; the
    // outcome arrives through CollectSave().
    void SaveToPrefs(int lockWaitMs = PrefsStore::PlayLockWaitMs, bool wait = false);
    // The outcome of background commits finished since the last call (nullopt: none did; else
    // the failure, "" for success), also kept in SaveFailure().
    std::optional<std::string> CollectSave();
    // Why the last save failed; empty once a save has succeeded (or before any).
    const std::string& SaveFailure() const { return _saveFailure; }
    // The window commits on the store's writer thread, so a save's sync never lands in a frame;
    // sim, and tests that read the file right after a save, leave it off.
    bool commitInBackground = false;
    // Keys whose saved value could not be read at this load and now stand fresh.
    bool WasDamagedAtLoad(const std::string& key) const;
    void SetInitialData();

    const std::vector<Ref<GameObject>>& CrewSpawnPoints() const { return _crewSpawnPoints; }
    PrefsStore& Prefs() const { return _prefs; }

    // World builder. A record whose slot or crew place does not exist, or whose template is
    // missing, is logged and left unbuilt but stays in its list: nothing the player paid for is
    // lost, and the next start builds it once the raft or the content has it.

    // The station a bought unlock point stands for: its record, then its object in the slot.
    void CreateData(const std::string& unlockItemKey, int slotID);
    // Offers one definition: its record itself joins the unlock point list. None when the list
    // already has a point for that slot, or when the slot is taken (the record leaves again).
    UnlockPoint* CreateUnlockPoint(UnlockPointObject& dataObject);
    // A newly hired member at the next crew place; none until its component has taken the record.
    BotCrewController* CreateCrewData();
    // A station record (store, factory, hiring platform, generator, battle trigger) names the slot.
    bool SlotHasStation(int slotID) const;
    // The raft has this slot (true when no director holds the slots to tell).
    bool HasSlot(int slotID) const;
    int GetMaxCrewNumber() const { return static_cast<int>(_crewSpawnPoints.size()); }
    // The crew place of that index, or none.
    GameObject* GetCrewSpawnPoint(int index) const;

    // How the builder hands a record to the component of a template it has just made, for the
    // stations whose components content code knows and this store does not ("CrewHR",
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

    // Shared variables: the content hands these same instances to other components.
    std::shared_ptr<BoolVariable> sound = MakeVariable<bool>("sound", true);
    std::shared_ptr<BoolVariable> music = MakeVariable<bool>("music", true);
    std::shared_ptr<BoolVariable> vibration = MakeVariable<bool>("vibration", true);
    std::shared_ptr<IntVariable> playerLevel = MakeVariable<int>("playerLevel", 0);  // tutorial step
    std::shared_ptr<IntVariable> clientLevel = MakeVariable<int>("clientLevel", 0);  // order level
    std::shared_ptr<IntVariable> playerGoldAmount = MakeVariable<int>("playerGoldAmount", 0);  // coins
    bool onBoarding = true;        // until the tutorial offers the battle trigger
    bool didUsedTrashBin = false;  // the player has once dismissed the trash bin's warning

    std::shared_ptr<StackData> groundGoldStack = std::make_shared<StackData>();
    // Not saved as items: coins flying to the player (the player's gold pile) count into the
    // saved gold, so a save while they fly keeps them once.
    std::shared_ptr<StackData> playerGoldInFlight = std::make_shared<StackData>();
    std::shared_ptr<ChapterStatus> chapterStatus = std::make_shared<ChapterStatus>();
    std::shared_ptr<CrewData> playerCrewData = std::make_shared<CrewData>();
    std::shared_ptr<UnlockPointContainer> unlockPoint = std::make_shared<UnlockPointContainer>();
    std::shared_ptr<StoreContainer> store = std::make_shared<StoreContainer>();
    std::shared_ptr<FactoryContainer> factory = std::make_shared<FactoryContainer>();
    std::shared_ptr<HRContainer> hr = std::make_shared<HRContainer>();
    std::shared_ptr<CrewContainer> crew = std::make_shared<CrewContainer>();
    std::shared_ptr<WeaponGeneratorContainer> weaponGenerator =
        std::make_shared<WeaponGeneratorContainer>();
    std::shared_ptr<BattleTriggerContainer> battleTrigger = std::make_shared<BattleTriggerContainer>();
    std::shared_ptr<StationUpgradeContainer> stationUpgrade = std::make_shared<StationUpgradeContainer>();

    // What a new recruit comes armed with: the hiring platform's upgrades raise it. Not saved.
    WeaponType recruitWeapon = WeaponType::None;

    // Designer data, not saved.
    UnlockPointHolder unlockPointHolder;  // the unlock point definitions the tutorial offers
    std::shared_ptr<ObservableList<int>> weaponGeneratorUpgradeCost =
        std::make_shared<ObservableList<int>>();  // gold per weapon generator level

private:
    template <class T>
    std::shared_ptr<T> LoadRecord(const char* key);
    // An integer key clamped into [min, max] (absent reads as 0), the stored value kept aside when out.
    int LoadLimitedInt(const char* key, int min, int max);
    void KeepClamped(const char* key, const std::string& stored, const std::vector<std::string>& clamps);
    int LoadInt(const char* key, int defaultValue);
    void KeepAside(const char* key, const std::string& text, const std::string& reason);
    template <class T>
    void SaveRecord(const char* key, const std::shared_ptr<T>& record);

    // World builder (DataManagerWorld.cpp).
    void BuildWorld();
    // Unlock point records that can never be built (a slot another point or a station holds)
    // are kept aside: left in the list they would hold the tutorial for good. A point outside
    // the raft stays saved; the tutorial's waits pass it by.
    void SetAsideUnbuildablePoints();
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

    PrefsStore& _prefs;
    std::string _saveFailure;
    std::vector<std::string> _damagedAtLoad;  // keys
    std::vector<Ref<GameObject>> _crewSpawnPoints;
    std::map<std::string, InitializerEntry> _initializers;  // by template path
    HealthBarWiring _healthBarWiring;
};

}  // namespace dw
