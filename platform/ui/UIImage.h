#pragma once

#include "platform/core/Component.h"

#include <glm/vec4.hpp>

#include <string>

namespace dw {

// An image: a sprite (by resource path, drawn by the front end) or a flat colour, optionally
// filled partway.
class UIImage : public Component {
public:
    enum class Fill { None, Horizontal, Radial };

    std::string sprite;       // resource path of a picture; empty for a flat panel
    glm::vec4 color{1.0f};
    Fill fillMethod = Fill::None;
    float fillAmount = 1.0f;  // 0..1 of the image shown
};

}  // namespace dw
