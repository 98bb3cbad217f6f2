#pragma once

#include <glm/vec3.hpp>

#include <optional>
#include <string>

namespace dw {

class Scene;

// What the player should do next, always something: during the tutorial the offer it waits on
// (coins to pick up, the point on offer), then the chapter's progress. The guide arrow points at
// `target` when the goal names a place the arrow does not already find (the battle trigger,
// once nothing else is on offer and a bot is armed; the hiring platform after the whole crew
// was lost).
struct Goal {
    std::string text;                  // the goal's line
    std::string progress;              // "Chapter 2 - rafts beaten 1 / 5" once battles are open
    std::optional<glm::vec3> target;   // world point for the guide arrow
};

Goal CurrentGoal(const Scene& scene);

}  // namespace dw
