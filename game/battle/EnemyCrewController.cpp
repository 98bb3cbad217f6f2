/*
 * Drives an enemy fighter from the start of its battle to its death by setting a direction for
 * other code to read. Starting the battle sets the attack component going and runs an endless
 * sequence that waits, picks a target, walks toward it and goes home if the fighter is off its
 * deck. The deck flag kept by the triggers and the attack component's target cut a chase short,
 * while the death flag blocks further starts. Init comes first, since it supplies the record and
 * the spawn point that the walk home and the death report use.
 */
#include "game/battle/EnemyCrewController.h"

#include "game/battle/AttackController.h"
#include "game/battle/CrewMeshController.h"
#include "game/battle/EnemyRaftController.h"
#include "game/player/CrewController.h"
#include "game/player/WeaponController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/geometric.hpp>

#include <limits>

namespace dw {

void EnemyCrewController::SetDirection(glm::vec3 direction) {
    // Dropped unless listening is on, so a walk run before the battle's start would loop without
    // setting a direction. ClearDirection works either way.
    if (_listenInput) _direction = direction;
}

void EnemyCrewController::ClearDirection() { _direction = glm::vec3(0.0f); }

void EnemyCrewController::StartListen() { _listenInput = true; }

void EnemyCrewController::StopListen() {
    ClearDirection();
    _listenInput = false;
}

void EnemyCrewController::Init(std::shared_ptr<EnemyCrewData> record, GameObject& spawnPoint) {
    if (!record) {
        Log::Error("Enemy \"{}\": Init was given no record; it fights unarmed", gameObject().name);
        record = std::make_shared<EnemyCrewData>();
    }
    data = std::move(record);
    data->view = this;
    _spawnPoint = &spawnPoint;
    // The aliasing pointer names the weapon member but shares ownership of the whole record, so
    // the weapon's data cannot outlive the record it sits in.
    if (WeaponController* weapon = weaponController.Get()) {
        // The weapon lives inside the enemy's record, so the chapter status keeps it.
        weapon->Init(std::shared_ptr<WeaponData>(data, &data->weapon), "Sword", "EnemyShield", "EnemyHelmet");
    }
}

void EnemyCrewController::StartBattleSequence() {
    if (_isDead) return;
    if (AttackController* attack = attackController.Get()) attack->StartAttackProgress();
    if (GameObject* collider = battleCollider.Get()) collider->SetActive(true);
    // Made after the battle began, the enemy gathers its meshes for the hit flash now.
    if (auto* flash = gameObject().GetComponent<CrewMeshController>()) flash->OnBattleStart();
    // Must be on before the sequence steers, or SetDirection would discard its directions.
    _listenInput = true;
    StartSequence(EnemyBattleProgress());
}

void EnemyCrewController::BackToSpawnPoint() {
    if (AttackController* attack = attackController.Get()) attack->StopProgress();
    // Ends the battle loop before the walk home starts, so two sequences never steer at once.
    // Listening stays on because the walk also goes through SetDirection.
    StopAllSequences();
    if (_isDead) return;
    StartSequence(MoveToSpawnPoint());
}

void EnemyCrewController::OnDeath() {
    if (_isDead) return;  // a second death event from the same fall
    _isDead = true;
    if (!deathParticle.empty()) {
        if (GameObject* effect = scene().Instantiate(deathParticle)) {
            effect->SetActive(true);
            const GameObject* at = particleSpawnPoint.Get();
            effect->SetPosition(at ? at->Position() : gameObject().Position());
        }
    }
    if (GameObject* collider = battleCollider.Get()) collider->SetActive(false);
    // A walk stopped midway never reaches its own closing ClearDirection, so the direction is
    // zeroed here.
    ClearDirection();
    _listenInput = false;
    StopAllSequences();
    // There is one enemy raft at a time: the director's, else the one that made this member.
    EnemyRaftController* owner = GameManager::Instance() ? GameManager::Instance()->EnemyRaft() : nullptr;
    if (!owner) owner = raft.Get();
    if (owner) {
        owner->OnEnemyCrewDied(data);
    } else {
        Log::Error("Enemy \"{}\" died with no enemy raft to tell", gameObject().name);
    }
    // The raft has been told by now; the body stays for another 2 s.
    scene().Destroy(&gameObject(), DeathDestroyDelay);
}

// --- choosing ---

GameObject* EnemyCrewController::ChooseTarget() const {
    if (!dataManager) return nullptr;
    const glm::vec3 here = gameObject().Position();
    const auto& bots = dataManager->crew->list;
    // A filled list settles the choice here: with bots at 7 m, 4 m and 12 m the one at 4 m is
    // taken, and with bots at 12 m and 15 m the result is none, not the player.
    if (!bots.empty()) {
        // While any bot lives the player is left to the attack component; on a tie the earlier bot stays.
        GameObject* nearest = nullptr;
        float nearestDistance = std::numeric_limits<float>::max();
        for (const auto& record : bots) {
            const CrewController* member = record ? record->crewData.view.Get() : nullptr;
            if (!member || member->IsDeath) continue;
            const float distance = glm::distance(here, member->gameObject().Position());
            if (distance <= BotReach && distance < nearestDistance) {
                nearestDistance = distance;
                nearest = &member->gameObject();
            }
        }
        return nearest;
    }
    const CrewController* player = dataManager->playerCrewData ? dataManager->playerCrewData->view.Get() : nullptr;
    if (!player || player->IsDeath) return nullptr;
    return &player->gameObject();
}

bool EnemyCrewController::HasAttackTarget() const {
    const AttackController* attack = attackController.Get();
    return attack && attack->Target();
}

Sequence EnemyCrewController::EnemyBattleProgress() {
    // The first choice falls 2.5 s after the start: 2.0 s here and 0.5 s at the top of the loop.
    co_await Wait(BattleStartWait);
    for (;;) {
        co_await Wait(ChooseInterval);
        Ref<GameObject> target = ChooseTarget();
        while (!target) {
            co_await Wait(ChooseInterval);
            target = ChooseTarget();
        }
        // No wait lies between the last check of the target and this dereference, so it still
        // holds.
        co_await MoveToPositionProgress(*target, TargetStopDistance);
        if (!_onRaft) co_await MoveToSpawnPoint();
    }
}

// --- steering ---

void EnemyCrewController::Steer(glm::vec3 way) {
    // Gives a unit direction, so distance does not change the strength of the steering. The length
    // test keeps a zero way from being divided by zero.
    const float length = glm::length(way);
    SetDirection(length > MinSteerLength ? way / length : glm::vec3(0.0f));
}

// Never off its own deck, and no chase once a strike has begun: the attack component keeps its
// target until a search finds nobody in range.
Sequence EnemyCrewController::MoveToPositionProgress(GameObject& target, float offset) {
    // Held as a Ref because the target may be destroyed while the sequence waits for a frame.
    Ref<GameObject> goal = &target;
    bool stepped = false;
    float remembered = 0.0f;
    for (;;) {
        // The distance tested is the one measured before the last wait, so the stop comes a frame
        // late: at 0.9 m with an offset of 1.0 the body is steered for one more frame. The stepped
        // flag keeps the initial 0 from counting as arrival.
        if (stepped && remembered <= offset) break;
        const GameObject* at = goal.Get();
        if (!at || at->IsPendingDestroy()) break;
        glm::vec3 way = at->Position() - gameObject().Position();
        // Height is left out of both the direction and the stopping distance.
        way.y = 0.0f;
        remembered = glm::length(way);
        if (HasAttackTarget() || !_onRaft) break;
        Steer(way);
        stepped = true;
        co_await NextFrame();
    }
    ClearDirection();
}

Sequence EnemyCrewController::MoveToSpawnPoint() {
    bool stepped = false;
    float remembered = 0.0f;
    for (;;) {
        const GameObject* home = _spawnPoint.Get();
        if (!home) break;
        // Stops a frame late, as the chase does. Neither the deck nor an attack target is tested,
        // so the walk can start off the deck and goes on through a strike.
        if (stepped && remembered <= SpawnStopDistance) break;
        glm::vec3 way = home->Position() - gameObject().Position();
        way.y = 0.0f;
        remembered = glm::length(way);
        Steer(way);
        stepped = true;
        co_await NextFrame();
    }
    ClearDirection();
}

void EnemyCrewController::OnTriggerEnter(GameObject& other) {
    // The flag starts false, so until the deck has been entered a chase ends before its first
    // step.
    if (other.tag == DeckTag) _onRaft = true;
}

void EnemyCrewController::OnTriggerExit(GameObject& other) {
    if (other.tag == DeckTag) _onRaft = false;
}

void EnemyCrewController::OnValidate(std::vector<std::string>& errors) const {
    const std::string where = "EnemyCrewController on \"" + gameObject().name + "\": ";
    if (!attackController) errors.push_back(where + "attackController is not set; it would never strike");
    if (!weaponController) errors.push_back(where + "weaponController is not set; its weapon would not show");
    if (!battleCollider) errors.push_back(where + "battleCollider is not set; the crew could not strike it");
    if (!dataManager) errors.push_back(where + "dataManager is not set; it would find nobody to chase");
}

}  // namespace dw
