#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavWriter.h"

#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dw {

struct OpenAlLibrary;

// Audio on OpenAL Soft: the machine's speakers, or its loopback device mixing each frame's audio
// into a WAV file on the game's clock (so a run can be listened to, or measured, without speakers).
class OpenAlDevice : public AudioDevice {
public:
    static constexpr int MixRate = 44100;  // Hz of the file's stereo mix

    // None (and why) when the library or a sound device is missing: play on the silent device then.
    static std::unique_ptr<OpenAlDevice> OpenSpeakers(std::string& why);
    static std::unique_ptr<OpenAlDevice> OpenWavFile(const std::filesystem::path& file, std::string& why);
    ~OpenAlDevice() override;

    std::string Name() const override { return _name; }
    bool NeedsSamples() const override { return true; }
    bool IsRealTime() const override { return !_toFile; }

    SourceId CreateSource(std::shared_ptr<const AudioClip> clip) override;
    void DestroySource(SourceId source) override;
    void SetGain(SourceId source, float gain) override;
    void SetPitch(SourceId source, float pitch) override;
    void SetLooping(SourceId source, bool looping) override;
    void SetPan(SourceId source, float pan) override;
    void Play(SourceId source) override;
    void Stop(SourceId source) override;
    bool IsPlaying(SourceId source) const override;
    double Offset(SourceId source) const override;
    void Update(float deltaSeconds) override;

    // Finishes the WAV file; false (and why) when it is not whole. Speakers: always true.
    bool Finish(std::string& error);
    uint64_t FramesMixed() const { return _wav.FramesWritten(); }
    // The speakers went away mid-game; every sound since then has ended at once.
    bool IsLost() const { return _lost; }

private:
    // device and context are OpenAL's ALCdevice and ALCcontext, kept opaque so that only this
    // file's source sees OpenAL's headers.
    OpenAlDevice(const OpenAlLibrary& al, void* device, void* context, std::string name);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned SourceFor(SourceId source) const;

    const OpenAlLibrary& _al;
    void* _device;   // ALCdevice
    void* _context;  // ALCcontext
    std::string _name;
    bool _toFile = false;
    bool _canTellLoss = false;  // the device reports its own disconnection (ALC_EXT_disconnect)
    bool _lost = false;         // the speakers went away (a sound server that ended, a pad unplugged)
    WavWriter _wav;
    double _pendingFrames = 0;  // frames of the file owed to the clock, not yet mixed
    std::vector<float> _mixBuffer;    // one mix, as OpenAL gives it
    std::vector<int16_t> _pcmBuffer;  // the same, as the file holds it
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, unsigned>> _buffers;
    std::unordered_map<SourceId, unsigned> _sources;
    std::unordered_set<SourceId> _stereo;  // sources of stereo clips
    SourceId _nextId = 1;
};

}  // namespace dw
