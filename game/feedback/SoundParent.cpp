#include "game/feedback/SoundParent.h"

#include "game/feedback/SoundBanks.h"
#include "game/feedback/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>

namespace dw {

void SoundParent::Load(const std::string& key, std::shared_ptr<const SoundBanks> banks, Loaded onLoad) {
    StartSequence(LoadProgress(key, std::move(banks), std::move(onLoad)));
}

Sequence SoundParent::LoadProgress(std::string key, std::shared_ptr<const SoundBanks> banks, Loaded onLoad) {
    // The resource request.
    co_await NextFrame();
    const SoundItem* bank = banks ? banks->Find(SoundBanks::PathPrefix + key) : nullptr;
    if (bank) {
        const auto device = Audio::Device();
        if (device->NeedsSamples()) {
            for (const SoundTemplate& sound : bank->items) sound.clip->Prepare();
            const auto ready = [bank] {
                return std::all_of(bank->items.begin(), bank->items.end(),
                                   [](const SoundTemplate& sound) { return sound.clip->IsReady(); });
            };
            if (device->IsRealTime()) {
                co_await Until(ready);
            } else {
                // A file mixed on the game's clock waits for nobody: the frame takes what it takes,
                // and the mix is the same on every run.
                for (const SoundTemplate& sound : bank->items) sound.clip->Samples();
            }
        }
    }
    const SoundTemplate* chosen = bank ? SoundManager::ChooseVariant(key, *bank) : nullptr;
    if (onLoad) onLoad(chosen);
}

}  // namespace dw
