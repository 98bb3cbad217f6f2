#pragma once

#include "game/start/BattleOutcome.h"
#include "platform/core/Component.h"
#include "platform/core/Current.h"
#include "platform/core/GameObject.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class Analytics;
class BotCrewController;
class DataManager;
class EnemyInfoHandler;
class EnemyRaftController;
class GridController;
class MeshRenderer;
class OwnerController;
class PublishingService;
class StackController;
struct BotCrewData;
struct StackItemData;

// The game scene's director: wakes first, loads or creates the saved state, rebuilds the raft
// from it, lays the floor gold, and saves whenever the game may be about to stop.
//
// It also runs the battles (GameManagerBattle.cpp): a raft picked on the battle map sails in,
// the crew lines up and fights, and each frame the battle is tested for a loss, then a win. A
// lost battle sends the raft away; a won one waits for the treasure to be collected and the
// player to be home, then sinks it. Either way the crew goes back to farming.
class GameManager : public Component {
public:
    // The current game's director: the last one to wake in it.
    static GameManager* Instance() { return Seat<GameManager>::Held(); }
    // Numeric id of the sea material's "_SurfaceNoise" texture property.
    static const int SurfaceNoiseProperty;

    static constexpr const char* EnemyRaftPath = "Raft/EnemyRaft";
    static constexpr double EnemyShipMoveDuration = 2.0;  // s, the raft sailing in
    static constexpr double WaitBeforeMove = 1.0;         // s from the battle's start to the raft setting sail
    static constexpr double WaitAfterMove = 2.0;          // s
    static constexpr double WaitBeforeFightStared = 0.2;  // s
    static constexpr double WaitBeforeBattle = 0.8;       // s from the pick to the battle's start
    static constexpr double DockedWait = 2.2;             // s from setting sail to the fight
    static constexpr double RunAwayDelay = 2.0;           // s a winning raft waits before it sails off
    static constexpr double RunAwayDuration = 5.0;        // s it takes to sail back
    static constexpr double EndWait = 3.0;                // s from the end of the fight to battleEndEvent
    static constexpr double FarmingWait = 1.0;            // s from battleEndEvent to the crew farming again
    static constexpr float LineUpStopDistance = 0.2f;     // m, how near a bot gets to its cell
    static constexpr double GateCloseTimeout = 8.0;       // s after a battle a member has to walk back aboard
    static constexpr float GateClearance = 0.8f;          // m from the gate a member must be for it to close
    static constexpr const char* OwnDeckTag = "RaftSpace";

    Ref<MeshRenderer> waterShader;              // the sea surface
    std::shared_ptr<DataManager> dataManager;
    Ref<StackController> groundStack;           // gold coins lying on the raft floor
    std::vector<Ref<GameObject>> crewSpawnPoints;  // one per possible crew member, by botSpawnID
    std::vector<Ref<GameObject>> slots;            // building slots of the raft, by slot ID
    glm::vec2 waterOffsetValue{0.0f};           // texture distance the sea scrolls in a battle
    Analytics* analytics = nullptr;
    PublishingService* publishing = nullptr;
    float autosaveInterval = 30.0f;             // s of game time between two autosaves

    static constexpr double SaveRetryDelay = 2.0;  // s of game time before a failed save is tried again

    // Battles.
    Ref<GridController> battleGrid;             // the line-up's cells
    Ref<GameObject> battleStackPoint;           // origin and facing of the line-up
    Ref<GameObject> enemyRaftParkPoint;         // where the enemy raft docks
    Ref<GameObject> enemyRaftSpawnPoint;        // where it appears, and sails back to after a lost battle
    Ref<GameObject> boatLeftCollider;           // the raft's side toward the enemy; off while they are docked
    Ref<OwnerController> owner;                 // the player
    std::shared_ptr<GameEvent<>> battleStartedEvent;
    std::shared_ptr<GameEvent<>> battleEndEvent;
    Ref<GameObject> battleSequenceCamera;       // the approach camera, on until the raft has docked
    bool isTargetSelected = false;              // a raft is picked and the end of its battle not begun
    std::shared_ptr<BoolVariable> isBattleMode; // from the battle's start until its end is announced

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Saves the whole game state at once; false when the store refused it (the data store's
    // SaveFailure() says why, and the next autosave tries again). A commit in the background is
    // reported a few frames later; until then this answers for the last one known.
    bool Save();
    // For the settings button: shows the publishing service's settings screen.
    void ButtonSettings();

    float WaterOffsetDuration() const { return _waterOffsetDuration; }

    // The map marker's handler: the battle against that marker's raft.
    void ButtonStartBattle(EnemyInfoHandler& enemyInfo);
    // The enemy raft of the battle running now, or none.
    EnemyRaftController* EnemyRaft() const { return _enemyRaft.Get(); }
    bool IsBattleRunning() const { return IsSequenceRunning(_battleProgress); }
    // How the last battle of this run ended; none before the first.
    const std::optional<BattleOutcome>& LastBattle() const { return _lastBattle; }
    // The player lost: the enemies go home, their raft sails off, the bots walk home.
    void EnemyRaftRunProgress();

private:
    Sequence BattleProgress(int raftIndex);
    Sequence CrewBattlePositionProgress(Ref<BotCrewController> bot, int cell);
    Sequence EnemyRaftSinkProgress();
    Sequence StopBattle();
    Sequence CloseTheGateProgress();
    bool IsAboard(const GameObject& member) const;
    bool IsLost() const;
    // "battle_end" once per battle.
    void SendBattleEnd(bool isWin);
    void AbandonBattle();
    bool IsWon() const;
    void SendBackToSpawnPoints();
    void ScrollTheSea();
    // Gold left on a beaten raft's deck (the game ended before it was collected) is the
    // player's: it goes to the floor gold.
    void ClaimBeatenTreasure();
    // Hands the floor gold, a beaten raft's treasure included, to the ground stack.
    void LayOutFloorGold();
    void WashTreasureAboard(EnemyRaftController& raft);
    // For the length of a save, the coins still on a beaten raft's deck are floor gold: the
    // save then holds them once, whatever happens to the raft (or its chapter) next.
    std::vector<std::shared_ptr<StackItemData>> LiftBeatenTreasure();
    void PutBackBeatenTreasure(std::vector<std::shared_ptr<StackItemData>> coins);

    float _waterOffsetDuration = 0;  // s, how long the sea scrolls by waterOffsetValue
    Ref<EnemyRaftController> _enemyRaft;
    SequenceHandle _battleProgress;
    std::vector<SequenceHandle> _lineUps;  // the members walking to their cells, run here
    bool _passAdsSequence = false;   // the interstitial after a won battle has closed
    bool _battleEndSent = true;      // this battle's "battle_end" has been sent
    std::vector<std::shared_ptr<BotCrewData>> _crewAtBattleStart;
    std::optional<BattleOutcome> _lastBattle;
    // lockWaitMs: how long another connection's lock may hold the save up; wait: the commit is
    // done before this returns, even when the store commits in the background.
    bool SaveWaiting(int lockWaitMs, bool wait);
    void CollectSave();  // reports a background commit that finished
    bool ReportSave(const std::string& failure);
    // Saves every autosaveInterval, and soon again while the last save failed.
    Sequence AutosaveProgress();

    std::string _reportedFailure;    // the save failure last logged, so a retry logs only news
    double _nextAutosave = 0;        // s of game time
    double _lastSaveAttempt = 0;     // s of game time
    Seat<GameManager>* _seat = nullptr;  // its game's, taken at the wake
};

}  // namespace dw
