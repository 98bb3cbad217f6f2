#pragma once

#include "platform/audio/AudioDevice.h"

#include <unordered_map>

namespace dw {

// No sound at all, but every source keeps time on the game's clock as a real one would: it
// plays for its clip's length (scaled by its pitch), then stops, unless it loops.
class SilentAudioDevice : public AudioDevice {
public:
    std::string Name() const override { return "silent"; }
    bool NeedsSamples() const override { return false; }
    bool IsRealTime() const override { return false; }

    SourceId CreateSource(std::shared_ptr<const AudioClip> clip) override;
    void DestroySource(SourceId source) override { _sources.erase(source); }
    void SetGain(SourceId source, float gain) override;
    void SetPitch(SourceId source, float pitch) override;
    void SetLooping(SourceId source, bool looping) override;
    void SetPan(SourceId source, float pan) override;
    void Play(SourceId source) override;
    void Stop(SourceId source) override;
    bool IsPlaying(SourceId source) const override;
    double Offset(SourceId source) const override;
    void Update(float deltaSeconds) override;

    size_t SourceCount() const { return _sources.size(); }
    float Gain(SourceId source) const;  // what a real device would have been told
    float Pan(SourceId source) const;

private:
    struct Source {
        double length = 0;    // s
        double offset = 0;    // s
        float pitch = 1;
        float gain = 1;
        float pan = 0;
        bool looping = false;
        bool playing = false;
    };
    std::unordered_map<SourceId, Source> _sources;
    SourceId _nextId = 1;
};

}  // namespace dw
