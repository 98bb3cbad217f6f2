#pragma once

#include "game/start/BattleOutcome.h"

#include <glm/vec2.hpp>

#include <utility>

namespace dw {
class Scene;
}

namespace dw::app {

struct WindowFonts;

// The end-of-battle banner under the gold counter: won, with the treasure; lost, with who was
// lost. It shows for a few seconds after the director knows the outcome, then fades.
class BattleBanner {
public:
    static constexpr double ShowSeconds = 5.0;  // s of game time, the last of it fading
    static void Draw(const Scene& scene, const WindowFonts& fonts);
    // Draws `outcome`'s banner `age` s after it was known, at the UI size in ImGui's font scale;
    // returns the banner (px, top left and bottom right), empty once it has gone.
    static std::pair<glm::vec2, glm::vec2> Draw(const BattleOutcome& outcome, double age, const WindowFonts& fonts);
};

}  // namespace dw::app
