#pragma once

#include "platform/core/Component.h"

#include <glm/vec4.hpp>

#include <string>

namespace dw {

// A line of text. Headless tests assert on `text`; the front end draws it.
class UIText : public Component {
public:
    enum class Align { Left, Center, Right };

    std::string text;
    Align alignment = Align::Center;  // within the element's rectangle
    glm::vec4 color{1.0f};
    float fontSize = 20.0f;  // px at canvas scale 1
    bool bold = false;
    // A text wider than its rectangle is cut and ends in an ellipsis (names from any save).
    bool ellipsis = false;
    // A screen of the front end's own draws this text its own way; the canvas drawer leaves it.
    bool drawnApart = false;
};

}  // namespace dw
