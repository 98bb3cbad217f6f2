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
    glm::ivec3 GetCord(int index) const { return CurrentLayout().Cord(index); }
    // Offset of the place at index from the grid's anchor, in the anchor's space.
    glm::vec3 GetPosition(int index) const { return CurrentLayout().Offset(index); }

    // The grid's values read once, for a pass that places many items in one frame.
    struct Layout {
        QueueDirection direction;
        glm::vec3 space;  // m
        float columns;    // groundSize.x, at least 1
        int columnCount;  // its whole part
        int cells;        // places in a layer

        glm::ivec3 Cord(int index) const {
            const int layer = index / cells;
            const int r = index - layer * cells;
            const int row = static_cast<int>(static_cast<float>(r) / columns);
            return {layer, row, r % columnCount};
        }
        glm::vec3 Offset(int index) const {
            const glm::ivec3 cord = Cord(index);
            const float layer = static_cast<float>(cord.x) * space.y;
            const float row = static_cast<float>(cord.y) * space.x;
            const float column = static_cast<float>(cord.z) * space.z;
            switch (direction) {
                case QueueDirection::X: return {layer, row, column};
                case QueueDirection::Z: return {row, column, layer};
                case QueueDirection::Y: break;
            }
            return {row, layer, column};
        }
    };
    Layout CurrentLayout() const;

    void OnValidate(std::vector<std::string>& errors) const override;
};

}  // namespace dw
