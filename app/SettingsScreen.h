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
};

}  // namespace dw::app
