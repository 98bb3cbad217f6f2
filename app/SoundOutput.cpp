/*
 * Sends a run's sound to one OpenAL device, a WAV file or the speakers, and keeps the cue log
 * beside it. Open picks the device and hands it to Audio; Finish takes it back, closes both
 * outputs and stores the totals Summary prints. Call them in that order: Summary shows zeros until
 * Finish has run.
 */
#include "app/SoundOutput.h"

#include "game/feedback/CueLog.h"
#include "game/feedback/SoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"

#include <cstdio>

namespace dw::app {

// An earlier Finish makes this one do nothing; otherwise it closes everything here and its error
// is dropped.
SoundOutput::~SoundOutput() {
    std::string ignored;
    Finish(ignored);
}

bool SoundOutput::Open(const std::optional<std::filesystem::path>& audioOut, bool speakers,
                       const std::optional<std::filesystem::path>& cueLog, std::string& error) {
    _audioOut = audioOut;
    _cueLog = cueLog;
    if (cueLog) {
        _cues = std::make_shared<CueLog>();
        if (!_cues->Open(*cueLog, error)) return false;
    }
    std::string why;
    // A file wins over speakers: with both asked for, the mix goes to the file alone.
    if (audioOut) {
        _device = OpenAlDevice::OpenWavFile(*audioOut, why);
        if (!_device) {
            error = "--audio-out: " + why;
            return false;
        }
    } else if (speakers) {
        _device = OpenAlDevice::OpenSpeakers(why);
        if (!_device) Log::Info("No sound: {}; the game plays on silently", why);
    }
    if (_device) {
        Log::Info("Sound plays on {}", _device->Name());
        Audio::SetDevice(_device);
    }
    return true;
}

bool SoundOutput::Finish(std::string& error) {
    if (_finished) return true;
    _finished = true;
    // The sounds go before the device they play on.
    SoundManager::Reset();
    bool ok = true;
    if (_device) {
        // Read now, since the device is released below and Summary still needs the length.
        _mixedSeconds = static_cast<double>(_device->FramesMixed()) / OpenAlDevice::MixRate;
        Audio::SetDevice(nullptr);
        if (!_device->Finish(error)) ok = false;
        _device.reset();
    }
    if (_cues) {
        _cueCount = _cues->Count();
        std::string cueError;
        if (!_cues->Close(cueError)) {
            // The device's error came first and is kept; the log's is reported only when the
            // device finished well.
            if (ok) error = cueError;
            ok = false;
        }
    }
    return ok;
}

std::string SoundOutput::Summary() const {
    std::string text;
    char line[512];
    if (_audioOut) {
        std::snprintf(line, sizeof line, "audio %s (%.1f s of 16-bit stereo at %d Hz)", _audioOut->c_str(),
                      _mixedSeconds, OpenAlDevice::MixRate);
        text += line;
    }
    if (_cueLog) {
        std::snprintf(line, sizeof line, "%scue log %s (%zu cues)", text.empty() ? "" : "; ", _cueLog->c_str(), _cueCount);
        text += line;
    }
    return text;
}

}  // namespace dw::app
