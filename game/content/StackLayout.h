#pragma once

#include "game/player/QueueDirection.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace dw {

class DataNode;
class GameObject;
class StackController;

// How one stack is laid out: where its anchor sits and how its grid fills.
struct StackLayout {
    glm::vec3 position{0.0f};  // m, the anchor in its owner's space
    int itemLimit = 1;
    float moveDuration = 0.3f;  // s, flight time of an added item
    float arcHeight = 0.5f;     // m, top of the flight's arc
    QueueDirection direction = QueueDirection::Y;
    glm::vec2 groundSize{1.0f};  // columns in a row, rows in a layer
    glm::vec3 space{0.0f};       // m, between rows, layers, columns
};

// Reads a stack block of a data file ({position, itemLimit, moveDuration, arcHeight, grid:
// {direction, groundSize, space}}); throws DataError naming the field.
StackLayout ReadStackLayout(const DataNode& node, int maxItems = 100000);

// A stack on `object` laid out as the designer says, anchored on a new "StackPoint" child at
// layout.position.
StackController& AddStack(GameObject& object, const StackLayout& layout);
// A new child of `owner` named `name`, placed at layout.position, holding a stack anchored at
// its own origin.
StackController& AddStackObject(GameObject& owner, const std::string& name, const StackLayout& layout);

}  // namespace dw
