#pragma once

#include "game/player/QueueDirection.h"
#include "platform/core/Component.h"
#include "platform/observable/Variable.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dw {

// Lays out places on a small 3D grid: cells fill a row column by column, rows fill a layer,
// layers follow each other along `direction`. Used by stacks and the battle line-up.
class GridController : public Component {
public:
    QueueDirection direction = QueueDirection::Y;
    VariablePtr<glm::vec3> space = MakeVariable<glm::vec3>("space");  // m; x: between rows, y: between layers, z: between columns
    VariablePtr<glm::vec2> groundSize = MakeVariable<glm::vec2>("groundSize", glm::vec2(1.0f));  // x: columns in a row, y: rows in a layer

    // (layer, row, column) of the place at index.
    glm::ivec3 GetCord(int index) const;
    // Offset of the place at index from the grid's anchor, in the anchor's space.
    glm::vec3 GetPosition(int index) const;

    void OnValidate(std::vector<std::string>& errors) const override;
};

}  // namespace dw
