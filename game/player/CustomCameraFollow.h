#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace dw {

class CrewController;

// Eases this object (the camera's follow point) after the player character.
class CustomCameraFollow : public Component {
public:
    CustomCameraFollow();

    float Speed = 5.0f;        // 1/s, share of the gap closed per second
    glm::vec3 offset{0.0f};    // m, from the target's position
    bool isSetYReset = false;  // aim at height 0 instead of the target's height plus offset

    // Supplied by the scene wiring; no component calls it.
    void SetTarget(CrewController* player);

    void LateUpdate() override;

private:
    Ref<CrewController> _target;
};

}  // namespace dw
