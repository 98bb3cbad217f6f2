#pragma once

#include "platform/core/Component.h"

#include <glm/vec4.hpp>

namespace dw {

// A horizontal bar with a value between min and max.
class UISlider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 1.0f;
    glm::vec4 fillColor{0.3f, 0.9f, 0.3f, 1.0f};
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.8f};

    float Normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f; }
};

}  // namespace dw
