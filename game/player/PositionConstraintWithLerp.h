#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace dw {

class GameObject;

// Keeps this object near a target with a soft lag (a floating health bar over its fighter).
class PositionConstraintWithLerp : public Component {
public:
    PositionConstraintWithLerp();

    Ref<GameObject> target;
    glm::vec3 offset{0.0f};     // m, from the target's position
    float smoothFactor = 10.0f;  // 1/s, share of the gap closed per second

    void Start() override;
    void LateUpdate() override;
};

}  // namespace dw
