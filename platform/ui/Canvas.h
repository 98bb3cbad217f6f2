#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace dw {

// The root of a group of UI elements. A world-space canvas is drawn where its object's
// position projects on the screen; a screen canvas is laid out on the screen itself.
class Canvas : public Component {
public:
    enum class Space { World, Screen };

    Space space = Space::World;
    float scale = 1.0f;     // size of the drawn elements relative to the default
    int sortOrder = 0;      // higher canvases are drawn over lower ones
    // A screen canvas laid out for this size (canvas units) is scaled to fit the screen whole,
    // and its elements are placed by their objects' positions (canvas units from the screen
    // centre, y up) as well as by their anchors. Zero: one unit is a pixel at 720 px height.
    glm::vec2 referenceResolution{0.0f};
    // A screen of the front end's own draws this canvas its own way; the canvas drawer leaves it.
    bool drawnApart = false;
};

// Children of this element are drawn only inside its rectangle (a scrolling list's viewport).
class RectMask : public Component {};

}  // namespace dw
