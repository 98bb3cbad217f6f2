#pragma once

#include "game/start/SaveData.h"
#include "game/start/StationUpgradeData.h"
#include "platform/observable/Variable.h"

#include <memory>

namespace dw {

// What a save holds of the raft game, and the keys it is saved under. Live components hold
// these very records and variables and keep them up to date, so a save writes them as they
// stand. Small values are integers under their own keys; each record tree is one JSON text.
struct SavedRecords {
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

    // The records of a first start on a new device.
    void SetFirstStart();
    // Puts back the first start's floor coins that a save before the first station lacks;
    // the director calls it before it fills the floor.
    void RefillFirstCoins();
    // A station record (store, factory, hiring platform, generator, battle trigger) names the slot.
    bool SlotHasStation(int slotID) const;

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
};

}  // namespace dw
