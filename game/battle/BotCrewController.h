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
class CrewController;
class DataManager;
class GameObject;
class StoreController;

// A hired crew member's brain. Outside battles it farms on its own: it looks at a random
// store's first client, walks to a factory that makes one of the ordered goods, waits there
// until its bag is full and walks back to the store, which takes what it wants. It never moves
// its body: it only sets its Direction, which the MovementController on the same object follows.
class BotCrewController : public Component, public IInput {
public:
    static constexpr float StopDistance = 0.2f;       // m, how near a farming walk must get
    static constexpr float MinSteerLength = 0.00001f;  // m, nearer than this the way has no direction
    static constexpr double DeathDestroyDelay = 2.0;  // s from death to the body's removal
    static constexpr double BattleChooseInterval = 1.0;  // s between two choices of enemy
    static constexpr float BattleStopDistance = 1.0f;    // m, how near a chase gets

    std::shared_ptr<BotCrewData> data;          // the very record in the data store's crew list
    Ref<CrewController> crew;                   // weapon, bag and death flag of this member
    Ref<AttackController> attackController;     // only its AttackMode is read here
    std::shared_ptr<DataManager> dataManager;
    Ref<GameObject> battleCollider;             // on only while the member fights
    Ref<GameObject> particleSpawnPoint;         // where the death effect is placed
    std::string particleTemplate;               // resource path of the death effect; empty for none

    // IInput
    glm::vec3 Direction() const override { return _direction; }
    void SetDirection(glm::vec3 direction) override;
    void ClearDirection() override;
    void StartListen() override;
    void StopListen() override;

    // Called once by the world builder right after the member is made.
    void Init(std::shared_ptr<BotCrewData> record);
    // Back to farming: the battle collider off, every sequence of this member stopped, the loop started.
    void StartFarming();
    // The battle collider on and the battle loop started: once a second the nearest living enemy
    // of the director's raft is chased until near, or until a strike begins.
    void StartBattleProgress();
    // Walks home to its crew place; other sequences are left to the caller.
    void BackToSpawnPoint();
    // Connected to the member's death event.
    void OnDeath();

    // Steering moves, for the caller to run or wait on. A move aiming at a point may be run by
    // another owner (the hiring platform, the battle director) and ends quietly once this
    // member is gone; a move after an object ends when the object is gone or a strike begins.
    Sequence MoveToPositionProgress(glm::vec3 target, float offset);
    Sequence MoveToTarget(GameObject& target, float offset);

    bool IsFarming() const { return IsSequenceRunning(_farmProgress); }

private:
    static Sequence SteerToPosition(Ref<BotCrewController> bot, glm::vec3 target, float offset);
    static Sequence SteerToObject(Ref<BotCrewController> bot, Ref<GameObject> target, float offset);
    // One steering step towards target; returns the flat distance measured before it.
    float SteerStep(glm::vec3 target);
    bool IsStriking() const;

    Sequence FarmProgress();
    Sequence BattleProgress();
    GameObject* NearestEnemy() const;
    // This cycle's store and ordered product; false when no store has a first client with an order.
    bool ChooseOrder(Ref<StoreController>& store, Product& product) const;

    bool _listenInput = false;
    glm::vec3 _direction{0.0f};
    SequenceHandle _farmProgress;
};

}  // namespace dw
