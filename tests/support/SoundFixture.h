#pragma once

#include "game/feedback/SoundBanks.h"
#include "game/feedback/SoundController.h"
#include "game/feedback/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dw::test {

// A clip of `seconds` that never needs its samples: the silent device only keeps its time.
inline std::shared_ptr<const AudioClip> ToneClip(const std::string& name, double seconds) {
    SoundRecipe recipe;
    SoundRecipe::Layer layer;
    layer.voice.attack = 0.001f;
    layer.voice.release = 0.001f;
    layer.hold = static_cast<float>(seconds) - 0.001f;
    recipe.layers.push_back(layer);
    return std::make_shared<AudioClip>(name, std::move(recipe));
}

// A bank of `variants` one-second (or looping) sounds under a key.
inline SoundItem ToneBank(int variants, double seconds = 1.0, bool loop = false, float volume = 1.0f) {
    SoundItem bank;
    for (int i = 0; i < variants; ++i) {
        SoundTemplate sound;
        sound.clip = ToneClip("tone" + std::to_string(i), seconds);
        sound.volume = volume;
        sound.loop = loop;
        bank.items.push_back(sound);
    }
    return bank;
}

// The sound service on a silent device with banks of the test's own, stepped with the headless
// frame. Everything is forgotten before and after each test.
class SoundFixture : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    void SetUp() override {
        SoundManager::Reset();
        device = std::make_shared<SilentAudioDevice>();
        Audio::SetDevice(device);
        banks = std::make_shared<SoundBanks>();
        SoundManager::SetBanks(banks);
    }
    void TearDown() override {
        SoundManager::Reset();
        SoundManager::SetBanks(nullptr);
        Audio::SetDevice(nullptr);
        Audio::SetChannelVolume(AudioChannel::Music, 1.0f);
        Audio::SetChannelVolume(AudioChannel::Effects, 1.0f);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) SoundManager::Frame(Frame);
    }
    size_t Playing(const std::string& key) const {
        size_t n = 0;
        for (SoundController* sound : SoundManager::ActiveSounds()) n += sound->key == key;
        return n;
    }

    std::shared_ptr<SilentAudioDevice> device;
    std::shared_ptr<SoundBanks> banks;
};

}  // namespace dw::test
