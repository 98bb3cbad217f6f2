#pragma once

#include <glm/vec3.hpp>

namespace dw {

// Where a crew member wants to go. The player's joystick, a hired crew member's brain and an
// enemy's brain all speak it; MovementController turns it into motion.
class IInput {
public:
    virtual ~IInput() = default;

    // Length 0..1; y is 0 for the player.
    virtual glm::vec3 Direction() const = 0;
    virtual void SetDirection(glm::vec3 direction) = 0;
    virtual void ClearDirection() = 0;
    // Accept directions from now on.
    virtual void StartListen() = 0;
    // Clear the direction and ignore further ones.
    virtual void StopListen() = 0;
};

}  // namespace dw
