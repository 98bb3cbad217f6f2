#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <functional>
#include <vector>

namespace dw {
class Scene;
}

namespace dw::app {

struct WindowFonts;

// Floating "+N" over the player's head as collected gold lands: coins landing close together
// add to one number, which then rises and fades. Reads the gold counter only; the game knows
// nothing of it.
class GoldPopups {
public:
    static constexpr double MergeSeconds = 0.35;  // s: a coin within this of the last adds to its number
    static constexpr double LifeSeconds = 1.0;    // s from the last coin to the number gone
    static constexpr float RisePixels = 46.0f;    // px risen over a number's life

    // `findRoom` gives the shift that moves a number's rectangle (px) clear of the labels around.
    using FindRoom = std::function<glm::vec2(glm::vec2 min, glm::vec2 max)>;
    void Draw(const Scene& scene, int gold, const glm::mat4& viewProjection, double seconds, const WindowFonts& fonts,
              const FindRoom& findRoom = {});

private:
    struct Popup {
        int amount = 0;
        double lastCoin = 0;  // s of game time
        glm::vec3 at{0.0f};   // m, where it rises from
    };
    std::vector<Popup> _popups;
    bool _hasGold = false;
    int _lastGold = 0;
};

}  // namespace dw::app
