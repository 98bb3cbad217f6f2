#include "game/stations/ShedWalls.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace dw {

void ShedWalls::Start() {
    const Collider* box = walls.Get();
    const GameObject* out = door.Get();
    if (!box || !out) return;
    for (Rigidbody* body : scene().FindComponents<Rigidbody>()) {
        if (body->bodyType != Rigidbody::BodyType::Dynamic) continue;
        const glm::vec3 at = box->gameObject().InverseTransformPoint(body->gameObject().Position()) - box->center;
        if (std::abs(at.x) >= box->size.x / 2 || std::abs(at.z) >= box->size.y / 2) continue;
        glm::vec3 to = out->Position();
        to.y = body->gameObject().Position().y;
        body->MovePosition(to);
    }
}

}  // namespace dw
