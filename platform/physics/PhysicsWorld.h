#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace dw {

class Collider;
class GameObject;
class Rigidbody;
class Scene;

// The scene's physics: Box2D in the horizontal plane (world x -> x, world z -> y), no gravity.
// One fixed step per scene fixed step: bodies that objects move are synced in, the world steps,
// dynamic bodies write their positions back, then trigger enters and exits are delivered.
//
// Colliders and bodies join the world when they are enabled and are built at the next step (or
// query), so a template's components may be added in any order. A collider's shape is read when
// it is built; a collider is measured in metres and does not scale with its object.
class PhysicsWorld {
public:
    // Hooks itself into the scene's fixed step. May end before or after its scene.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of a scene, or nullptr when the scene has none.
    static PhysicsWorld* Of(const Scene& scene);

    // Every collider whose shape touches the sphere (taken as a circle in x and z).
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, bool includeTriggers = true) const;

    void Step();

    struct Impl;

private:
    friend class Rigidbody;
    friend class Collider;
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // A component leaves whatever world it is enabled in (none: nothing happens).
    static void Leave(Rigidbody& body);
    static void Leave(Collider& collider);

    // Shared with the scene's step hook, which goes quiet once the world has ended.
    std::shared_ptr<Impl> _impl;
    Scene& _scene;
};

}  // namespace dw
