#pragma once

namespace dw {

class PrefsStore;

// The desktop's own settings, beside the game's music, sound and vibration switches: volumes,
// full screen, vertical sync and the size of the UI. Kept in the preference store under keys of
// their own; the sound side reads the volumes from there.
struct WindowSettings {
    static constexpr const char* MusicVolumeKey = "musicVolume";      // percent
    static constexpr const char* EffectsVolumeKey = "effectsVolume";  // percent
    static constexpr const char* FullscreenKey = "fullscreen";        // 0 or 1
    static constexpr const char* VsyncKey = "vsync";                  // 0 or 1
    static constexpr const char* UiScaleKey = "uiScale";              // percent

    static constexpr int MinUiScale = 75;   // percent
    static constexpr int MaxUiScale = 150;  // percent

    int musicVolume = 80;     // percent, 0 to 100
    int effectsVolume = 100;  // percent, 0 to 100
    bool fullscreen = false;
    bool vsync = false;       // off: the frame loop paces itself
    int uiScale = 100;        // percent, MinUiScale to MaxUiScale

    // The saved settings; a key that is missing or holds something out of range (another
    // build, a hand edit) keeps its default, with a warning naming the key.
    static WindowSettings Load(const PrefsStore& prefs);
    // Stages every key; the caller commits with the next save.
    void Stage(PrefsStore& prefs) const;

    bool operator==(const WindowSettings&) const = default;
};

}  // namespace dw
