#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class Collider;
class DataManager;
class EnemyCrewController;
class StackController;

// The opponent of one battle. It works on the chapter's saved raft record itself: an enemy that
// dies leaves the record for good and gold taken from the treasure leaves the treasure record,
// so a lost battle leaves only the survivors for the next attempt. The treasure pile stays shut
// until the last enemy is dead.
class EnemyRaftController : public Component {
public:
    static constexpr const char* EnemyCrewPath = "EnemyCrew";
    static constexpr const char* HealthBarPath = "HealthBar";

    int index = 0;                              // place on the battle map and in the chapter's raft list
    std::shared_ptr<EnemyRaftData> data;        // the chapter status's own record
    std::vector<Ref<GameObject>> crewSpawnPoints;  // enemy i stands on point i
    Ref<StackController> treasureStack;         // the gold pile on the deck
    Ref<Collider> treasureCollider;             // the pile's pick-up volume; off until the crew is dead
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<GameEvent<>> sinkEvent;     // the raft starts sinking
    std::shared_ptr<GameEvent<>> wholeCrewDied; // the last enemy died
    Ref<GameObject> smokeParticle;              // shown while the raft sinks
    float sinkDuration = 3.0f;                  // s of the tilt and the fall
    float sinkDepth = 15.0f;                    // m the raft falls before it is gone
    // Connects a new enemy to its floating bar (made at the top of the scene) before either starts.
    std::function<void(GameObject& enemy, GameObject& bar)> healthBarWiring;

    // Called once by the battle director right after it made the raft.
    void Init(std::shared_ptr<EnemyRaftData> record);
    // A dying enemy reports here; the last one opens the treasure and beats the raft.
    void OnEnemyCrewDied(const std::shared_ptr<EnemyCrewData>& crewData);
    // The raft has docked: every enemy starts fighting, in list order.
    void StartBattle();
    // The player lost: every enemy walks home.
    void StopBattle();
    // A beaten raft with its treasure taken tilts and falls, then is gone.
    void SinkTheShip();
    // The battle map opened: a sinking raft is gone at once.
    void MapOpened();

    bool IsSinking() const { return _isSinking; }
    std::vector<EnemyCrewController*> Crew() const;

    void OnValidate(std::vector<std::string>& errors) const override;

private:
    bool _isSinking = false;
};

}  // namespace dw
