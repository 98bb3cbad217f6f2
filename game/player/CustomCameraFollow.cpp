/*
 * Moves this object a share of the way towards its target in the late update, and holds still
 * without a target.
 */
#include "game/player/CustomCameraFollow.h"

#include "game/player/CrewController.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace dw {

CustomCameraFollow::CustomCameraFollow() { SetTicks(TickLateUpdate); }

void CustomCameraFollow::SetTarget(CrewController* player) { _target = player; }

void CustomCameraFollow::LateUpdate() {
    const CrewController* player = _target.Get();
    if (!player) return;
    glm::vec3 aim = player->gameObject().Position() + offset;
    if (isSetYReset) aim.y = 0.0f;
    GameObject& self = gameObject();
    const glm::vec3 p = self.Position();
    // Capped at 1 so a long frame lands on the aim instead of overshooting: at Speed 5, a 0.02 s
    // frame closes a tenth of the gap, and 0.2 s or more closes it all.
    const float k = std::clamp(time().deltaTime * Speed, 0.0f, 1.0f);
    self.SetPosition(p + (aim - p) * k);
}

}  // namespace dw
