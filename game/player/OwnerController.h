#pragma once

#include "game/player/IInput.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dw {

class Animator;
class AttackController;
class CrewController;
class DataManager;
class FloatingJoystick;
class StackController;
class StackItem;

// The player character: steered by the joystick, holds the gold counter, dies and respawns.
// Gold is a counter, not items: coins fly onto goldStack and are counted as they land.
class OwnerController : public Component, public IInput {
public:
    OwnerController();

    std::shared_ptr<IntVariable> gold;          // the counter; the data store's playerGoldAmount
    Ref<StackController> goldStack;             // received coins fly here; saved as gold while they fly
    Ref<Animator> animator;                     // "dead" shows the death pose
    std::shared_ptr<GameEvent<>> firstTimeClickEvent;
    std::shared_ptr<DataManager> dataManager;
    Ref<CrewController> crewController;
    Ref<AttackController> attackController;
    Ref<GameObject> spawnPosition;              // where the character appears, at start and after death
    IntReference baseHealth{100};               // full health
    IntReference health{100};                   // current health; linked to the player-health variable
    FloatReference respawnDelay{3.0f};          // s from death to respawn
    Event<> OnRespawn;
    bool IsOnRaft = false;                      // inside a trigger tagged "RaftSpace"

    // IInput
    glm::vec3 Direction() const override { return _direction; }
    void SetDirection(glm::vec3 direction) override;
    void ClearDirection() override;
    void StartListen() override;
    void StopListen() override;

    // One coin made from the counter (which drops at once), or none at 0.
    StackItem* TakeGold();
    // Sends a coin flying to the player; it counts when it lands.
    void AddGold(StackItem* item);
    // Connected to goldStack's onAddItem.
    void OnGoldAdded(StackItem* item);
    // Connected to the character's death event.
    void OnDeath();
    void Respawn();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

private:
    void CountCoin();
    void Spawn();
    Sequence RespawnProgress(float delay);  // s

    glm::vec3 _direction{0.0f};
    Ref<FloatingJoystick> _joystick;
    bool _isFirstTimeClick = false;  // the first press of this run has been seen
    bool _listenInput = false;       // false until the first spawn, and while dead
};

}  // namespace dw
