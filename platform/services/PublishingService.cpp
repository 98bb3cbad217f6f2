/*
 * Simulates adverts in memory and reads default sample names from a data file. A shown advert sits
 * in _current with its completion action stored beside it; Update ages it and, when auto-close is
 * on, ends it through CloseAdvert, which can also be called directly. At most one advert is up at
 * a time, and a request made meanwhile completes at once without being counted.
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
    // A front end absent from the file gets no samples.
    if (!defaults.Has(frontEnd)) return samples;
    for (const DataNode& entry : defaults.Array(frontEnd)) {
        if (!entry.Raw().is_string()) entry.Fail("", "expected a sample name, found " + entry.Raw().dump());
        auto name = entry.Raw().get<std::string>();
        if (name.empty() || name.size() > MaxSampleName) entry.Fail("", "a sample name is 1 to 64 characters");
        samples.push_back(std::move(name));
    }
    return samples;
}

void PublishingService::ShowInterstitial(std::function<void()> onComplete, float /*delay*/, bool /*force*/) {
    if (_mode != AdsMode::Shown || _current) {
        if (_mode == AdsMode::Fail) Log::Warn("Interstitial advert failed to show");
        if (onComplete) onComplete();
        return;
    }
    ++_interstitialsShown;
    _current = Advert{false, 0};
    _onInterstitialComplete = std::move(onComplete);
}

void PublishingService::ShowRewarded(std::function<void(bool)> onComplete) {
    if (_mode == AdsMode::None || _current) {
        if (onComplete) onComplete(false);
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
    // Cleared before the action runs, so the action can request another advert without being
    // turned away because this one is still up.
    _current.reset();
    if (rewarded) {
        if (auto action = std::exchange(_onRewardedComplete, {})) action(watchedToEnd);
    } else {
        if (auto action = std::exchange(_onInterstitialComplete, {})) action();
    }
}

void PublishingService::Update(double unscaledDeltaSeconds) {
    // Taken out before the call, so a retry made inside it that fails again waits for the next
    // Update.
    if (auto failure = std::exchange(_pendingFailure, {})) failure(false);
    if (!_current) return;
    _current->shownFor += unscaledDeltaSeconds;
    // The small margin absorbs rounding in the summed frame times, which may end just under 3.0.
    if (_autoClose && _current->shownFor + 1e-9 >= AutoCloseSeconds) CloseAdvert(true);
}

}  // namespace dw
