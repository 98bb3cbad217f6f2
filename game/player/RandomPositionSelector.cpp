#include "game/player/RandomPositionSelector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace dw {

glm::vec3 RandomPositionSelector::Position() const { return gameObject().Position(); }

glm::vec3 RandomPositionSelector::GetPosition() const {
    const glm::vec3 p = Position();
    // Draw order matters for a seeded replay: x, then z, then (for a box) y.
    if (shape == Shape::Circle) {
        const float x = Random::Range(p.x - radius, p.x + radius);
        const float z = Random::Range(p.z - radius, p.z + radius);
        return {x, p.y, z};
    }
    const glm::vec3 half = scale / 2.0f;
    const float x = Random::Range(p.x - half.x, p.x + half.x);
    const float z = Random::Range(p.z - half.z, p.z + half.z);
    const float y = Random::Range(p.y - half.y, p.y + half.y);
    return {x, y, z};
}

}  // namespace dw
