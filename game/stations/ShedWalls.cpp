#include "game/stations/ShedWalls.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dw {
namespace {

// A point in the walls' own space, x and z from the box's centre.
glm::vec2 Local(const Collider& box, glm::vec3 world) {
    const glm::vec3 at = box.gameObject().InverseTransformPoint(world) - box.center;
    return {at.x, at.z};
}

// Whether the way a-b (box space) runs through the box grown by `pad`, and where along it (0..1).
bool Crosses(glm::vec2 a, glm::vec2 b, glm::vec2 half, float pad, float& enter) {
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec2 d = b - a;
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = -half[axis] - pad, hi = half[axis] + pad;
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] <= lo || a[axis] >= hi) return false;
            continue;
        }
        float near = (lo - a[axis]) / d[axis], far = (hi - a[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 >= t1) return false;
    }
    enter = t0;
    return true;
}

// A way as the quick look below sees it, worked out once for all the sheds.
struct Way {
    glm::vec3 here, goal;
    bool finite;  // else every shed takes the full test
    float size;   // of the coordinates, for the margin
};

Way LookAt(glm::vec3 here, glm::vec3 goal) {
    const bool finite = std::isfinite(here.x) && std::isfinite(here.y) && std::isfinite(here.z) &&
                        std::isfinite(goal.x) && std::isfinite(goal.y) && std::isfinite(goal.z);
    return {here, goal, finite, std::abs(here.x) + std::abs(here.z) + std::abs(goal.x) + std::abs(goal.z)};
}

// Whether the way surely passes clear of the box grown by `pad`, by a quick look in the walls'
// space with the height left out. Its rounding differs from Local's by far less than the
// margin, so a way it clears is one Crosses would clear too; any other takes the full test.
bool ClearOf(const Collider& box, const Way& way, float pad) {
    if (!way.finite) return false;
    const glm::mat4& toBox = box.gameObject().WorldToLocal();
    // A tilted shed's walls depend on the height too.
    if (toBox[1][0] != 0.0f || toBox[1][2] != 0.0f) return false;
    const float dx = toBox[3][0] - box.center.x, dz = toBox[3][2] - box.center.z;
    const float margin =
        0.01f + 1e-4f * (way.size + std::abs(toBox[3][0]) + std::abs(toBox[3][2]) + std::abs(box.center.x) +
                         std::abs(box.center.z));
    const float reachX = box.size.x * 0.5f + pad + margin, reachZ = box.size.y * 0.5f + pad + margin;
    const float ax = toBox[0][0] * way.here.x + toBox[2][0] * way.here.z + dx;
    const float bx = toBox[0][0] * way.goal.x + toBox[2][0] * way.goal.z + dx;
    if ((ax < -reachX && bx < -reachX) || (ax > reachX && bx > reachX)) return true;
    const float az = toBox[0][2] * way.here.x + toBox[2][2] * way.here.z + dz;
    const float bz = toBox[0][2] * way.goal.x + toBox[2][2] * way.goal.z + dz;
    return (az < -reachZ && bz < -reachZ) || (az > reachZ && bz > reachZ);
}

}  // namespace

void ShedWalls::Start() {
    for (const GameObject* at = gameObject().Parent(); at && !_deck; at = at->Parent()) {
        if (const GameObject* deck = at->FindChild("Deck")) _deck = deck->GetComponent<Collider>();
    }
    const Collider* box = walls.Get();
    const GameObject* out = door.Get();
    if (!box || !out) return;
    for (Rigidbody* body : scene().FindComponents<Rigidbody>()) {
        if (body->bodyType != Rigidbody::BodyType::Dynamic) continue;
        const glm::vec2 at = Local(*box, body->gameObject().Position());
        if (std::abs(at.x) >= box->size.x / 2 || std::abs(at.y) >= box->size.y / 2) continue;
        glm::vec3 to = out->Position();
        to.y = body->gameObject().Position().y;
        body->MovePosition(to);
    }
}

glm::vec3 ShedWalls::WayRound(const Scene& scene, glm::vec3 here, glm::vec3 goal, float radius) {
    return FindWayRound(scene, here, goal, radius, true);
}

glm::vec3 ShedWalls::WayRoundTestingEveryShed(const Scene& scene, glm::vec3 here, glm::vec3 goal, float radius) {
    return FindWayRound(scene, here, goal, radius, false);
}

glm::vec3 ShedWalls::FindWayRound(const Scene& scene, glm::vec3 here, glm::vec3 goal, float radius, bool quickLook) {
    const float touch = radius * 0.9f;  // a way this close only brushes a wall and slides on
    const float clear = radius + 0.3f;  // the corners it heads for keep this far off the walls
    const Collider* first = nullptr;
    const Collider* deck = nullptr;
    float firstEnter = 2.0f;
    const Way way = LookAt(here, goal);
    scene.ForEachComponent<ShedWalls>([&](const ShedWalls& shed) {
        const Collider* box = shed.walls.Get();
        if (!box || !shed.gameObject().ActiveInHierarchy() || (quickLook && ClearOf(*box, way, touch))) return;
        float enter = 0.0f;
        if (Crosses(Local(*box, here), Local(*box, goal), box->size * 0.5f, touch, enter) && enter < firstEnter) {
            first = box;
            deck = shed._deck.Get();
            firstEnter = enter;
        }
    });
    if (!first) return goal;
    const glm::vec2 half = first->size * 0.5f;
    const glm::vec2 from = Local(*first, here), to = Local(*first, goal);
    glm::vec2 best = to;
    float bestCost = std::numeric_limits<float>::max();
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            const glm::vec2 corner{sx * (half.x + clear), sz * (half.y + clear)};
            float enter = 0.0f;
            if (Crosses(from, corner, half, touch, enter)) continue;
            if (deck) {
                // Between a shed and the rail there may be no room to pass.
                const glm::vec3 world = first->gameObject().TransformPoint(first->center + glm::vec3(corner.x, 0.0f, corner.y));
                const glm::vec2 onDeck = Local(*deck, world);
                if (std::abs(onDeck.x) > deck->size.x / 2 - radius || std::abs(onDeck.y) > deck->size.y / 2 - radius) continue;
            }
            // A corner from which the goal is still behind the shed is only worth a step.
            const float onward = Crosses(corner, to, half, touch, enter) ? 100.0f : 0.0f;
            const float cost = glm::length(corner - from) + glm::length(to - corner) + onward;
            if (cost < bestCost) {
                bestCost = cost;
                best = corner;
            }
        }
    }
    glm::vec3 world = first->gameObject().TransformPoint(first->center + glm::vec3(best.x, 0.0f, best.y));
    world.y = goal.y;
    return world;
}

}  // namespace dw
