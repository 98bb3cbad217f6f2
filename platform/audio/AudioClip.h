#pragma once

#include "platform/audio/SoundRecipe.h"

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dw {

// A playable sound made from its recipe. Its length is known at once; its samples are made on a
// worker thread the first time a device that really plays asks for them, so a silent run never
// pays for them.
class AudioClip {
public:
    AudioClip(std::string name, SoundRecipe recipe);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    double Length() const { return _length; }  // s
    int SampleRate() const { return SoundRecipe::SampleRate; }
    int Channels() const { return _recipe.Channels(); }  // 2: stereo, left sample first

    // Starts making the samples on a worker thread; once.
    void Prepare() const;
    // The samples are made (Prepare has been called and the worker is done).
    bool IsReady() const;
    // The samples, made here and now if no worker did it yet.
    const std::vector<int16_t>& Samples() const;

private:
    std::string _name;
    SoundRecipe _recipe;
    double _length;
    mutable std::mutex _mutex;
    mutable std::shared_future<std::vector<int16_t>> _samples;
};

}  // namespace dw
