#pragma once

#include "game/battle/ChapterInfo.h"
#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Current.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class DataManager;
class EnemyInfoHandler;
class EnemyRaftController;

// The battle map: five markers, one per enemy raft of the current chapter. Chapters come from
// the designer while there is one for the chapter number and are random after the last. When
// every raft of a chapter is beaten the chapter number goes up by one and the next five rafts
// are made. The markers are plain components, so a test or the headless runner picks a raft
// by pressing one.
class BattleMapController : public Component {
public:
    static constexpr const char* MarkerPath = "Raft/DummyRaft";
    static constexpr double HideDelay = 0.5;  // s of unscaled time before the markers go

    // The current game's map.
    static BattleMapController* Instance() { return Seat<BattleMapController>::Held(); }

    std::vector<Ref<GameObject>> enemyUnitSpawnPoints;  // the five marker places; marker i on point i
    std::vector<ChapterInfo> chapterInfos;              // entry k is chapter k + 1
    int minimumCrewCount = 1;                           // enemies of a random raft, both included
    int maximumCrewCount = 1;
    int goldAmountPerCrewMember = 1;                    // coins per enemy in a random treasure
    EnemyCrewData randomizedCrewDataExample;            // its weapon arms every random enemy
    int enemyCrewPlaces = 6;                            // places on the enemy raft: the most enemies a raft holds
    int maxTreasure = 1000;                             // coins a treasure pile holds
    std::shared_ptr<DataManager> dataManager;
    // Set once the opening is over: the raft for a marker of a chapter, or none to keep the
    // designed or plain random one.
    std::function<std::shared_ptr<EnemyRaftData>(int chapterNumber, int index)> lateRaft;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Gives every marker a raft record and refreshes them all (also when the crew grows).
    void SetEnemyInfos();
    // The last enemy of `raft` died: its flag is set, the chapter advances when it was the last
    // raft, and the game is saved.
    void SetShipAsDefeated(const EnemyRaftController& raft);
    // Shows the markers at once, or hides them after HideDelay.
    void SetMapActive(bool isActive);

    const std::vector<Ref<EnemyInfoHandler>>& Markers() const { return _dummyEnemies; }
    EnemyInfoHandler* Marker(int index) const;
    int CurrentChapterIndex() const { return _currentChapterIndex; }

    // A loaded chapter status that does not fit the map (a hand edit, an older save) is made to
    // fit: five defeat flags, at most five rafts, at most `crewPlaces` enemies a raft, known
    // weapons, gold-only treasure. What the player already beat stays beaten.
    static void RepairChapterStatus(ChapterStatus& status, int crewPlaces, int maxTreasure);

private:
    std::shared_ptr<EnemyRaftData> RandomRaft() const;

    int _currentChapterIndex = 0;
    std::vector<Ref<EnemyInfoHandler>> _dummyEnemies;
    std::vector<TweenHandle> _pendingHides;  // the markers' hiding after a close, still to come
    Seat<BattleMapController>* _seat = nullptr;  // its game's, when it took it at the wake
};

}  // namespace dw
