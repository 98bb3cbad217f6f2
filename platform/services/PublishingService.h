#pragma once

namespace dw {

// Stand-in for the mobile publishing package. This far it only owns the settings screen,
// which the front end draws while it is shown.
class PublishingService {
public:
    void ShowSettings() { _settingsVisible = true; }
    void HideSettings() { _settingsVisible = false; }
    bool IsSettingsVisible() const { return _settingsVisible; }

private:
    bool _settingsVisible = false;
};

}  // namespace dw
