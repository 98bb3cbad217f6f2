#pragma once

namespace dw {
class DataManager;
class PublishingService;
}  // namespace dw

namespace dw::app {

struct WindowFonts;

// The publishing service's settings screen: music, sound and vibration switches bound to the
// data store's shared variables (saved with the game), and a close button.
class SettingsScreen {
public:
    void Draw(PublishingService& publishing, DataManager& data, const WindowFonts& fonts);
};

}  // namespace dw::app
