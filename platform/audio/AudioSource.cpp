/*
 * Holds volume, pitch and pan in fields until the first Play makes a source on the current device,
 * then sends them before the sound starts. From then on setters also write to the device; while
 * _source is 0 they only store.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace dw {

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    RefreshGain();
}

void AudioSource::RefreshGain() {
    if (!_source) return;
    const float gain = _volume * Audio::ChannelVolume(channel);
    // Volume 0.5 on a channel at 0.4 gives 0.2, sent once until either changes.
    if (gain == _gain) return;
    _gain = gain;
    _device->SetGain(_source, gain);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::max(pitch, 0.0f);
    if (_source) _device->SetPitch(_source, _pitch);
}

void AudioSource::SetPan(float pan) {
    _pan = std::clamp(pan, -1.0f, 1.0f);
    if (_source) _device->SetPan(_source, _pan);
}

void AudioSource::Play() {
    if (!clip) return;
    if (!_source) {
        _device = Audio::Device();
        _source = _device->CreateSource(clip);
        if (!_source) return;  // the device refused: the sound reads as over
    }
    // No product of volumes is negative, so -1 makes RefreshGain send the gain even to a new
    // source.
    _gain = -1.0f;
    RefreshGain();
    _device->SetPitch(_source, _pitch);
    _device->SetLooping(_source, loop);
    _device->SetPan(_source, _pan);
    _device->Play(_source);
}

void AudioSource::Stop() {
    if (_source) _device->Stop(_source);
}

bool AudioSource::IsPlaying() const { return _source && _device->IsPlaying(_source); }

double AudioSource::Time() const { return _source ? _device->Offset(_source) : 0.0; }

void AudioSource::OnDestroy() {
    if (!_source) return;
    _device->DestroySource(_source);
    // A zero id makes later calls skip the released device.
    _source = 0;
    _device.reset();
}

}  // namespace dw
