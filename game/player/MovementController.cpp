#include "game/player/MovementController.h"

#include "game/player/IInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

#include <spdlog/fmt/fmt.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cstring>

namespace dw {

namespace {

constexpr float MinForward = 1e-6f;  // a facing shorter than this has no way to point

// The rotation whose forward (+z) is `forward`, with the world up kept as up as it can be.
glm::quat LookRotation(const glm::vec3& forward) {
    const glm::vec3 n = glm::normalize(forward);
    glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), n);
    if (glm::dot(right, right) < MinForward) right = glm::vec3(1.0f, 0.0f, 0.0f);  // looking straight up or down
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(n, right);
    return glm::quat_cast(glm::mat3(right, up, n));
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

MovementController::MovementController() { SetTicks(TickFixedUpdate); }

void MovementController::SetFocusTarget(GameObject* target) { _focusTarget = target; }

void MovementController::Awake() {
    GameObject& object = gameObject();
    _rigidbody = object.GetComponent<Rigidbody>();
    _animator = object.GetComponentInChildren<Animator>();
    _speedAnimator = nullptr;
    _speed = nullptr;
    _input = nullptr;
    _inputAsIInput = nullptr;
    for (const auto& component : object.Components()) {
        if (const auto* input = dynamic_cast<const IInput*>(component.get())) {
            _input = component.get();
            _inputAsIInput = input;
            break;
        }
    }
}

void MovementController::FixedUpdate() {
    const IInput* input = _input ? _inputAsIInput : nullptr;
    const glm::vec3 direction = input ? input->Direction() : glm::vec3(0.0f);
    GameObject& object = gameObject();

    if (Animator* animator = _animator.Get()) {
        if (animator != _speedAnimator) {
            _speed = &animator->FloatSlot("speed");
            _speedAnimator = animator;
        }
        *_speed = glm::length(direction);
    }

    // Facing: towards the focus target while one is set, else the way of motion.
    glm::vec2 facing{direction.x, direction.z};
    if (const GameObject* target = _focusTarget.Get()) {
        const glm::vec3 toTarget = target->Position() - object.Position();
        facing = {toTarget.x, toTarget.z};
    }
    const float k = std::clamp(static_cast<float>(Time::FixedDeltaTime) * RotateSpeed(), 0.0f, 1.0f);
    Turn(object, facing, k);

    Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    // The push is per step, not scaled by the step length: movementSpeed sets how fast the top
    // speed is reached, never the top speed itself.
    const glm::vec3 velocity = body->Velocity();
    glm::vec3 u = velocity + direction * MovementSpeed();
    if (glm::dot(u, u) > MaxSpeed * MaxSpeed) u = glm::normalize(u) * MaxSpeed;
    body->SetVelocity({u.x, velocity.y, u.z});
}

void MovementController::Turn(GameObject& object, glm::vec2 facing, float k) {
    // A member standing still turns to where it already faces, step after step: the same
    // rotation, facing and ease give the same new rotation, and setting it again under the same
    // parent rotation leaves the same local bits, so that step is spared.
    const glm::quat world = object.Rotation();
    const GameObject* parent = object.Parent();
    const glm::quat above = parent ? parent->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    TurnMemo& m = _lastTurn;
    if (m.valid && SameBits(m.world, world) && SameBits(m.facing, facing) && SameBits(m.k, k)) {
        if (!m.turned) return;
        if (m.parent == parent && SameBits(m.above, above) && SameBits(m.local, object.LocalRotation())) return;
        object.SetRotation(m.look);
        m.parent = parent;
        m.above = above;
        m.local = object.LocalRotation();
        return;
    }
    const glm::vec3 current = object.Forward();
    const glm::vec3 forward = current + (glm::vec3(facing.x, 0.0f, facing.y) - current) * k;
    m = {};
    m.world = world;
    m.facing = facing;
    m.k = k;
    // A zero way only shortens the vector, so the member keeps facing where it did.
    m.turned = glm::dot(forward, forward) > MinForward * MinForward;
    if (m.turned) {
        m.look = LookRotation(forward);
        object.SetRotation(m.look);
        m.parent = parent;
        m.above = above;
        m.local = object.LocalRotation();
    }
    m.valid = true;
}

void MovementController::OnValidate(std::vector<std::string>& errors) const {
    if (!movementSpeed)
        errors.push_back(fmt::format("MovementController on \"{}\": movementSpeed is not set", gameObject().name));
    if (!rotateSpeed)
        errors.push_back(fmt::format("MovementController on \"{}\": rotateSpeed is not set", gameObject().name));
}

}  // namespace dw
