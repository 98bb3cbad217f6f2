#include "game/player/PositionConstraintWithLerp.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace dw {

PositionConstraintWithLerp::PositionConstraintWithLerp() { SetTicks(TickLateUpdate); }

void PositionConstraintWithLerp::Start() {
    const GameObject* followed = target.Get();
    if (!followed) {
        Log::Error("PositionConstraintWithLerp on \"{}\" has no target at start; set it before the first frame",
                   gameObject().name);
        return;
    }
    gameObject().SetPosition(followed->Position() + offset);
}

void PositionConstraintWithLerp::LateUpdate() {
    const GameObject* followed = target.Get();
    if (!followed) return;
    GameObject& self = gameObject();
    // A bar at the top of the scene stands where its local placement says: its world position
    // is the local one plus zeros (a -0 reads as +0), to the bit, so that placement, which
    // nothing else reads headless, is not built each frame.
    const glm::vec3 p = self.Parent() ? self.Position() : self.LocalPosition() + glm::vec3(0.0f);
    const float k = std::clamp(time().deltaTime * smoothFactor, 0.0f, 1.0f);
    self.SetPosition(p + (followed->Position() + offset - p) * k);
}

}  // namespace dw
