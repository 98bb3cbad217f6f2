#pragma once

namespace dw::app {

struct WindowFonts;

// Says that the world stands still: a dimmed screen with "Paused" while the window is in the
// background, a "Paused" banner above the settings card while that is open.
class PausedOverlay {
public:
    void Draw(bool inBackground, bool settingsOpen, const WindowFonts& fonts);
    // Where the banner over the settings ends (px from the top), at the UI's scale: the card
    // stays below it.
    static float BannerBottom(const WindowFonts& fonts);
};

}  // namespace dw::app
