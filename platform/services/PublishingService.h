#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dw {

// How the stand-in answers advert requests: as if adverts were available and shown, as if none
// were ready, or as if showing them failed.
enum class AdsMode { Shown, None, Fail };

// Desktop stand-in for the mobile publishing package: interstitial and rewarded adverts shown
// as an in-game overlay, A/B sample membership, and the settings screen.
//
// Every completion action is called exactly once. An interstitial that cannot be shown
// completes at once; a rewarded advert reports failure at once when none is ready.
class PublishingService {
public:
    static constexpr double AutoCloseSeconds = 3.0;  // s, how long a headless advert "plays"

    struct Advert {
        bool rewarded = false;
        double shownFor = 0;  // s of real time on screen so far
    };

    void SetAdsMode(AdsMode mode) { _mode = mode; }
    AdsMode Mode() const { return _mode; }
    // Headless runs close adverts by themselves after AutoCloseSeconds, watched to the end.
    void SetAutoClose(bool autoClose) { _autoClose = autoClose; }

    static constexpr const char* DefaultsFile = "publishing.json";
    // The samples a player on this front end ("window", "headless") is in when the command line
    // names none: there is no remote A/B service on the desktop. DataError when the file is wrong.
    static std::vector<std::string> DefaultSamples(const std::filesystem::path& dataDirectory,
                                                   const std::string& frontEnd);

    void AddSample(const std::string& sample) { _samples.insert(sample); }
    bool IsInSample(const std::string& sample) const { return _samples.count(sample) != 0; }

    // delay < 0: no delay. force shows even when the service would rather not (unused here).
    void ShowInterstitial(std::function<void()> onComplete, float delay = -1, bool force = false);
    void ShowRewarded(std::function<void(bool)> onComplete);

    // The advert on screen, if any, for the front end's overlay.
    const std::optional<Advert>& Current() const { return _current; }
    // The player closed the advert; a rewarded one pays only when watched to the end.
    void CloseAdvert(bool watchedToEnd);
    // Advances the advert's clock by real time (unscaled).
    void Update(double unscaledDeltaSeconds);

    int InterstitialsShown() const { return _interstitialsShown; }
    int RewardedShown() const { return _rewardedShown; }

    void ShowSettings() { _settingsVisible = true; }
    void HideSettings() { _settingsVisible = false; }
    bool IsSettingsVisible() const { return _settingsVisible; }

private:
    AdsMode _mode = AdsMode::Shown;
    bool _autoClose = true;
    std::set<std::string> _samples;
    std::optional<Advert> _current;
    std::function<void()> _onInterstitialComplete;
    std::function<void(bool)> _onRewardedComplete;
    std::function<void(bool)> _pendingFailure;  // rewarded failure reported at the next update
    int _interstitialsShown = 0;
    int _rewardedShown = 0;
    bool _settingsVisible = false;
};

}  // namespace dw
