/*
 * Enters a collider into its scene's PhysicsWorld, if any, on enable; disable, destroy and
 * destructor all call PhysicsWorld::Leave.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"

namespace dw {

Collider::~Collider() { Leave(); }

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(scene())) world->AddCollider(*this);
}

void Collider::OnDisable() { Leave(); }

void Collider::OnDestroy() { Leave(); }

void Collider::Leave() {
    PhysicsWorld::Leave(*this);
}

}  // namespace dw
