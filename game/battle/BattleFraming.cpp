/*
 * Places the battle camera from the fighters' positions, anew every late update. CollectFighters
 * gathers them from the director's player, crew records and enemy raft, and leaves the list empty
 * when there is nothing to frame. LateUpdate takes the middle of their bounding box and the
 * farthest flat distance from it, which DistanceFor turns into the camera's distance. The camera's
 * object is switched on and off to hand the view over.
 */
#include "game/battle/BattleFraming.h"

#include "game/battle/BotCrewController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/battle/EnemyRaftController.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/VirtualCamera.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace dw {

BattleFraming::BattleFraming() { SetTicks(TickLateUpdate); }

std::vector<glm::vec3> BattleFraming::Fighters() const {
    std::vector<glm::vec3> points;
    CollectFighters(points);
    return points;
}

void BattleFraming::CollectFighters(std::vector<glm::vec3>& points) const {
    // Cleared before the checks, so each early return reports no fighters and LateUpdate turns the
    // shot off.
    points.clear();
    const GameManager* game = director.Get();
    if (!game || !game->isBattleMode || !game->isBattleMode->Value()) return;
    const EnemyRaftController* raft = game->EnemyRaft();
    // Until the raft has docked the approach shot shows it; once it sinks the crew walks home.
    const GameObject* approach = game->battleSequenceCamera.Get();
    if (!raft || raft->IsSinking() || (approach && approach->ActiveSelf())) return;
    if (const OwnerController* player = game->owner.Get()) points.push_back(player->gameObject().Position());
    if (game->dataManager) {
        for (const auto& record : game->dataManager->crew->list) {
            const BotCrewController* bot = record ? record->view.Get() : nullptr;
            const CrewController* crew = bot ? bot->crew.Get() : nullptr;
            if (crew && !crew->IsDeath) points.push_back(bot->gameObject().Position());
        }
    }
    // The raft's crew as Crew() lists it, without a list made each frame.
    if (raft->data) {
        for (const auto& record : raft->data->crewData) {
            if (const EnemyCrewController* enemy = record ? record->view.Get() : nullptr) {
                points.push_back(enemy->gameObject().Position());
            }
        }
    }
}

float BattleFraming::DistanceFor(float spread) const {
    // With the default settings a spread of 10 m gives 1.35 * 10 / tan 20° = 37 m. A spread of 5 m
    // gives 18.5 m, raised to 29, and 20 m gives 74 m, cut to 70.
    const float fit = margin * spread / std::tan(glm::radians(halfViewDegrees));
    return std::clamp(fit, nearestDistance, farthestDistance);
}

void BattleFraming::LateUpdate() {
    VirtualCamera* camera = shot.Get();
    if (!camera) return;
    CollectFighters(_points);
    const std::vector<glm::vec3>& points = _points;
    GameObject& holder = camera->gameObject();
    if (points.size() < 2) {
        if (holder.ActiveSelf()) holder.SetActive(false);
        return;
    }
    glm::vec3 low = points.front(), high = points.front();
    for (const glm::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The middle of the box, not the average, so a crowd at one side does not pull the view: x of
    // 0, 0, 0 and 12 gives 6, not 3.
    const glm::vec3 middle = (low + high) * 0.5f;
    float spread = 0.0f;
    for (const glm::vec3& p : points) spread = std::max(spread, glm::length(glm::vec2(p.x - middle.x, p.z - middle.z)));
    const float pitch = glm::radians(pitchDegrees);
    holder.SetPosition({middle.x, 0.0f, middle.z});
    // The direction has length 1, so DistanceFor alone sets the distance. At 50 degrees and 29 m
    // the offset is about (0, 22.2, -18.6).
    camera->offset = glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch)) * DistanceFor(spread);
    // Switched on only after it is placed, so it does not start from the last battle's position.
    if (!holder.ActiveSelf()) holder.SetActive(true);
}

}  // namespace dw
