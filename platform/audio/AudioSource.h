#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

#include <memory>

namespace dw {

class AudioClip;

// A clip playing from a scene object, on the device that was current when it first played. Its
// volume and pitch reach the device the moment they are set.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    AudioChannel channel = AudioChannel::Effects;  // whose volume slider scales it

    float Volume() const { return _volume; }
    void SetVolume(float volume);  // 0..1, clamped
    float Pan() const { return _pan; }
    void SetPan(float pan);        // -1 left .. 1 right, clamped
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);    // playback speed, 1 as made

    // From the clip's beginning.
    void Play();
    void Stop();
    bool IsPlaying() const;
    double Time() const;  // s into the clip
    // Passes a change of the channel's volume on to the device.
    void RefreshGain();

    void OnDestroy() override;

    AudioDevice::SourceId SourceId() const { return _source; }  // on the device it plays on; 0 before Play

private:
    std::shared_ptr<AudioDevice> _device;  // kept alive while this source lives on it
    AudioDevice::SourceId _source = 0;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    float _pan = 0.0f;
    float _gain = -1.0f;  // what the device was last given: volume times the channel's
};

}  // namespace dw
