#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace dw {

// One cue the feedback component gave: a haptic pattern, a sound effect or a music change.
struct Cue {
    double time = 0;      // s, game time
    std::string kind;     // "haptic", "sound" or "music"
    std::string key;      // the sound key, or the haptic type
    std::string action;   // music only: "play", "kill" or "fade"
};

// Every cue as it happens, as JSON lines in a file ({"time":..,"cue":..,"key":..}), and, for
// tests, in memory.
class CueLog {
public:
    CueLog() = default;
    ~CueLog();
    CueLog(const CueLog&) = delete;
    CueLog& operator=(const CueLog&) = delete;

    // Writes to this file from now on (it is created or emptied); false and why when it cannot.
    bool Open(const std::filesystem::path& path, std::string& error);
    // Keeps every cue in Cues() as well.
    void KeepInMemory(bool keep) { _keep = keep; }

    void Record(Cue cue);
    const std::vector<Cue>& Cues() const { return _cues; }
    size_t Count() const { return _count; }

    // Flushes and closes the file; false and why when any line did not reach it.
    bool Close(std::string& error);

private:
    std::FILE* _file = nullptr;
    std::filesystem::path _path;
    std::vector<Cue> _cues;
    size_t _count = 0;
    bool _keep = false;
    bool _failed = false;
    int _error = 0;  // errno of the first write that failed
};

}  // namespace dw
