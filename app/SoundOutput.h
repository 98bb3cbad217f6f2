#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace dw {
class CueLog;
class OpenAlDevice;
}  // namespace dw

namespace dw::app {

// Where a run's sound goes and what it writes down: a WAV file of the mix (--audio-out), the
// speakers (a window), or nothing (headless); and the cue log (--cue-log). Nothing of OpenAL is
// loaded unless sound is really heard or mixed.
class SoundOutput {
public:
    SoundOutput() = default;
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens what was asked for. Speakers that cannot open only mean a silent game; a file that
    // cannot be mixed is an error.
    bool Open(const std::optional<std::filesystem::path>& audioOut, bool speakers,
              const std::optional<std::filesystem::path>& cueLog, std::string& error);
    std::shared_ptr<CueLog> Cues() const { return _cues; }

    // Ends every sound, then finishes the files; false (and why) when one is not whole.
    bool Finish(std::string& error);
    // What the files hold, for the run's last lines.
    std::string Summary() const;

private:
    std::shared_ptr<OpenAlDevice> _device;
    std::shared_ptr<CueLog> _cues;
    std::optional<std::filesystem::path> _audioOut;
    std::optional<std::filesystem::path> _cueLog;
    double _mixedSeconds = 0;
    size_t _cueCount = 0;
    bool _finished = false;
};

}  // namespace dw::app
