#pragma once

#include "game/player/IInput.h"
#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace dw {

class AttackController;
class DataManager;
class DeathController;
class EnemyRaftController;
class HealthController;
class WeaponController;

// An enemy crew member's brain. It defends its own raft: once its battle starts it picks the
// nearest living bot within reach (the player once no bot is left), walks toward it while it
// stays on its deck, and lets its attack component strike whatever comes into range. Knocked
// off its deck, it walks back to its place first. Like every crew member it only sets its
// Direction; the MovementController on the same object moves the body.
class EnemyCrewController : public Component, public IInput {
public:
    static constexpr double BattleStartWait = 2.0;    // s from the battle's start to its first choice
    static constexpr double ChooseInterval = 0.5;     // s between two choices
    static constexpr float BotReach = 10.0f;          // m, bots farther than this are not chased
    static constexpr float TargetStopDistance = 1.0f; // m, how near a chase gets
    static constexpr float SpawnStopDistance = 0.5f;  // m, how near the walk home gets
    static constexpr float MinSteerLength = 0.00001f; // m, nearer than this the way has no direction
    static constexpr double DeathDestroyDelay = 2.0;  // s from death to the body's removal
    static constexpr const char* DeckTag = "EnemyRaftSpace";

    std::shared_ptr<EnemyCrewData> data;        // the very record in its raft's crew list
    std::string deathParticle;                  // resource path of the death effect; empty for none
    Ref<GameObject> particleSpawnPoint;         // where the death effect is placed
    Ref<HealthController> healthController;
    Ref<DeathController> deathController;
    Ref<GameObject> battleCollider;             // what the crew strikes; on from the battle's start to death
    Ref<WeaponController> weaponController;
    Ref<AttackController> attackController;
    std::shared_ptr<DataManager> dataManager;   // the hired crew and the player
    Ref<EnemyRaftController> raft;              // told of this member's death when no director holds a raft

    // IInput
    glm::vec3 Direction() const override { return _direction; }
    void SetDirection(glm::vec3 direction) override;
    void ClearDirection() override;
    void StartListen() override;
    void StopListen() override;

    // Called once by the raft right after the member is made on its spawn point.
    void Init(std::shared_ptr<EnemyCrewData> record, GameObject& spawnPoint);
    // The raft has docked: strike, become a target, listen, and start choosing.
    void StartBattleSequence();
    // The player lost: stop fighting and walk home.
    void BackToSpawnPoint();
    // Connected to the member's death event.
    void OnDeath();

    // Steering moves as timed sequences for the member to run.
    Sequence MoveToPositionProgress(GameObject& target, float offset);
    Sequence MoveToSpawnPoint();

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    bool IsOnRaft() const { return _onRaft; }
    bool IsDead() const { return _isDead; }
    GameObject* SpawnPoint() const { return _spawnPoint.Get(); }

private:
    Sequence EnemyBattleProgress();
    // The bot to chase, the player once the crew is gone, or none this time.
    GameObject* ChooseTarget() const;
    bool HasAttackTarget() const;
    void Steer(glm::vec3 way);

    Ref<GameObject> _spawnPoint;  // this member's place on its raft
    glm::vec3 _direction{0.0f};
    bool _listenInput = false;
    bool _onRaft = false;         // inside its raft's deck volume
    bool _isDead = false;
};

}  // namespace dw
