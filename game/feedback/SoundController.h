#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string>

namespace dw {

// One playing sound. Every frame it fades its source's volume toward the target, and it ends
// itself (finished callback, then its object goes) once the source has stopped or is silent.
class SoundController : public Component {
public:
    using Finished = std::function<void(SoundController*)>;

    SoundController();

    Ref<AudioSource> source;  // on the same object
    std::string key;          // the key it was played under

    // Starts the source at its pitch plus a random offset in [-randomPitchRange, randomPitchRange].
    void Play(const std::string& soundKey, Finished onFinished, float randomPitchRange);
    // Fades to silence at the current fade speed, then ends.
    void Stop() { _volumeTarget = 0; }
    // Silent at once; ends on its next frame.
    void Kill();
    // Fades toward the starting volume times percent, at fadeSpeed volume units per second.
    void SetVolumeLevel(float volumeLevelPercent, float fadeSpeed);
    double GetCurrentTime() const;  // s into the clip

    bool IsRunning() const { return _isRun; }
    float VolumeTarget() const { return _volumeTarget; }

    void Update() override;

private:
    void End();

    bool _isRun = false;        // playing and supervised
    Finished _onFinished;       // called once, when it ends
    float _volumeValue = 0;     // the source volume when playback started
    float _volumeTarget = 0;    // the volume it fades toward
    float _fadeSpeed = 1;       // volume units per second
    float _defaultPitch = 1;    // the source pitch before the random offset
};

}  // namespace dw
