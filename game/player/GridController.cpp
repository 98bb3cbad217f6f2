#include "game/player/GridController.h"

#include "platform/core/GameObject.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {
// A grid is at least one cell wide either way; a missing or broken size reads as 1 so a bad
// designer value cannot divide by zero (OnValidate reports it). The cap keeps cell counts in int.
constexpr float MaxSide = 10000.0f;
float AtLeastOne(float v) { return v >= 1.0f ? std::min(v, MaxSide) : 1.0f; }
}  // namespace

GridController::Layout GridController::CurrentLayout() const {
    const glm::vec2 size = groundSize ? groundSize->Value() : glm::vec2(1.0f);
    const float columns = AtLeastOne(size.x);
    const float rows = AtLeastOne(size.y);
    return {direction, space ? space->Value() : glm::vec3(0.0f), columns,
            std::max(1, static_cast<int>(columns)), std::max(1, static_cast<int>(columns * rows))};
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
