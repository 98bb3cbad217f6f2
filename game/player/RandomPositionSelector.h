#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace dw {

// A random point in an area around this object, for crew members and clients to walk to.
class RandomPositionSelector : public Component {
public:
    enum class Shape { Circle = 0, Rectangle = 1 };

    Shape shape = Shape::Circle;
    float radius = 1.0f;       // m; a Circle draws from the square of side 2 × radius around it
    glm::vec3 scale{1.0f};     // m, the box size for Rectangle

    // This object's world position.
    glm::vec3 Position() const;
    glm::vec3 GetPosition() const;
};

}  // namespace dw
