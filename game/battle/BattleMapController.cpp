/*
 * Keeps the chapter's raft records, defeat flags and map markers in step. Awake claims the game's
 * one seat, then Start repairs the loaded chapter status, makes a marker on each spawn point and
 * lets SetEnemyInfos fill in the raft records. A defeat sets a flag; the last one moves the
 * chapter on and empties the records, so the same filling makes the next chapter's rafts. The
 * status belongs to the data manager, and _currentChapterIndex has to stay one below its chapter
 * number.
 */
#include "game/battle/BattleMapController.h"

#include "game/battle/EnemyInfoHandler.h"
#include "game/battle/EnemyRaftController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace dw {

void BattleMapController::Awake() {
    // One map a game: a second one in the same game goes.
    auto& seat = Current<Seat<BattleMapController>>::Get();
    if (seat.holder && seat.holder != this) {
        scene().Destroy(&gameObject());
        return;
    }
    seat.holder = this;
    _seat = &seat;
}

void BattleMapController::OnDestroy() {
    // Only the holder empties the seat, so a second map being destroyed leaves the first one in
    // place.
    if (_seat && _seat->holder == this) _seat->holder = nullptr;
}

void BattleMapController::Start() {
    // A map turned away in Awake has no seat, so it makes no markers and does not touch the
    // chapter status.
    if (!_seat || _seat->holder != this) return;
    if (!dataManager) {
        Log::Error("BattleMapController on \"{}\" has no data manager; the map stays empty", gameObject().name);
        return;
    }
    ChapterStatus& status = *dataManager->chapterStatus;
    // Repaired before anything reads it: the index below relies on a chapter number of at least 1,
    // and SetEnemyInfos on a list no longer than the map.
    RepairChapterStatus(status, enemyCrewPlaces, maxTreasure);
    _currentChapterIndex = status.chapterNumber - 1;

    for (size_t i = 0; i < enemyUnitSpawnPoints.size(); ++i) {
        GameObject* point = enemyUnitSpawnPoints[i].Get();
        if (!point) continue;
        GameObject* marker = scene().Instantiate(MarkerPath, point);
        auto* info = marker ? marker->GetComponentInChildren<EnemyInfoHandler>() : nullptr;
        if (!info) {
            Log::Error("The \"{}\" template makes no EnemyInfoHandler; marker {} is missing", MarkerPath, i);
            if (marker) scene().Destroy(marker);
            continue;
        }
        // The marker keeps its point's number, which can differ from its place in _dummyEnemies:
        // with point 1 missing, the second entry has index 2. Look markers up through Marker(),
        // not by position.
        info->index = static_cast<int>(i);
        info->dataManager = dataManager;
        _dummyEnemies.emplace_back(info);
    }
    SetEnemyInfos();
    SetMapActive(false);
}

EnemyInfoHandler* BattleMapController::Marker(int index) const {
    for (const auto& marker : _dummyEnemies) {
        if (marker && marker->index == index) return marker.Get();
    }
    return nullptr;
}

std::shared_ptr<EnemyRaftData> BattleMapController::RandomRaft() const {
    auto raft = std::make_shared<EnemyRaftData>();
    // The upper bound is left out for whole numbers, hence the + 1: limits of 2 and 4 give 2, 3 or
    // 4 enemies.
    const int count = Random::Range(minimumCrewCount, maximumCrewCount + 1);
    for (int i = 0; i < count; ++i) {
        auto crew = std::make_shared<EnemyCrewData>();
        crew->weapon = randomizedCrewDataExample.weapon;
        raft->crewData.push_back(std::move(crew));
    }
    // The treasure grows with the crew: 3 enemies at 5 coins each make 15 separate gold items.
    for (int i = 0; i < count * goldAmountPerCrewMember; ++i) {
        auto coin = std::make_shared<StackItemData>();
        coin->type = "Gold";
        raft->treasure.itemData.push_back(std::move(coin));
    }
    return raft;
}

void BattleMapController::SetEnemyInfos() {
    if (!dataManager) return;
    ChapterStatus& status = *dataManager->chapterStatus;
    // Runs over a copy of the list, so a change to _dummyEnemies during the refresh cannot upset
    // the loop.
    for (const auto& ref : std::vector<Ref<EnemyInfoHandler>>(_dummyEnemies)) {
        EnemyInfoHandler* marker = ref.Get();
        if (!marker) continue;
        // Records are only added at the end, so saved rafts are kept, and the list's size is the
        // index of the raft being made. With one record present, marker 2 causes rafts 1 and 2 to
        // be made.
        while (status.enemyRaftData.size() < static_cast<size_t>(marker->index) + 1) {
            if (lateRaft) {
                // An empty answer is not an error: the raft then comes from the chapter's design,
                // or at random past the last designed chapter.
                if (auto raft = lateRaft(status.chapterNumber, static_cast<int>(status.enemyRaftData.size()))) {
                    status.enemyRaftData.push_back(std::move(raft));
                    continue;
                }
            }
            const bool designed = _currentChapterIndex >= 0 && _currentChapterIndex < static_cast<int>(chapterInfos.size());
            status.enemyRaftData.push_back(
                designed ? chapterInfos[static_cast<size_t>(_currentChapterIndex)].GetEnemyData(
                               static_cast<int>(status.enemyRaftData.size()))
                         : RandomRaft());
        }
        marker->SetInfo();
    }
}

void BattleMapController::SetShipAsDefeated(const EnemyRaftController& raft) {
    if (!dataManager) return;
    ChapterStatus& status = *dataManager->chapterStatus;
    // The index goes straight into the flags below, so one outside the list is refused before
    // anything changes.
    if (raft.index < 0 || raft.index >= static_cast<int>(status.enemyDefeatStatuses.size())) {
        Log::Error("Enemy raft {} is not on the map; its defeat is not recorded", raft.index);
        return;
    }
    status.enemyDefeatStatuses[static_cast<size_t>(raft.index)] = true;

    const bool chapterDone = std::all_of(status.enemyDefeatStatuses.begin(), status.enemyDefeatStatuses.end(),
                                         [](bool beaten) { return beaten; });
    if (chapterDone) {
        status.chapterNumber += 1;
        _currentChapterIndex = status.chapterNumber - 1;
        // Without this SetEnemyInfos would find enough records and keep the beaten rafts. After
        // chapter 3 the number is 4, the index 3, and the list is refilled from nothing.
        status.enemyRaftData.clear();
        status.enemyDefeatStatuses.assign(ChapterInfo::MaxEnemyInfoCount, false);
        // The status already holds together at this point: Start fills an empty raft list, so a
        // game loaded from this save gets its new rafts then.
        if (GameManager::Instance()) GameManager::Instance()->Save();
    }
    SetEnemyInfos();
    if (GameManager::Instance()) GameManager::Instance()->Save();
}

void BattleMapController::SetMapActive(bool isActive) {
    // A map opened again before the last close's hiding came must not lose its markers to it.
    for (TweenHandle& hide : _pendingHides) hide.Kill();
    _pendingHides.clear();
    TweenManager& tweens = scene().Tweens();
    for (const auto& ref : enemyUnitSpawnPoints) {
        Ref<GameObject> point = ref;
        if (!point) continue;
        // Showing takes effect at once, while hiding goes through a delayed call for each point.
        if (isActive) {
            point->SetActive(true);
            continue;
        }
        // The call holds a Ref, so a point destroyed during the delay is skipped. It runs on
        // unscaled time, so slowed or paused game time does not hold it back.
        _pendingHides.push_back(tweens.DelayedCall(
            static_cast<float>(HideDelay),
            [point] {
                if (GameObject* shown = point.Get()) shown->SetActive(false);
            },
            true));
    }
}

// The order of the repairs matters. Flags and rafts are brought to size first because the last
// loop uses a raft's index on the flags, and missing rafts are replaced before their contents are
// read.
void BattleMapController::RepairChapterStatus(ChapterStatus& status, int crewPlaces, int maxTreasure) {
    if (status.chapterNumber < 1) {
        Log::Error("Saved chapter number {} is below 1; starting from chapter 1", status.chapterNumber);
        status.chapterNumber = 1;
    }
    const auto places = static_cast<size_t>(ChapterInfo::MaxEnemyInfoCount);
    if (status.enemyDefeatStatuses.size() != places) {
        Log::Warn("Saved chapter has {} defeat flags; the map has {} rafts", status.enemyDefeatStatuses.size(), places);
        // Flags already there keep their values: a list of 3 gains two unbeaten rafts, and a
        // longer one loses its tail.
        status.enemyDefeatStatuses.resize(places, false);
    }
    if (status.enemyRaftData.size() > places) {
        Log::Warn("Saved chapter has {} rafts; the map shows the first {}", status.enemyRaftData.size(), places);
        status.enemyRaftData.resize(places);
    }
    for (auto& raft : status.enemyRaftData) {
        if (!raft) raft = std::make_shared<EnemyRaftData>();
        // Missing entries go before the count is checked, so they do not push real enemies off the
        // deck.
        std::erase(raft->crewData, nullptr);
        if (raft->crewData.size() > static_cast<size_t>(crewPlaces)) {
            Log::Warn("A saved raft has {} enemies; its deck holds {}", raft->crewData.size(), crewPlaces);
            raft->crewData.resize(static_cast<size_t>(crewPlaces));
        }
        for (auto& crew : raft->crewData) {
            const auto weapon = static_cast<int>(crew->weapon.type);
            // A weapon number outside the known kinds disarms the enemy but keeps it in the crew.
            if (weapon < 0 || weapon > static_cast<int>(WeaponType::SwordShieldHelmet)) crew->weapon.type = WeaponType::None;
        }
        // Only gold can be collected from the pile: anything else would keep the raft afloat for ever.
        std::erase_if(raft->treasure.itemData, [](const auto& item) { return !item || item->type != "Gold"; });
        // Counted after the other items are gone, so only gold uses up the limit: 1200 coins
        // become 1000 at the default.
        if (raft->treasure.itemData.size() > static_cast<size_t>(maxTreasure)) {
            raft->treasure.itemData.resize(static_cast<size_t>(maxTreasure));
        }
    }
    // A raft beaten with all its crew gone has no one left to fight: a saved raft that lost its
    // crew and its flag (a hand edit) would otherwise be an empty battle nobody can win or lose.
    for (size_t i = 0; i < status.enemyRaftData.size(); ++i) {
        if (status.enemyRaftData[i]->crewData.empty() && !status.enemyDefeatStatuses[i]) {
            status.enemyRaftData[i]->crewData.push_back(std::make_shared<EnemyCrewData>());
        }
    }
}

}  // namespace dw
