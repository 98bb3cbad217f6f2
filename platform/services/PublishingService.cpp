/*
 * Runs at most one advert at a time, held in _current, and reports its end through a stored
 * callback. A Show call either answers at once, opens the advert, or, for a rewarded one in Fail
 * mode, leaves the answer to the next Update. Update adds up the time shown, and both it and
 * Dismiss end the advert through CloseAdvert, which frees the slot before calling back. Two static
 * readers take defaults from a data file.
 */
#include "platform/services/PublishingService.h"

#include "platform/core/Log.h"
#include "platform/json/DataFile.h"

#include <utility>

namespace dw {

std::vector<std::string> PublishingService::DefaultSamples(const std::filesystem::path& dataDirectory,
                                                          const std::string& frontEnd) {
    constexpr size_t MaxSampleName = 64;
    const DataNode file = LoadDataFile(dataDirectory / DefaultsFile);
    const DataNode defaults = file.Object("defaultSamples");
    std::vector<std::string> samples;
    // A front end without an entry gets an empty list.
    if (!defaults.Has(frontEnd)) return samples;
    for (const DataNode& entry : defaults.Array(frontEnd)) {
        if (!entry.Raw().is_string()) entry.Fail("", "expected a sample name, found " + entry.Raw().dump());
        auto name = entry.Raw().get<std::string>();
        // The size is counted in bytes, so a name with accented letters reaches the limit sooner.
        if (name.empty() || name.size() > MaxSampleName) entry.Fail("", "a sample name is 1 to 64 characters");
        samples.push_back(std::move(name));
    }
    return samples;
}

double PublishingService::DefaultInterstitialInterval(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / DefaultsFile);
    return file.Float("interstitialInterval", 0.0f, static_cast<float>(MaxInterstitialInterval));
}

void PublishingService::ShowInterstitial(std::function<void()> onComplete, float /*delay*/, bool force) {
    // The interval runs from the close of the last interstitial, so the first is never too soon.
    // With an interval of 30, a request 29 seconds after the close is skipped unless forced. The
    // small tolerance absorbs rounding in the summed frame times.
    const bool tooSoon = _interstitialSeen && _sinceInterstitial + 1e-9 < _interstitialInterval && !force;
    // Force lifts only the interval; the mode and an open advert still block. The callback runs
    // even when nothing is shown, so a caller waiting on it goes on.
    if (_mode != AdsMode::Shown || _current || tooSoon) {
        if (_mode == AdsMode::Fail) Log::Warn("Interstitial advert failed to show");
        if (onComplete) onComplete();
        return;
    }
    ++_interstitialsShown;
    _current = Advert{false, 0};
    _onInterstitialComplete = std::move(onComplete);
}

void PublishingService::ShowRewarded(std::function<void(bool)> onComplete) {
    ShowRewarded(std::function<void(RewardedResult)>([onComplete = std::move(onComplete)](RewardedResult result) {
        // Closed and Unavailable both become false here.
        if (onComplete) onComplete(result == RewardedResult::Watched);
    }));
}

void PublishingService::ShowRewarded(std::function<void(RewardedResult)> onComplete) {
    if (_mode == AdsMode::None || _current) {
        if (onComplete) onComplete(_current ? RewardedResult::Closed : RewardedResult::Unavailable);
        return;
    }
    if (_mode == AdsMode::Fail) {
        // The advert was ready but broke while opening: the failure arrives a moment later.
        Log::Warn("Rewarded advert failed to show");
        _pendingFailure = std::move(onComplete);
        return;
    }
    ++_rewardedShown;
    _current = Advert{true, 0};
    _onRewardedComplete = std::move(onComplete);
}

void PublishingService::CloseAdvert(bool watchedToEnd) {
    if (!_current) return;
    const bool rewarded = _current->rewarded;
    // The slot is cleared and the callback moved out before it runs, so it can open another advert
    // without being refused or having its new callback overwritten.
    _current.reset();
    if (rewarded) {
        if (auto action = std::exchange(_onRewardedComplete, {})) {
            action(watchedToEnd ? RewardedResult::Watched : RewardedResult::Closed);
        }
    } else {
        _interstitialSeen = true;
        _sinceInterstitial = 0;
        if (auto action = std::exchange(_onInterstitialComplete, {})) action();
    }
}

bool PublishingService::Dismiss(bool back) {
    if (!_current) return false;
    if (HasPlayedItsTime()) {
        CloseAdvert(true);
        return true;
    }
    // Before its time is up, only a rewarded advert can be left, by back and without the reward;
    // an interstitial stays.
    if (!back || !_current->rewarded) return false;
    CloseAdvert(false);
    return true;
}

void PublishingService::Update(double unscaledDeltaSeconds) {
    // Taken out before the call, so a request made inside the callback that fails again waits for
    // the next Update.
    if (auto failure = std::exchange(_pendingFailure, {})) failure(RewardedResult::Unavailable);
    _sinceInterstitial += unscaledDeltaSeconds;
    if (!_current) return;
    _current->shownFor += unscaledDeltaSeconds;
    if (_autoClose && HasPlayedItsTime()) CloseAdvert(true);
}

}  // namespace dw
