#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dw {

class AudioClip;

// One variant of a bank: what a playing SoundController is made from.
struct SoundTemplate {
    std::string key;                        // the key it is played under
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;                    // 0..1, the source's volume when it starts
    float pitch = 1.0f;                     // playback speed before any random offset
    bool loop = false;                      // music loops until faded or killed
};

// A sound bank: the variants one key may play.
struct SoundItem {
    std::vector<SoundTemplate> items;  // at least one
};

}  // namespace dw
