/*
 * Moves the window settings between a struct and the preference store. Load passes each stored
 * value through Checked, so one bad entry falls back alone and the others are kept; Stage writes
 * all of them back as integers, the two switches as 0 or 1.
 */
#include "platform/services/WindowSettings.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

#include <climits>

namespace dw {
namespace {

// The stored integer when it lies in [min, max], else the fallback.
int Checked(const PrefsStore& prefs, const char* key, int min, int max, int fallback) {
    if (!prefs.HasKey(key)) return fallback;
    // A text under the key reads as INT_MIN, which no range here admits.
    const int value = prefs.GetInt(key, INT_MIN);
    // Both ends are allowed: a UI scale of 150 is kept, while 151 is logged and becomes 100.
    if (value < min || value > max) {
        Log::Warn("Setting \"{}\" holds {}, outside {} to {}; using {}", key,
                  value == INT_MIN ? prefs.GetString(key) : std::to_string(value), min, max, fallback);
        return fallback;
    }
    return value;
}

}  // namespace

WindowSettings WindowSettings::Load(const PrefsStore& prefs) {
    const WindowSettings defaults;
    WindowSettings settings;
    settings.musicVolume = Checked(prefs, MusicVolumeKey, 0, 100, defaults.musicVolume);
    settings.effectsVolume = Checked(prefs, EffectsVolumeKey, 0, 100, defaults.effectsVolume);
    settings.fullscreen = Checked(prefs, FullscreenKey, 0, 1, defaults.fullscreen ? 1 : 0) == 1;
    settings.vsync = Checked(prefs, VsyncKey, 0, 1, defaults.vsync ? 1 : 0) == 1;
    settings.uiScale = Checked(prefs, UiScaleKey, MinUiScale, MaxUiScale, defaults.uiScale);
    return settings;
}

// Ranges are not checked here: a volume of 120 would be stored as it is, and the next Load would
// replace it with the default.
void WindowSettings::Stage(PrefsStore& prefs) const {
    prefs.SetInt(MusicVolumeKey, musicVolume);
    prefs.SetInt(EffectsVolumeKey, effectsVolume);
    prefs.SetInt(FullscreenKey, fullscreen ? 1 : 0);
    prefs.SetInt(VsyncKey, vsync ? 1 : 0);
    prefs.SetInt(UiScaleKey, uiScale);
}

}  // namespace dw
