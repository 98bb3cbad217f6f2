/*
 * Resets the saved game to its first-start state, tops up the floor coins of a save that has no
 * station yet, and tells whether a station record claims a slot. All three work on the shared
 * records in place, so components holding the same pointers see the changes.
 */
#include "game/start/SavedRecords.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace dw {

void SavedRecords::SetFirstStart() {
    vibration->SetValue(true);
    sound->SetValue(true);
    music->SetValue(true);

    playerLevel->SetValue(0);
    clientLevel->SetValue(0);
    playerGoldAmount->SetValue(0);
    playerGoldAmount->SetResetValue(0);

    onBoarding = true;
    didUsedTrashBin = false;

    // Unlike the other records, this one is replaced, not emptied: a holder of the old pointer
    // keeps the old crew data. Call this before handing the pointer out.
    playerCrewData = std::make_shared<CrewData>();

    groundGoldStack->itemData.clear();
    unlockPoint->list.clear();
    battleTrigger->list.clear();
    store->list.clear();
    factory->list.clear();
    hr->list.clear();
    crew->list.clear();
    weaponGenerator->list.clear();
    stationUpgrade->list.clear();

    chapterStatus->chapterNumber = 1;
    chapterStatus->isCompleted = false;
    chapterStatus->enemyRaftData.clear();
    // assign drops whatever was there, so the list ends with exactly five false entries.
    chapterStatus->enemyDefeatStatuses.assign(InitialEnemyPlaces, false);

    for (int i = 0; i < InitialGroundGold; ++i) {
        auto coin = std::make_shared<StackItemData>();
        coin->type = "Gold";
        coin->received = false;
        coin->collectableFromGround = false;
        groundGoldStack->itemData.push_back(coin);
    }
}

void SavedRecords::RefillFirstCoins() {
    // The first station is offered once the player holds the first start's floor coins. Before
    // any station there is no other gold to earn, so a save at that step with fewer (edited or
    // damaged) gets the missing coins back on the floor.
    if (playerLevel->Value() != 0) return;
    if (!store->list.empty() || !factory->list.empty() || !hr->list.empty() || !weaponGenerator->list.empty() ||
        !battleTrigger->list.empty()) {
        return;
    }
    const auto& floor = groundGoldStack->itemData;
    const long long onFloor = std::count_if(floor.begin(), floor.end(), [](const auto& item) { return item && item->type == "Gold"; });
    // Held gold and floor coins both count: with 3 held and 4 on the floor, 10 - 3 - 4 = 3 coins
    // are added. With 12 held the result is negative and nothing changes.
    const long long missing = InitialGroundGold - playerGoldAmount->Value() - onFloor;
    if (missing <= 0) return;
    Log::Warn("The save holds {} gold and {} floor coins before the first station; {} coins are put back on the floor",
              playerGoldAmount->Value(), onFloor, missing);
    for (long long i = 0; i < missing; ++i) {
        auto coin = std::make_shared<StackItemData>();
        coin->type = "Gold";
        groundGoldStack->itemData.push_back(std::move(coin));
    }
}

// Null records are skipped. Unlock points and crew do not count as stations here.
bool SavedRecords::SlotHasStation(int slotID) const {
    auto inSlot = [slotID](const auto& list) {
        return std::any_of(list.begin(), list.end(), [slotID](const auto& record) { return record && record->slotID == slotID; });
    };
    return inSlot(store->list) || inSlot(factory->list) || inSlot(hr->list) || inSlot(weaponGenerator->list) ||
           inSlot(battleTrigger->list);
}

}  // namespace dw
