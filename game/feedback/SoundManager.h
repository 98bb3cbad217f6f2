#pragma once

#include "game/feedback/SoundItem.h"
#include "platform/core/Current.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class Scene;
class SoundBanks;
class SoundController;
class SoundParent;

// One game's sound service: its holder scene, the sounds playing, its banks and its generator.
// Each game owns one (see Current); the stand-in serves tools and tests without a game. Its end
// ends every sound it plays.
class SoundService {
public:
    struct State;

    SoundService();
    ~SoundService();
    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    State& Get() { return *_state; }

private:
    std::unique_ptr<State> _state;
};

// The current game's sound service: music and sound effects by key, from anywhere. On first use
// it makes one holder ("SoundParent") in a small scene of its own, which no game scene ending can
// take down, so music goes on across scenes. Whoever runs the frame loop calls Frame once per frame.
class SoundManager {
public:
    using Created = std::function<void(SoundController*)>;
    using Finished = std::function<void(SoundController*)>;
    using Loaded = std::function<void(const SoundTemplate*)>;

    // The banks keys are loaded from. Without any, every key is a missing bank.
    static void SetBanks(std::shared_ptr<const SoundBanks> banks);
    // Seeds the service's own generator (variants and pitch offsets), so sounds never change
    // the game's random draws.
    static void Seed(uint64_t seed);
    // Tests script the variant draws: draw(count) gives an index in [0, count). Empty: the generator.
    static void SetIndexDraw(std::function<int(int count)> draw);

    // One frame: the holder's scene (supervision, loads that are due), then the device mixes.
    static void Frame(float deltaSeconds);
    // Ends every sound and forgets everything (a new run, or a test).
    static void Reset();

    // Music plays once per key: asking again while it plays or loads does nothing, and StopSound
    // or Kill of the key also cancels a load still under way.
    static void PlayMusic(const std::string& key);
    static void PlayMusic(const std::string& key, Created created);
    static void PlayMusic(const SoundTemplate& sound);
    static void PlayMusic(const SoundTemplate& sound, Created onCreated);
    static void PlaySoundEffect(const std::string& key);
    static void PlaySoundEffect(const std::string& key, float pitchRange);
    static void PlaySoundEffect(const std::string& key, float randomPitchRange, Finished onFinished, Created onCreated);
    static void PlaySoundEffect(const SoundTemplate& sound);
    static void LoadResource(const std::string& key, Loaded onLoad);
    static void SetVolumeLevel(const std::string& key, float volumeLevelPercent, float fadeSpeed);
    static void StopSound(const std::string& key);
    static void Kill(const std::string& key);
    static SoundController* GetSound(const std::string& key);

    // The sounds playing now, in the order they started.
    static std::vector<SoundController*> ActiveSounds();

    // Picks the bank's variant for a key: one variant is always itself; otherwise up to five draws
    // to avoid the variant played last for the key (the fifth is taken even if it repeats).
    static const SoundTemplate* ChooseVariant(const std::string& key, const SoundItem& bank);
    // Uniform in [min, max], from the service's generator.
    static float RandomRange(float min, float max);

private:
    static void EnsureStarted();
    static void Complete(const std::string& key, const SoundTemplate* sound, Finished onFinished, Created onCreated,
                         float pitchRange);
    static bool HasActive(const std::string& key);
};

}  // namespace dw
