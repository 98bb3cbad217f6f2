#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Ref.h"
#include "platform/observable/ObservableList.h"
#include "platform/observable/Variable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class GameObject;
class PrefsStore;

// The data store: every piece of raft-game state that outlives a run. Live components hold
// these very records and variables and keep them up to date, so a save writes them as they
// stand. Small values are integers under their own keys; each record tree is one JSON text.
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

    static constexpr int InitialGroundGold = 10;   // coins on the raft floor at first start
    static constexpr int InitialEnemyPlaces = 5;   // enemy places on the first chapter's map

    explicit DataManager(PrefsStore& prefs);

    // Loads the saved state, or creates the first-run state on a new device, then builds
    // the world from it through buildWorld. Throws PrefsError when a damaged text cannot be
    // kept aside (the load stops rather than lose it).
    void Init(const std::vector<Ref<GameObject>>& crewSpawnPoints);
    void LoadFromPrefs();
    // Writes every key and flushes the store. Throws PrefsError when the flush fails.
    void SaveToPrefs();
    void SetInitialData();

    const std::vector<Ref<GameObject>>& CrewSpawnPoints() const { return _crewSpawnPoints; }
    PrefsStore& Prefs() const { return _prefs; }

    // Creates the stations from the loaded records; run at the end of Init when set.
    std::function<void(DataManager&)> buildWorld;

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

    // Designer data, not saved.
    std::vector<std::shared_ptr<UnlockPointData>> unlockPointHolder;  // the unlock point definitions
    std::shared_ptr<ObservableList<int>> weaponGeneratorUpgradeCost =
        std::make_shared<ObservableList<int>>();  // gold per weapon generator level

private:
    template <class T>
    std::shared_ptr<T> LoadRecord(const char* key);
    template <class T>
    void SaveRecord(const char* key, const std::shared_ptr<T>& record);

    PrefsStore& _prefs;
    std::vector<Ref<GameObject>> _crewSpawnPoints;
};

}  // namespace dw
