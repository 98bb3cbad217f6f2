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

// How a rewarded advert ended: watched to its end, closed before it (or another advert was on
// screen), or none could be had at all (none ready, or it failed to open).
enum class RewardedResult { Watched, Closed, Unavailable };

// Desktop stand-in for the mobile publishing package: interstitial and rewarded adverts shown
// as an in-game overlay, A/B sample membership, and the settings screen.
//
// Every completion action is called exactly once. An interstitial that cannot be shown
// completes at once; a rewarded advert reports failure at once when none is ready.
class PublishingService {
public:
    static constexpr double AutoCloseSeconds = 3.0;  // s, how long a headless advert "plays"
    static constexpr double MaxInterstitialInterval = 3600;  // s, the longest spacing the file may ask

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

    // The least real time between the close of one interstitial and the next one shown, as
    // publishing services cap their frequency; "interstitialInterval" in the file.
    static double DefaultInterstitialInterval(const std::filesystem::path& dataDirectory);
    void SetInterstitialInterval(double seconds) { _interstitialInterval = seconds; }

    void AddSample(const std::string& sample) { _samples.insert(sample); }
    bool IsInSample(const std::string& sample) const { return _samples.count(sample) != 0; }

    // delay < 0: no delay. force shows even when the service would rather not (unused here).
    // An interstitial asked for sooner than the interval after the last one completes at once,
    // unless forced.
    void ShowInterstitial(std::function<void()> onComplete, float delay = -1, bool force = false);
    void ShowRewarded(std::function<void(bool)> onComplete);
    // The same, telling a skipped advert from one that could not be had.
    void ShowRewarded(std::function<void(RewardedResult)> onComplete);

    // The advert on screen, if any, for the front end's overlay.
    const std::optional<Advert>& Current() const { return _current; }
    // The player closed the advert; a rewarded one pays only when watched to the end.
    void CloseAdvert(bool watchedToEnd);
    // The player pressed a key, a button or clicked to close the advert on screen: one that has
    // played its time closes (a rewarded one pays); before that only going back (Esc) closes,
    // and only a rewarded one, unpaid. Whether it closed.
    bool Dismiss(bool back);
    bool HasPlayedItsTime() const { return _current && _current->shownFor + 1e-9 >= AutoCloseSeconds; }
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
    std::function<void(RewardedResult)> _onRewardedComplete;
    std::function<void(RewardedResult)> _pendingFailure;  // rewarded failure reported at the next update
    double _interstitialInterval = 0;  // s
    double _sinceInterstitial = 0;     // s of real time since the last interstitial closed
    bool _interstitialSeen = false;
    int _interstitialsShown = 0;
    int _rewardedShown = 0;
    bool _settingsVisible = false;
};

}  // namespace dw
