/*
 * Merges joystick and key input each frame into one direction, which is read through IInput. Gold
 * moves between a counter and coin objects: TakeGold lowers the counter and makes a coin, AddGold
 * sends one onto goldStack, and OnGoldAdded counts and destroys it when it lands. OnDeath shuts
 * the input and starts a timed Respawn, which refills health and opens the input again through
 * Spawn. The flag _listenInput is the gate shared by these paths.
 */
#include "game/player/OwnerController.h"

#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/start/SaveLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

#include <spdlog/fmt/fmt.h>

#include <glm/geometric.hpp>

namespace dw {

OwnerController::OwnerController() { SetTicks(TickUpdate); }

void OwnerController::Start() {
    _joystick = scene().FindComponent<FloatingJoystick>();
    if (CrewController* crew = crewController.Get()) {
        if (dataManager) {
            crew->Init(dataManager->playerCrewData, true);
        } else {
            Log::Error("Player \"{}\" has no dataManager; its carried items will not be saved", gameObject().name);
            crew->Init(std::make_shared<CrewData>(), true);
        }
    } else {
        Log::Error("Player \"{}\" has no crewController; it cannot carry, fight or die", gameObject().name);
    }
    // The pile's record is the data store's, so coins still flying to the player are saved as gold.
    if (StackController* coins = goldStack.Get()) {
        // Without a dataManager the pile gets a new record of its own; passing null would make
        // Init log an error first.
        coins->Init(dataManager ? dataManager->playerGoldInFlight : std::make_shared<StackData>());
    }
    // Opens the input for the first time; until here SetDirection drops everything.
    Spawn();
}

void OwnerController::Update() {
    // The joystick and the keys (or a gamepad stick) steer together, never past full tilt.
    const InputState& hands = scene().Input();
    const glm::vec2 stick = _joystick ? _joystick->Direction() : glm::vec2(0.0f);
    glm::vec3 direction{stick.x + hands.moveKeys.x, 0.0f, stick.y + hands.moveKeys.y};
    // Only vectors longer than 1 are shortened, so a half-tilted stick stays at half: stick (1, 0)
    // plus keys (0, 1) has length 1.41 and becomes about (0.71, 0.71).
    if (glm::dot(direction, direction) > 1.0f) direction = glm::normalize(direction);
    SetDirection(direction);

    if (hands.pointerDown && !_isFirstTimeClick) {
        // Set before the event is raised, so it is raised once however long the pointer is held.
        _isFirstTimeClick = true;
        if (firstTimeClickEvent) firstTimeClickEvent->Raise();
    }
}

void OwnerController::SetDirection(glm::vec3 direction) {
    // A refused call leaves the old direction in place, which is why StopListen and OnDeath clear
    // it themselves.
    if (!_listenInput) return;
    if (const CrewController* crew = crewController.Get(); crew && crew->IsDeath) return;
    _direction = direction;
}

void OwnerController::ClearDirection() { _direction = glm::vec3(0.0f); }

void OwnerController::StartListen() { _listenInput = true; }

void OwnerController::StopListen() {
    ClearDirection();
    _listenInput = false;
}

StackItem* OwnerController::TakeGold() {
    if (!gold || gold->Value() <= 0) return nullptr;
    GameObject* coin = scene().Instantiate("Gold", &gameObject());
    StackItem* item = coin ? coin->GetComponent<StackItem>() : nullptr;
    if (!item) {
        Log::Error("Player \"{}\": the \"Gold\" template makes no item; no coin was paid", gameObject().name);
        if (coin) scene().Destroy(coin);
        return nullptr;
    }
    // Charged only once the coin exists, so the failures above leave the counter as it was.
    gold->SetValue(gold->Value() - 1);
    auto record = std::make_shared<StackItemData>();
    record->type = "Gold";
    record->received = false;
    record->collectableFromGround = false;
    item->data = std::move(record);
    return item;
}

void OwnerController::AddGold(StackItem* item) {
    if (!item) return;
    StackController* coins = goldStack.Get();
    // A refusal means the stack is full or the coin has no record. On success nothing is counted
    // yet; that waits for OnGoldAdded.
    if (coins && coins->AddItem(item)) return;
    // The coin has already left its giver: rather than lose it, count it now.
    Log::Error("Player \"{}\": the gold stack refused a coin; it is counted at once", gameObject().name);
    CountCoin();
    item->gameObject().SetActive(false);
    scene().Destroy(&item->gameObject());
}

// The counter stops at MaxGold rather than wrap to a debt.
void OwnerController::CountCoin() {
    // At MaxGold nothing is added, but the callers still destroy the coin.
    if (gold && gold->Value() < MaxGold) gold->SetValue(gold->Value() + 1);
}

void OwnerController::OnGoldAdded(StackItem* item) {
    if (!item) return;
    CountCoin();
    // Counting and removal happen in one call, so the coin moves from the pile's record to the
    // counter: 41 gold and one coin landing become 42 and none. RemoveItem uses the item, so its
    // destruction comes last.
    if (StackController* coins = goldStack.Get()) coins->RemoveItem(item);
    item->gameObject().SetActive(false);
    scene().Destroy(&item->gameObject());
}

void OwnerController::OnDeath() {
    if (CrewController* crew = crewController.Get()) crew->IsDeath = true;
    ClearDirection();
    _listenInput = false;
    // One respawn per death, even when one is already on its way.
    StartSequence(RespawnProgress(respawnDelay.Value()));
}

// The delay is the value read at the moment of death; changing respawnDelay during the wait
// affects later deaths only.
Sequence OwnerController::RespawnProgress(float delay) {
    co_await Wait(delay);
    Respawn();
}

void OwnerController::Respawn() {
    // SetDirection also refuses input while this flag is up, so opening the gate in Spawn would
    // not be enough.
    if (CrewController* crew = crewController.Get()) crew->IsDeath = false;
    if (health.IsLinked()) {
        // A linked health is written through its variable, so the others that share the variable
        // see the refill; an unlinked one is replaced by a reference holding the full value.
        health.Linked()->SetValue(baseHealth.Value());
    } else {
        health = IntReference(baseHealth.Value());
    }
    if (Animator* pose = animator.Get()) pose->SetBool("dead", false);
    Spawn();
    OnRespawn.Raise();
}

void OwnerController::Spawn() {
    // Comes before the early return, so a player without a spawn point still gets control, right
    // where it is.
    _listenInput = true;
    const GameObject* spawn = spawnPosition.Get();
    if (!spawn) return;
    GameObject& self = gameObject();
    if (auto* body = self.GetComponent<Rigidbody>()) {
        body->MovePosition(spawn->Position());
    } else {
        self.SetPosition(spawn->Position());
    }
    self.SetRotation(spawn->Rotation());
}

void OwnerController::OnTriggerEnter(GameObject& other) {
    if (other.tag == "RaftSpace") IsOnRaft = true;
}

void OwnerController::OnTriggerExit(GameObject& other) {
    if (other.tag == "RaftSpace") IsOnRaft = false;
}

void OwnerController::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    if (!gold) errors.push_back(fmt::format("OwnerController on \"{}\": gold is not linked to the gold counter", name));
    if (!goldStack) errors.push_back(fmt::format("OwnerController on \"{}\": goldStack is not set", name));
    if (!crewController) errors.push_back(fmt::format("OwnerController on \"{}\": crewController is not set", name));
    if (!dataManager) errors.push_back(fmt::format("OwnerController on \"{}\": dataManager is not set", name));
}

}  // namespace dw
