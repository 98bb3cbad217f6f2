#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace dw {

// Where an element sits inside its canvas, in canvas units (pixels at scale 1).
// World canvases centre their elements on the anchor; screen canvases use `anchor`.
class RectTransform : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};  // 0..1 of the screen, for screen canvases
    glm::vec2 offset{0.0f};        // px from the anchor (x right, y down)
    glm::vec2 size{100.0f, 30.0f}; // px
    bool stretch = false;          // on a screen canvas: covers the whole screen, whatever its shape
};

}  // namespace dw
