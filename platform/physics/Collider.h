#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>

namespace dw {

// A shape in the horizontal plane. It belongs to the Rigidbody on its object or the nearest
// parent; without one it is a static shape that follows its object. A trigger detects and
// does not push: entering and leaving raise OnTriggerEnter/Exit on the components of both
// objects after the physics step. Disabling a collider inside a trigger leaves it (an exit
// after the next step); a destroyed object is never told. The body a shape belongs to is chosen
// when it is built, at the first step after it is enabled: re-enable a shape moved under another
// body.
class Collider : public Component {
public:
    enum class Shape { Circle, Box };

    ~Collider() override;

    Shape shape = Shape::Circle;
    float radius = 0.5f;          // m, for Circle
    glm::vec2 size{1.0f, 1.0f};   // m, x and z extent for Box
    glm::vec3 center{0.0f};       // m, in the object's space
    bool isTrigger = false;
    // Found by OverlapSphere, but pairs with no other shape: it pushes nothing and raises no
    // trigger events. For shapes that are only ever looked for, so the step does not test them.
    bool isQueryOnly = false;
    // The kinds of shape this is (bits the game chooses; a shape not told is of every kind), and
    // for a trigger the kinds it meets. Two shapes pair only when each is of a kind the other
    // meets, so a trigger never tests or tells a shape its listeners pass over. A solid shape
    // meets every kind. Both are read when the collider is built.
    uint16_t kinds = 0xFFFF;
    uint16_t meets = 0xFFFF;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void Leave();

    void* _fixture = nullptr;  // b2Fixture, owned by the world
    void* _ownBody = nullptr;  // static body made for a collider without a Rigidbody
    PhysicsWorld::Impl* _world = nullptr;  // the world this collider is enabled in
    size_t _slot = 0;                      // index in the world's collider list
    glm::vec2 _syncedPosition{0.0f};       // m, x and z of the own body last synced
    float _syncedAngle = 0.0f;             // rad, turn of the own body last synced
    uint64_t _syncedBuilds = 0;            // the object's WorldPlacementBuilds when last compared
};

}  // namespace dw
