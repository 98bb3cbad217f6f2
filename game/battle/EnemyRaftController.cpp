/*
 * Runs one enemy raft from its saved record. Init ties the record to the raft, hands its treasure
 * to the pile and puts the crew on the spawn points; until data is set, Crew returns an empty list
 * and reported deaths are ignored. Each death shrinks the record through OnEnemyCrewDied, and the
 * last one opens the pick-up collider, raises wholeCrewDied and tells the battle map. StartBattle
 * and StopBattle reach only the enemies still in the record, and SinkTheShip or MapOpened takes
 * the raft away.
 */
#include "game/battle/EnemyRaftController.h"

#include "game/battle/BattleMapController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace dw {

void EnemyRaftController::Init(std::shared_ptr<EnemyRaftData> record) {
    if (!record) {
        Log::Error("Enemy raft \"{}\": Init was given no record; it sails empty", gameObject().name);
        record = std::make_shared<EnemyRaftData>();
    }
    data = std::move(record);
    data->view = this;
    if (StackController* pile = treasureStack.Get()) {
        // The pile shares the record's treasure, so a coin taken leaves the saved raft at once.
        pile->Init(std::shared_ptr<StackData>(data, &data->treasure));
    }
    if (Collider* pickUp = treasureCollider.Get()) pickUp->SetEnabled(false);

    const size_t places = crewSpawnPoints.size();
    if (data->crewData.size() > places) {
        Log::Error("Enemy raft {}: {} enemies but {} crew places; the ones without a place stay aboard unseen", index,
                   data->crewData.size(), places);
    }
    Scene& scene = gameObject().GetScene();
    for (size_t i = 0; i < data->crewData.size() && i < places; ++i) {
        GameObject* place = crewSpawnPoints[i].Get();
        if (!place) continue;
        GameObject* member = scene.Instantiate(EnemyCrewPath, place);
        auto* enemy = member ? member->GetComponentInChildren<EnemyCrewController>() : nullptr;
        if (!enemy) {
            Log::Error("The \"{}\" template makes no EnemyCrewController; enemy {} of raft {} is missing", EnemyCrewPath,
                       i, index);
            // The template can make an object that lacks the controller; it is removed so that no
            // lifeless figure stays on the deck.
            if (member) scene.Destroy(member);
            continue;
        }
        enemy->raft = this;
        enemy->Init(data->crewData[i], *place);
        if (GameObject* bar = scene.Instantiate(HealthBarPath)) {
            if (healthBarWiring) healthBarWiring(*member, *bar);
        }
    }
}

// Goes by the records, not by the child objects, so an enemy already erased from crewData is left
// out. The result is a snapshot: a record erased during the loops in StartBattle or StopBattle
// does not upset them.
std::vector<EnemyCrewController*> EnemyRaftController::Crew() const {
    std::vector<EnemyCrewController*> crew;
    if (!data) return crew;
    for (const auto& record : data->crewData) {
        if (EnemyCrewController* enemy = record ? record->view.Get() : nullptr) crew.push_back(enemy);
    }
    return crew;
}

void EnemyRaftController::OnEnemyCrewDied(const std::shared_ptr<EnemyCrewData>& crewData) {
    if (!data) return;
    const auto before = data->crewData.size();
    std::erase(data->crewData, crewData);
    // An unchanged size means this enemy was already erased, so a repeated report stops here. With
    // two enemies left, the first death gives 1 and returns, the second gives 0 and goes on, and a
    // repeat finds 0 before and after.
    if (data->crewData.size() == before || !data->crewData.empty()) return;
    if (Collider* pickUp = treasureCollider.Get()) pickUp->SetEnabled(true);
    if (wholeCrewDied) wholeCrewDied->Raise();
    if (BattleMapController* map = BattleMapController::Instance()) {
        map->SetShipAsDefeated(*this);
    } else {
        Log::Error("Enemy raft {} is beaten but there is no battle map to record it", index);
    }
}

void EnemyRaftController::StartBattle() {
    for (EnemyCrewController* enemy : Crew()) enemy->StartBattleSequence();
}

void EnemyRaftController::StopBattle() {
    for (EnemyCrewController* enemy : Crew()) enemy->BackToSpawnPoint();
}

void EnemyRaftController::SinkTheShip() {
    // A second call would raise sinkEvent again and start new tweens from a pose that is already
    // tilted.
    if (_isSinking) return;
    _isSinking = true;
    if (sinkEvent) sinkEvent->Raise();
    GameObject& self = gameObject();
    const glm::quat turn = self.LocalRotation();
    if (GameObject* smoke = smokeParticle.Get()) smoke->SetActive(true);
    // The read rotation with its x part set to -0.5 and not normalised again: a tilt about the
    // raft's own x axis for a raft that sails unturned.
    const glm::quat tilted(turn.w, -0.5f, turn.y, turn.z);
    TweenManager& tweens = scene().Tweens();
    // An unturned raft has w 1 and x -0.5, which normalises to about 0.894 and -0.447: a tilt of
    // roughly 53 degrees about x.
    tweens.LocalRotate(self, glm::normalize(tilted), sinkDuration);
    glm::vec3 down = self.Position();
    down.y -= sinkDepth;
    // Held as a Ref because MapOpened can destroy the raft before the fall ends; the callback then
    // finds nothing to destroy.
    Ref<GameObject> raft = &self;
    // Slow at first, then faster as it fills: the tilt reads before the deck goes under.
    tweens.Move(self, down, sinkDuration).SetEase(Ease::InQuad).OnComplete([raft] {
        if (GameObject* gone = raft.Get()) gone->GetScene().Destroy(gone);
    });
}

void EnemyRaftController::MapOpened() {
    if (_isSinking) scene().Destroy(&gameObject());
}

void EnemyRaftController::OnValidate(std::vector<std::string>& errors) const {
    const std::string where = "EnemyRaftController on \"" + gameObject().name + "\": ";
    if (crewSpawnPoints.empty()) errors.push_back(where + "crewSpawnPoints is empty; no enemy can stand on it");
    if (!treasureStack) errors.push_back(where + "treasureStack is not set; its gold could not be collected");
    if (!treasureCollider) errors.push_back(where + "treasureCollider is not set; the gold would be open at once");
}

}  // namespace dw
