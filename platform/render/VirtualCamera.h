#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace dw {

// A camera placement the front end can blend to. Of the active virtual cameras the one with
// the highest priority wins; with none active, the follow camera frames the player.
class VirtualCamera : public Component {
public:
    int priority = 10;
    glm::vec3 offset{0.0f, 9.0f, -7.0f};  // m, from the object to the eye, in world axes
    float blendSeconds = 0.5f;             // s, to blend in when it becomes the winner
};

}  // namespace dw
