#pragma once

namespace dw {
class DataManager;
class PublishingService;
struct WindowSettings;
}  // namespace dw

namespace dw::app {

struct WindowFonts;

// The publishing service's settings screen: the music, sound and vibration switches bound to
// the data store's shared variables, volume sliders for music and effects, full screen,
// vertical sync, the UI's size, Quit and Close.
class SettingsScreen {
public:
    struct Changes {
        bool game = false;    // a switch of the data store flipped
        bool window = false;  // a window setting changed and wants applying
        bool quit = false;    // the player asked to leave
    };

    // A slider reports its change once it is let go, so a drag is one save, not sixty.
    Changes Draw(PublishingService& publishing, DataManager& data, WindowSettings& settings, const WindowFonts& fonts);

    // The card's place on the screen as last drawn (px), and how much it is shrunk to fit.
    float Top() const { return _top; }
    float Bottom() const { return _bottom; }
    float Fit() const { return _fit; }

private:
    float _fit = 1.0f;  // below 1 while the card at the UI's size would not fit the window
    float _top = 0.0f, _bottom = 0.0f;
};

}  // namespace dw::app
