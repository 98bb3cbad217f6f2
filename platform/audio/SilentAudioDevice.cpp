/*
 * Keeps playback time for sounds that are not heard, and holds the audio device and channel
 * volumes shared by the process. Each source is an entry in a map keyed by id; Play starts its
 * clock, and Update moves it on and ends or wraps it, so without Update a playing source never
 * finishes. Calls with an unknown id change nothing and read back as zero or false. Under Audio,
 * Device and SetDevice share one pointer behind a mutex.
 */
#include "platform/audio/SilentAudioDevice.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace dw {

AudioDevice::SourceId SilentAudioDevice::CreateSource(std::shared_ptr<const AudioClip> clip) {
    // Ids count up from 1, so 0 can mean "no source": it is never a key in the map.
    if (!clip) return 0;
    const SourceId id = _nextId++;
    _sources[id].length = clip->Length();
    return id;
}

void SilentAudioDevice::SetGain(SourceId source, float gain) {
    if (auto it = _sources.find(source); it != _sources.end()) it->second.gain = gain;
}

float SilentAudioDevice::Gain(SourceId source) const {
    auto it = _sources.find(source);
    return it == _sources.end() ? 0.0f : it->second.gain;
}

float SilentAudioDevice::Pan(SourceId source) const {
    auto it = _sources.find(source);
    return it == _sources.end() ? 0.0f : it->second.pan;
}

void SilentAudioDevice::SetPan(SourceId source, float pan) {
    if (auto it = _sources.find(source); it != _sources.end()) it->second.pan = pan;
}

void SilentAudioDevice::SetPitch(SourceId source, float pitch) {
    if (auto it = _sources.find(source); it != _sources.end()) it->second.pitch = pitch;
}

void SilentAudioDevice::SetLooping(SourceId source, bool looping) {
    if (auto it = _sources.find(source); it != _sources.end()) it->second.looping = looping;
}

void SilentAudioDevice::Play(SourceId source) {
    if (auto it = _sources.find(source); it != _sources.end()) {
        it->second.offset = 0;
        it->second.playing = true;
    }
}

void SilentAudioDevice::Stop(SourceId source) {
    // The offset stays where it was, but Play starts again from 0, so this is no pause.
    if (auto it = _sources.find(source); it != _sources.end()) it->second.playing = false;
}

bool SilentAudioDevice::IsPlaying(SourceId source) const {
    auto it = _sources.find(source);
    return it != _sources.end() && it->second.playing;
}

double SilentAudioDevice::Offset(SourceId source) const {
    auto it = _sources.find(source);
    return it == _sources.end() ? 0.0 : it->second.offset;
}

void SilentAudioDevice::Update(float deltaSeconds) {
    for (auto& [id, s] : _sources) {
        if (!s.playing) continue;
        // A negative pitch counts as 0: the clock stands still and a clip with some length stays
        // playing.
        s.offset += static_cast<double>(deltaSeconds) * std::max(s.pitch, 0.0f);
        if (s.offset < s.length) continue;
        // The remainder is kept so a loop does not drift: with a 2 s clip, 1.9 s plus a 0.3 s step
        // gives 0.2 s. A clip of no length cannot wrap, so it stops even when looping.
        if (s.looping && s.length > 0) {
            s.offset = std::fmod(s.offset, s.length);
        } else {
            s.offset = 0;
            s.playing = false;
        }
    }
}

namespace Audio {
namespace {
std::mutex deviceMutex;
std::shared_ptr<AudioDevice>& Current() {
    static std::shared_ptr<AudioDevice> device;
    return device;
}
}  // namespace

// Falls back to a silent device on first use, and again after SetDevice has been given null. The
// caller shares ownership, so a device it still holds outlives its replacement.
std::shared_ptr<AudioDevice> Device() {
    std::lock_guard lock(deviceMutex);
    auto& device = Current();
    if (!device) device = std::make_shared<SilentAudioDevice>();
    return device;
}

void SetDevice(std::shared_ptr<AudioDevice> device) {
    std::lock_guard lock(deviceMutex);
    Current() = std::move(device);
}

namespace {
float channelVolumes[2] = {1.0f, 1.0f};  // by AudioChannel
}

void SetChannelVolume(AudioChannel channel, float volume) {
    channelVolumes[static_cast<int>(channel)] = std::clamp(volume, 0.0f, 1.0f);
}

float ChannelVolume(AudioChannel channel) { return channelVolumes[static_cast<int>(channel)]; }

}  // namespace Audio

}  // namespace dw
