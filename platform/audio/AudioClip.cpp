#include "platform/audio/AudioClip.h"

#include <chrono>

namespace dw {

AudioClip::AudioClip(std::string name, SoundRecipe recipe)
    : _name(std::move(name)), _recipe(std::move(recipe)), _length(_recipe.Length()) {}

AudioClip::~AudioClip() {
    // A worker still making the samples reads the recipe: let it finish first.
    if (_samples.valid()) _samples.wait();
}

void AudioClip::Prepare() const {
    std::lock_guard lock(_mutex);
    if (_samples.valid()) return;
    _samples = std::async(std::launch::async, [this] { return _recipe.Synthesize(); }).share();
}

bool AudioClip::IsReady() const {
    std::lock_guard lock(_mutex);
    return _samples.valid() && _samples.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    Prepare();
    std::shared_future<std::vector<int16_t>> samples;
    {
        std::lock_guard lock(_mutex);
        samples = _samples;
    }
    // The shared state outlives this local copy: _samples holds it too.
    return samples.get();
}

}  // namespace dw
