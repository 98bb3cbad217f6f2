#pragma once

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
};

}  // namespace dw::app
