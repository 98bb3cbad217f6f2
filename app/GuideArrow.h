#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace dw {
class OwnerController;
class Scene;
}

namespace dw::app {

// Points a new player at what the guide offers now: the coins still lying on the deck, else
// the nearest unlock point the player can pay, else (with a store built) the way to gold: a
// fish factory with empty hands, the nearest store with goods in the bag. A bobbing arrow and a ring over the target when
// it is on screen, an arrow at the screen's edge pointing its way when it is not; hidden once
// the player stands on it, and in battle.
class GuideArrow {
public:
    static constexpr float ArrivedRadius = 1.3f;  // m from the target's centre that counts as standing on it
    static constexpr float EdgeMargin = 56.0f;    // px kept between an edge arrow and the screen's edge

    // The target this frame, if any (none while the player stands on it).
    static std::optional<glm::vec3> Target(const Scene& scene);
    // Where the player goes next with no coins left on the deck.
    static std::optional<glm::vec3> NextStep(const Scene& scene, const OwnerController& player);

    void Draw(const Scene& scene, const glm::mat4& viewProjection, double seconds);
};

}  // namespace dw::app
