#pragma once

#include "platform/core/Component.h"

#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <vector>

namespace dw {

// What the window's camera frames: the point it follows and where the eye sits from it.
struct CameraView {
    // 50 deg below the horizon, 29 m from the looked-at point.
    static glm::vec3 DefaultEyeOffset() {
        const float pitch = glm::radians(50.0f);
        return glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch)) * 29.0f;
    }

    glm::vec3 target{0.0f};                   // m, world: the point the camera follows
    glm::vec3 eyeOffset = DefaultEyeOffset();  // m, from the looked-at point to the eye, world axes
    glm::vec3 focusLift{0.0f, 0.5f, 0.0f};    // m, the looked-at point above the target
    float followSharpness = 4.0f;             // 1/s, how quickly the camera catches the target
    // World points that must all be in the picture (both crews in a battle, say): the eye backs
    // away along eyeOffset until they fit. Empty: the eye stays at eyeOffset.
    std::vector<glm::vec3> keepInView;
};

// Where the game wants the window's camera this frame. The game's own follow component writes
// it; the renderer eases its camera towards it, and a VirtualCamera's shot wins over it while
// one is active. With no rig in the scene the camera looks at the origin from the default place.
class CameraRig : public Component {
public:
    CameraView view;
};

}  // namespace dw
