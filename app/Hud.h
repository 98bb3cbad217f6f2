#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <utility>
#include <vector>

namespace dw {
class FloatingJoystick;
class GoldView;
class RaftGame;
class Scene;
}  // namespace dw

namespace dw::app {

struct WindowFonts;

// What the window draws over the game on its own: the gold counter at the top centre (short
// form, a little pulse on each change), the settings button at the top left, and the floating
// joystick while it is dragged. When the game has a GoldView, the counter shows that view's
// text and pulse; otherwise it reads the data store's gold itself.
class Hud {
public:
    static constexpr double PulseSeconds = 0.3;  // s, out to 1.2 times and back
    static constexpr float PulseScale = 1.2f;

    // 1,999 is "1K", 2,500,000 is "2M", 999 and -5 stay as they are: whole units only.
    static std::string ShortAmount(long long amount);

    void Draw(RaftGame& game, const WindowFonts& fonts, const FloatingJoystick* joystick);

    // The screen the HUD holds, which world labels keep out of: the strip of the gold counter
    // and the settings button along the top. A new HUD element adds its rectangle here.
    static std::vector<std::pair<glm::vec2, glm::vec2>> Reserved(glm::vec2 display, float uiScale = 1.0f);
    // The settings button's right edge (px): it stays on top of every screen, so a screen's
    // frame keeps to its right.
    static float SettingsButtonRight(float uiScale);

private:
    static const GoldView* FindGoldView(const Scene& scene);
    void DrawGold(const std::string& text, float scale, float uiScale, const WindowFonts& fonts);
    float OwnPulse(int gold);
    void DrawSettingsButton(RaftGame& game, float uiScale);
    static void DrawJoystick(const FloatingJoystick& joystick);

    bool _hasGold = false;
    int _lastGold = 0;
    double _pulseStart = -1.0;  // s of UI time when the counter last changed
};

}  // namespace dw::app
