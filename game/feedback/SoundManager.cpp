/*
 * Plays music and effects by key for the current sound service. A request goes through
 * LoadResource to the holder's SoundParent and comes back as a template to Complete, which builds
 * an object with a source and a controller in the holder scene and lists it in activeSounds.
 * Volume, stop and kill by key work on that list, and stop and kill also on the set of music still
 * loading. Fades and endings happen only as Frame runs the scene, so it has to be called every
 * frame.
 */
#include "game/feedback/SoundManager.h"

#include "game/feedback/SoundBanks.h"
#include "game/feedback/SoundController.h"
#include "game/feedback/SoundParent.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <random>
#include <set>

namespace dw {

namespace {

constexpr int VariantDraws = 5;  // tries to avoid repeating the last variant of a key

}  // namespace

// Callbacks of loads and playing sounds keep a raw pointer to this, so it must stay at one address
// for as long as they can run.
struct SoundService::State {
    std::unique_ptr<Scene> holderScene;        // the holder's own scene
    Ref<SoundParent> soundParent;
    std::vector<Ref<SoundController>> activeSounds;  // in the order they started
    std::map<std::string, int> lastPlayedIndex;     // by key: the variant chosen last
    std::set<std::string> loadingMusic;             // music asked for whose load has not completed
    std::shared_ptr<const SoundBanks> banks;
    std::mt19937_64 random{1};
    std::function<int(int)> draw;              // scripted by tests
};

SoundService::SoundService() : _state(std::make_unique<State>()) {}

SoundService::~SoundService() {
    // Sounds first, while the device they play on is still the current one.
    _state->activeSounds.clear();
    // Members are destroyed in reverse order, so without this the scene, declared first, would go
    // last, after the list its sounds' finished callbacks use.
    _state->holderScene.reset();
}

namespace {

// Looked up on each call, so the answer changes with the current game. Callbacks that run later
// capture the state pointer instead.
SoundService::State& State() { return Current<SoundService>::Get().Get(); }

// Needs a count of at least 1, for both the clamp and the remainder. A scripted draw is clamped: 7
// out of 3 variants gives index 2.
int DrawIndex(int count) {
    auto& s = State();
    if (s.draw) return std::clamp(s.draw(count), 0, count - 1);
    return static_cast<int>(s.random() % static_cast<uint64_t>(count));
}

}  // namespace

void SoundManager::SetBanks(std::shared_ptr<const SoundBanks> banks) { State().banks = std::move(banks); }

void SoundManager::Seed(uint64_t seed) { State().random.seed(seed); }

void SoundManager::SetIndexDraw(std::function<int(int)> draw) { State().draw = std::move(draw); }

void SoundManager::EnsureStarted() {
    auto& s = State();
    // Cheap to repeat. If only the holder object has gone, the scene is kept and a new holder is
    // made in it.
    if (s.holderScene && s.soundParent) return;
    if (!s.holderScene) s.holderScene = std::make_unique<Scene>();
    GameObject& holder = s.holderScene->CreateObject("SoundParent");
    s.soundParent = &holder.AddComponent<SoundParent>();
}

void SoundManager::Frame(float deltaSeconds) {
    auto& s = State();
    // The scene goes before the device, so volumes faded in this frame are the ones mixed. Sounds
    // that ended leave empty references, which are removed in between.
    if (s.holderScene) s.holderScene->Frame(deltaSeconds);
    std::erase_if(s.activeSounds, [](const Ref<SoundController>& sound) { return !sound; });
    Audio::Device()->Update(deltaSeconds);
}

// The banks stay set, so keys can be loaded again straight away. The generator returns to seed 1,
// as in a new service, which makes the draws repeat.
void SoundManager::Reset() {
    auto& s = State();
    // Sounds first, while the device they play on is still the current one.
    s.activeSounds.clear();
    s.holderScene.reset();
    s.soundParent = nullptr;
    s.lastPlayedIndex.clear();
    s.loadingMusic.clear();
    s.draw = {};
    s.random.seed(1);
}

bool SoundManager::HasActive(const std::string& key) {
    if (State().loadingMusic.contains(key)) return true;
    return std::any_of(State().activeSounds.begin(), State().activeSounds.end(),
                       [&](const Ref<SoundController>& sound) { return sound && sound->key == key; });
}

// The result points into the bank, which must outlive its use. An empty bank gives null, and a
// single variant uses no draw.
const SoundTemplate* SoundManager::ChooseVariant(const std::string& key, const SoundItem& bank) {
    const int count = static_cast<int>(bank.items.size());
    if (count == 0) return nullptr;
    if (count == 1) return &bank.items[0];
    auto& last = State().lastPlayedIndex;
    int index = 0;
    if (auto it = last.find(key); it != last.end()) {
        // With the last index 1 and draws 1, 1, 2, the third draw is taken. With two variants a
        // repeat needs five equal draws, about 1 in 32.
        for (int draw = 0; draw < VariantDraws; ++draw) {
            index = DrawIndex(count);
            if (index != it->second) break;
        }
        it->second = index;
    } else {
        index = DrawIndex(count);
        last[key] = index;
    }
    return &bank.items[static_cast<size_t>(index)];
}

float SoundManager::RandomRange(float min, float max) {
    // Equal bounds take nothing from the generator, so sounds without a pitch range do not shift
    // later variant draws.
    if (min == max) return min;
    // The shift leaves 24 bits, 0 to 16777215, which a float holds exactly, so t runs from 0 to 1
    // with both ends possible. The clamp catches rounding and also allows min above max.
    const float t = static_cast<float>(State().random() >> 40) / static_cast<float>((1ull << 24) - 1);
    return std::clamp(min + (max - min) * t, std::min(min, max), std::max(min, max));
}

void SoundManager::LoadResource(const std::string& key, Loaded onLoad) {
    EnsureStarted();
    auto& s = State();
    s.soundParent->Load(key, s.banks, std::move(onLoad));
}

void SoundManager::Complete(const std::string& key, const SoundTemplate* sound, Finished onFinished,
                            Created onCreated, float pitchRange) {
    // Neither callback is called in this case.
    if (!sound || !sound->clip) {
        Log::Error("No sound bank \"SoundControllers/{}\" for the key \"{}\"; nothing plays", key, key);
        return;
    }
    EnsureStarted();
    auto& s = State();
    GameObject& object = s.holderScene->CreateObject(key, &s.soundParent->gameObject());
    object.SetLocalPosition({0.0f, 0.0f, 0.0f});
    auto& source = object.AddComponent<AudioSource>();
    source.clip = sound->clip;
    source.loop = sound->loop;
    source.channel = sound->loop ? AudioChannel::Music : AudioChannel::Effects;
    // Volume and pitch must be set before Play, which takes them as the base for fades and for the
    // random pitch offset.
    source.SetVolume(sound->volume);
    source.SetPitch(sound->pitch);
    auto& controller = object.AddComponent<SoundController>();
    controller.source = &source;
    Ref<SoundController> self = &controller;
    controller.Play(
        key,
        [state = &s, onFinished = std::move(onFinished)](SoundController* finished) {
            // Removed from the list before onFinished runs, so a callback that asks for the same
            // music again is not refused as already playing.
            std::erase_if(state->activeSounds,
                          [finished](const Ref<SoundController>& active) { return !active || active.Get() == finished; });
            if (onFinished) onFinished(finished);
        },
        pitchRange);
    s.activeSounds.push_back(self);
    // Called after Play and after listing, so the callback can find the sound by key and set a
    // level relative to its starting volume.
    if (onCreated) onCreated(&controller);
}

void SoundManager::PlayMusic(const std::string& key) { PlayMusic(key, Created{}); }

void SoundManager::PlayMusic(const std::string& key, Created created) {
    if (HasActive(key)) return;
    // Until the load completes the key counts as playing, and a stop or kill of it cancels the load.
    auto& s = State();
    s.loadingMusic.insert(key);
    // The load completes in this service's own frame, whichever game is current by then.
    LoadResource(key, [state = &s, key, created = std::move(created)](const SoundTemplate* sound) {
        // Nothing to erase means StopSound, Kill or Reset removed the key meanwhile. If the key
        // was then asked for again, the first load to complete starts the music and the other
        // stops here.
        if (state->loadingMusic.erase(key) == 0) return;
        Complete(key, sound, {}, created, 0.0f);
    });
}

void SoundManager::PlayMusic(const SoundTemplate& sound) { PlayMusic(sound, {}); }

void SoundManager::PlayMusic(const SoundTemplate& sound, Created onCreated) {
    if (HasActive(sound.key)) return;
    Complete(sound.key, &sound, {}, std::move(onCreated), 0.0f);
}

void SoundManager::PlaySoundEffect(const std::string& key) { PlaySoundEffect(key, 0.0f, {}, {}); }

void SoundManager::PlaySoundEffect(const std::string& key, float pitchRange) {
    PlaySoundEffect(key, pitchRange, {}, {});
}

// Unlike music, effects are not checked against those playing, so the same key may overlap itself.
void SoundManager::PlaySoundEffect(const std::string& key, float randomPitchRange, Finished onFinished,
                                   Created onCreated) {
    LoadResource(key, [key, randomPitchRange, onFinished = std::move(onFinished),
                       onCreated = std::move(onCreated)](const SoundTemplate* sound) {
        Complete(key, sound, onFinished, onCreated, randomPitchRange);
    });
}

void SoundManager::PlaySoundEffect(const SoundTemplate& sound) { Complete(sound.key, &sound, {}, {}, 0.0f); }

void SoundManager::SetVolumeLevel(const std::string& key, float volumeLevelPercent, float fadeSpeed) {
    // Works on a copy of the list. Music still loading is not reached. The level refers to the
    // starting volume, so asking for 0.5 twice still gives half, not a quarter.
    for (SoundController* sound : ActiveSounds()) {
        if (sound->key == key) sound->SetVolumeLevel(volumeLevelPercent, fadeSpeed);
    }
}

void SoundManager::StopSound(const std::string& key) {
    State().loadingMusic.erase(key);
    for (SoundController* sound : ActiveSounds()) {
        // Only sets the target to zero; the sound fades at the speed last given to it, one unit
        // per second by default.
        if (sound->key == key) sound->Stop();
    }
}

void SoundManager::Kill(const std::string& key) {
    State().loadingMusic.erase(key);
    for (SoundController* sound : ActiveSounds()) {
        // The sound stays listed until its next update ends it, so GetSound can still return it
        // until then.
        if (sound->key == key) sound->Kill();
    }
}

// With several sounds under one key, the one started first is returned; music still loading gives
// null.
SoundController* SoundManager::GetSound(const std::string& key) {
    for (SoundController* sound : ActiveSounds()) {
        if (sound->key == key) return sound;
    }
    return nullptr;
}

// The pointers are plain and do not keep the sounds alive, so fetch them again rather than hold
// them across frames.
std::vector<SoundController*> SoundManager::ActiveSounds() {
    std::vector<SoundController*> sounds;
    for (const auto& sound : State().activeSounds) {
        if (sound) sounds.push_back(sound.Get());
    }
    return sounds;
}

}  // namespace dw
