/*
 * Gives one view of a body's motion before and after its b2Body exists: until BuildBody runs,
 * horizontal velocity gathers in _pendingVelocity, which becomes the new body's starting velocity.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <box2d/box2d.h>

namespace dw {

namespace {
b2Body* Body(void* body) { return static_cast<b2Body*>(body); }
}  // namespace

Rigidbody::~Rigidbody() { Leave(); }

glm::vec3 Rigidbody::Velocity() const {
    if (const b2Body* body = Body(_body)) {
        const b2Vec2 v = body->GetLinearVelocity();
        return {v.x, _verticalVelocity, v.y};
    }
    return {_pendingVelocity.x, _verticalVelocity, _pendingVelocity.y};
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    _verticalVelocity = velocity.y;
    if (b2Body* body = Body(_body)) {
        body->SetLinearVelocity(b2Vec2(velocity.x, velocity.z));
    } else {
        _pendingVelocity = {velocity.x, velocity.z};
    }
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    if (b2Body* body = Body(_body)) {
        body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.z), true);
    } else if (bodyType == BodyType::Dynamic && mass > 0.0f) {
        // Box2D divides by mass itself; here an impulse of 6 on 2 kg adds 3 m/s.
        _pendingVelocity += glm::vec2(impulse.x, impulse.z) / mass;
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    gameObject().SetPosition(position);
    if (b2Body* body = Body(_body)) {
        body->SetTransform(b2Vec2(position.x, position.z), 0.0f);
        // Recorded so that the next SyncIn does not take the teleport for a fresh move.
        _syncedPosition = {position.x, position.z};
    }
}

void Rigidbody::OnEnable() {
    // Without a world yet, the PhysicsWorld constructor adds this body later.
    if (PhysicsWorld* world = PhysicsWorld::Of(scene())) world->AddBody(*this);
}

void Rigidbody::OnDisable() { Leave(); }

void Rigidbody::OnDestroy() { Leave(); }

void Rigidbody::Leave() {
    // Repeated calls do nothing, since RemoveBody clears _world. A built body loses its horizontal
    // velocity here.
    PhysicsWorld::Leave(*this);
}

}  // namespace dw
