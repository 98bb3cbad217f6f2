#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>

namespace dw {

// A body that physics moves in the horizontal plane (world x and z); height is the object's own.
// Bodies never turn: the object's rotation is its own (a crew member's facing).
class Rigidbody : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };

    ~Rigidbody() override;

    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.0f;           // kg
    float linearDamping = 0.0f;  // 1/s

    // Horizontal velocity in x and z; y is the vertical velocity, kept but not simulated.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // An instant change of momentum (kg·m/s) in x and z.
    void AddImpulse(const glm::vec3& impulse);
    // Moves the body (and its object) at once, as a teleport.
    void MovePosition(const glm::vec3& position);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void Leave();

    void* _body = nullptr;    // the world's body (b2Body), owned by the world
    float _verticalVelocity = 0;
    PhysicsWorld::Impl* _world = nullptr;  // the world this body is enabled in
    size_t _slot = 0;                      // index in the world's body list
    glm::vec2 _pendingVelocity{0.0f};      // m/s, set before the body was built
    glm::vec2 _syncedPosition{0.0f};       // m, x and z last exchanged with the body
};

}  // namespace dw
