#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dw {

class AudioClip;

// Where audio sources play: speakers, a WAV file, or nowhere. Sources are addressed by id; an id
// the device does not know (never made, already gone, or refused) reads as not playing, so a
// sound whose source could not be made simply ends.
class AudioDevice {
public:
    using SourceId = uint32_t;  // 0 is no source

    virtual ~AudioDevice() = default;

    virtual std::string Name() const = 0;
    // A device that really mixes needs the clips' samples; one that only keeps time does not.
    virtual bool NeedsSamples() const = 0;
    // Speakers play on their own clock; a file or a silent device moves only when Update says.
    virtual bool IsRealTime() const = 0;

    virtual SourceId CreateSource(std::shared_ptr<const AudioClip> clip) = 0;
    virtual void DestroySource(SourceId source) = 0;
    virtual void SetGain(SourceId source, float gain) = 0;    // 0..1
    virtual void SetPitch(SourceId source, float pitch) = 0;  // playback speed, 1 as recorded
    virtual void SetLooping(SourceId source, bool looping) = 0;
    // Where a mono sound sits between the speakers: -1 all left, 0 the middle, 1 all right.
    virtual void SetPan(SourceId source, float pan) = 0;
    virtual void Play(SourceId source) = 0;
    virtual void Stop(SourceId source) = 0;
    virtual bool IsPlaying(SourceId source) const = 0;
    virtual double Offset(SourceId source) const = 0;  // s into the clip

    // The end of a frame of deltaSeconds: a device on the game's clock moves its sources on (and
    // a file device mixes that much audio).
    virtual void Update(float deltaSeconds) = 0;
};

// The two volumes a player sets apart.
enum class AudioChannel { Music, Effects };

// The device everything plays on. Until one is set it is a silent device that keeps time, so a
// headless run never opens (or even loads) an audio library.
namespace Audio {
std::shared_ptr<AudioDevice> Device();
void SetDevice(std::shared_ptr<AudioDevice> device);
// 0..1, times every source's own volume on that channel; playing sources follow within a frame.
void SetChannelVolume(AudioChannel channel, float volume);
float ChannelVolume(AudioChannel channel);
}  // namespace Audio

}  // namespace dw
