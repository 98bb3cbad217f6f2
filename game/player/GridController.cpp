#include "game/player/GridController.h"

#include "platform/core/GameObject.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {
// A grid is at least one cell wide either way; a missing or broken size reads as 1 so a bad
// designer value cannot divide by zero (OnValidate reports it).
float AtLeastOne(float v) { return v >= 1.0f ? v : 1.0f; }
}  // namespace

glm::ivec3 GridController::GetCord(int index) const {
    const glm::vec2 size = groundSize ? groundSize->Value() : glm::vec2(1.0f);
    const float columns = AtLeastOne(size.x);
    const float rows = AtLeastOne(size.y);
    const int cells = std::max(1, static_cast<int>(columns * rows));
    const int layer = index / cells;
    const int r = index - layer * cells;
    const int row = static_cast<int>(static_cast<float>(r) / columns);
    const int column = r % std::max(1, static_cast<int>(columns));
    return {layer, row, column};
}

glm::vec3 GridController::GetPosition(int index) const {
    const glm::ivec3 cord = GetCord(index);
    const glm::vec3 gap = space ? space->Value() : glm::vec3(0.0f);
    const float layer = static_cast<float>(cord.x) * gap.y;
    const float row = static_cast<float>(cord.y) * gap.x;
    const float column = static_cast<float>(cord.z) * gap.z;
    switch (direction) {
        case QueueDirection::X: return {layer, row, column};
        case QueueDirection::Z: return {row, column, layer};
        case QueueDirection::Y: break;
    }
    return {row, layer, column};
}

void GridController::OnValidate(std::vector<std::string>& errors) const {
    if (!space || !groundSize) {
        errors.push_back(fmt::format("GridController on \"{}\": space and groundSize must be set", gameObject().name));
        return;
    }
    const glm::vec2 size = groundSize->Value();
    if (!(size.x >= 1.0f) || !(size.y >= 1.0f)) {
        errors.push_back(fmt::format("GridController on \"{}\": groundSize ({}, {}) must be whole numbers of at least 1",
                                     gameObject().name, size.x, size.y));
    }
}

}  // namespace dw
