#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Variable.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dw {

class Animator;
class IInput;
class Rigidbody;

// Turns an input direction into physics motion, for every crew member, hired or enemy.
class MovementController : public Component {
public:
    static constexpr float MaxSpeed = 6.0f;  // m/s, the top horizontal speed whatever movementSpeed is

    MovementController();

    std::shared_ptr<FloatVariable> movementSpeed;  // m/s added per physics step at full tilt
    std::shared_ptr<FloatVariable> rotateSpeed;    // 1/s, how fast the facing follows the way

    // Faces this object instead of the way of motion while set (a strike's opponent).
    void SetFocusTarget(GameObject* target);

    void Awake() override;
    void FixedUpdate() override;
    void OnValidate(std::vector<std::string>& errors) const override;

private:
    // Unset variables read as 0: the member stands still and does not turn.
    float MovementSpeed() const { return movementSpeed ? movementSpeed->Value() : 0.0f; }
    float RotateSpeed() const { return rotateSpeed ? rotateSpeed->Value() : 0.0f; }

    Ref<Rigidbody> _rigidbody;
    Ref<Animator> _animator;
    // Its "speed" parameter, taken on the first step from the animator it belongs to.
    const Animator* _speedAnimator = nullptr;
    float* _speed = nullptr;
    Ref<Component> _input;             // the IInput component on this object
    const IInput* _inputAsIInput = nullptr;  // the same, as found in Awake; read while _input lives
    Ref<GameObject> _focusTarget;

    void Turn(GameObject& object, glm::vec2 facing, float k);
    // The last turn worked out: what it read and what it set.
    struct TurnMemo {
        bool valid = false;
        glm::quat world{1.0f, 0.0f, 0.0f, 0.0f};  // the world rotation it started from
        glm::vec2 facing{0.0f};
        float k = 0.0f;
        bool turned = false;                       // it set a rotation
        glm::quat look{1.0f, 0.0f, 0.0f, 0.0f};    // the world rotation set
        const GameObject* parent = nullptr;        // the parent then, and its rotation
        glm::quat above{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat local{1.0f, 0.0f, 0.0f, 0.0f};   // the local rotation it left
    };
    TurnMemo _lastTurn;
};

}  // namespace dw
