#include "platform/audio/OpenAlDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/OpenAlLibrary.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
constexpr size_t MaxFramesPerMix = 4096;  // frames mixed in one call into the file
ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenSpeakers(std::string& why) {
    const OpenAlLibrary* al = OpenAlLibrary::Load(why);
    if (!al) return nullptr;
    ALCdevice* device = al->alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device to open";
        return nullptr;
    }
    ALCcontext* context = al->alcCreateContext(device, nullptr);
    if (!context || !al->alcMakeContextCurrent(context)) {
        if (context) al->alcDestroyContext(context);
        al->alcCloseDevice(device);
        why = "the sound device refused a context";
        return nullptr;
    }
    const ALCchar* name = al->alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(*al, device, context, name ? name : "OpenAL"));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenWavFile(const std::filesystem::path& file, std::string& why) {
    const OpenAlLibrary* al = OpenAlLibrary::Load(why);
    if (!al) return nullptr;
    // These three pointers come from an extension and can be null even after a successful Load, so
    // they are checked before the first of them is called.
    if (!al->alcLoopbackOpenDeviceSOFT || !al->alcRenderSamplesSOFT || !al->alcIsRenderFormatSupportedSOFT) {
        why = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    ALCdevice* device = al->alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) {
        why = "OpenAL's loopback device did not open";
        return nullptr;
    }
    // Mixed as floats and rounded here: OpenAL's own 16-bit output is dithered, and silence
    // must come out as zeros.
    if (!al->alcIsRenderFormatSupportedSOFT(device, MixRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        al->alcCloseDevice(device);
        why = "OpenAL's loopback device cannot mix stereo";
        return nullptr;
    }
    // Pairs of key and value, ended by a 0. They fix the mix as stereo floats at MixRate, which is
    // the layout Update reads back: two floats to a frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, MixRate, 0};
    ALCcontext* context = al->alcCreateContext(device, attributes);
    if (!context || !al->alcMakeContextCurrent(context)) {
        if (context) al->alcDestroyContext(context);
        al->alcCloseDevice(device);
        why = "OpenAL's loopback device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenAlDevice> result(new OpenAlDevice(*al, device, context, "wav:" + file.string()));
    result->_toFile = true;
    // The object already owns the device and context, so a file that does not open needs no
    // cleanup here: returning drops result, and its destructor closes both.
    if (!result->_wav.Open(file, MixRate, 2, why)) return nullptr;
    return result;
}

OpenAlDevice::OpenAlDevice(const OpenAlLibrary& al, void* device, void* context, std::string name)
    : _al(al), _device(device), _context(context), _name(std::move(name)) {
    // No distance: a sound is as loud wherever it is; SetPan only turns it left or right.
    _al.alDistanceModel(AL_NONE);
    _canTellLoss = _al.alcIsExtensionPresent(AsDevice(_device), "ALC_EXT_disconnect") == ALC_TRUE;
}

// Sources go before buffers because OpenAL refuses to delete a buffer that a source still uses,
// and the context is let go and destroyed before its device closes. An error in finishing the file
// is dropped here, so a caller who wants to hear of it calls Finish first.
OpenAlDevice::~OpenAlDevice() {
    std::string ignored;
    Finish(ignored);
    for (const auto& [id, source] : _sources) {
        _al.alSourceStop(source);
        _al.alDeleteSources(1, &source);
    }
    for (const auto& [clip, entry] : _buffers) _al.alDeleteBuffers(1, &entry.second);
    _al.alcMakeContextCurrent(nullptr);
    _al.alcDestroyContext(AsContext(_context));
    _al.alcCloseDevice(AsDevice(_device));
}

unsigned OpenAlDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = _buffers.find(clip.get()); it != _buffers.end()) return it->second.second;
    const std::vector<int16_t>& samples = clip->Samples();
    ALuint buffer = 0;
    _al.alGetError();
    _al.alGenBuffers(1, &buffer);
    if (_al.alGetError() != AL_NO_ERROR) return 0;
    // A stereo clip (music with its band spread out) plays as it is; only mono ones are panned.
    _al.alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->SampleRate());
    if (_al.alGetError() != AL_NO_ERROR) {
        _al.alDeleteBuffers(1, &buffer);
        Log::Error("The sound \"{}\" could not be handed to OpenAL", clip->Name());
        return 0;
    }
    _buffers[clip.get()] = {clip, buffer};
    return buffer;
}

unsigned OpenAlDevice::SourceFor(SourceId source) const {
    auto it = _sources.find(source);
    return it == _sources.end() ? 0 : it->second;
}

AudioDevice::SourceId OpenAlDevice::CreateSource(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return 0;
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    ALuint source = 0;
    _al.alGetError();
    _al.alGenSources(1, &source);
    if (_al.alGetError() != AL_NO_ERROR) return 0;  // out of voices: this sound is skipped
    _al.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    _al.alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    _al.alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    const SourceId id = _nextId++;
    _sources[id] = source;
    if (clip->Channels() == 2) _stereo.insert(id);
    return id;
}

void OpenAlDevice::DestroySource(SourceId id) {
    auto it = _sources.find(id);
    if (it == _sources.end()) return;
    _al.alSourceStop(it->second);
    _al.alDeleteSources(1, &it->second);
    _sources.erase(it);
    _stereo.erase(id);
}

void OpenAlDevice::SetGain(SourceId id, float gain) {
    // OpenAL sends a mono sound in the middle to each speaker at 1/sqrt(2); a stereo clip plays as
    // it is, so it is brought to the same level as its band all in the middle would be.
    constexpr float MiddleOfTwoSpeakers = 0.70710678f;
    if (_stereo.count(id)) gain *= MiddleOfTwoSpeakers;
    if (unsigned s = SourceFor(id)) _al.alSourcef(s, AL_GAIN, gain);
}

void OpenAlDevice::SetPitch(SourceId id, float pitch) {
    // OpenAL refuses a pitch of 0; the slowest it plays is close enough.
    if (unsigned s = SourceFor(id)) _al.alSourcef(s, AL_PITCH, std::max(pitch, 0.01f));
}

void OpenAlDevice::SetLooping(SourceId id, bool looping) {
    if (unsigned s = SourceFor(id)) _al.alSourcei(s, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::SetPan(SourceId id, float pan) {
    // A point on a circle round the listener, a quarter turn each way at the most, which OpenAL
    // Soft's stereo output pans between the speakers.
    constexpr float QuarterTurn = 1.5707963f;
    const float angle = std::clamp(pan, -1.0f, 1.0f) * QuarterTurn;
    if (unsigned s = SourceFor(id)) _al.alSource3f(s, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
}

void OpenAlDevice::Play(SourceId id) {
    // On a source that is already playing, alSourcePlay starts again from the beginning.
    if (unsigned s = SourceFor(id)) _al.alSourcePlay(s);
}

void OpenAlDevice::Stop(SourceId id) {
    if (unsigned s = SourceFor(id)) _al.alSourceStop(s);
}

bool OpenAlDevice::IsPlaying(SourceId id) const {
    const unsigned s = SourceFor(id);
    if (!s) return false;
    ALint state = AL_STOPPED;
    _al.alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlDevice::Offset(SourceId id) const {
    const unsigned s = SourceFor(id);
    if (!s) return 0.0;
    ALfloat seconds = 0;
    // Counted in the clip's own seconds, so at pitch 2 it moves two seconds in one second of
    // playing.
    _al.alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlDevice::Update(float deltaSeconds) {
    if (!_toFile) {
        if (_lost || !_canTellLoss) return;
        ALCint connected = ALC_TRUE;
        _al.alcGetIntegerv(AsDevice(_device), ALC_CONNECTED, 1, &connected);
        if (connected) return;
        // OpenAL stops every source of a lost device, and a new one ends as it starts: the game
        // goes on without sound, and the player is told once.
        _lost = true;
        Log::Warn("Sound lost: {} went away; the game plays on silently", _name);
        return;
    }
    if (!_wav.IsOpen()) return;
    // The file follows the game's clock: each frame mixes exactly its own length of audio.
    _pendingFrames += static_cast<double>(std::max(deltaSeconds, 0.0f)) * MixRate;
    auto frames = static_cast<size_t>(std::floor(_pendingFrames));
    _pendingFrames -= static_cast<double>(frames);
    while (frames > 0) {
        const size_t n = std::min(frames, MaxFramesPerMix);
        _mixBuffer.resize(n * 2);
        _pcmBuffer.resize(n * 2);
        _al.alcRenderSamplesSOFT(AsDevice(_device), _mixBuffer.data(), static_cast<ALCsizei>(n));
        for (size_t i = 0; i < n * 2; ++i) {
            _pcmBuffer[i] = static_cast<int16_t>(std::lround(std::clamp(_mixBuffer[i], -1.0f, 1.0f) * 32767.0f));
        }
        _wav.Write(_pcmBuffer.data(), n);
        frames -= n;
    }
}

bool OpenAlDevice::Finish(std::string& error) { return _wav.Close(error); }

}  // namespace dw
