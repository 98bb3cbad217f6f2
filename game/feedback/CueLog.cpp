/*
 * Counts each cue it is given, writes it as one JSON line while a file is open, and keeps it in
 * memory when asked. A failed write does not stop recording: the first errno is held and reported
 * by Close, so a caller who wants to know must call Close, as the destructor drops the message.
 */
#include "game/feedback/CueLog.h"

#include "platform/json/JsonRecord.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace dw {

CueLog::~CueLog() {
    std::string ignored;
    Close(ignored);
}

bool CueLog::Open(const std::filesystem::path& path, std::string& error) {
    std::string ignored;
    Close(ignored);
    _path = path;
    _failed = false;
    _error = 0;
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        error = "cannot write \"" + path.string() + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void CueLog::Record(Cue cue) {
    ++_count;
    if (_file) {
        Json line;
        // A time of 1.23456 becomes 12345.6, rounds to 12346 and is written as 1.2346.
        line["time"] = std::round(cue.time * 1e4) / 1e4;  // 0.1 ms is finer than any frame
        line["cue"] = cue.kind;
        line["key"] = cue.key;
        if (!cue.action.empty()) line["action"] = cue.action;
        const std::string text = line.dump() + "\n";
        if (std::fwrite(text.data(), 1, text.size(), _file) != text.size() && !_failed) {
            _failed = true;
            _error = errno;
        }
    }
    if (_keep) _cues.push_back(std::move(cue));
}

bool CueLog::Close(std::string& error) {
    if (!_file) return true;
    // fwrite may only fill a buffer, so a full disk can first show here.
    if (std::fclose(_file) != 0 && !_failed) {
        _failed = true;
        _error = errno;
    }
    _file = nullptr;
    if (_failed) {
        error = "cannot write the cue log \"" + _path.string() + "\": " + std::strerror(_error);
        return false;
    }
    return true;
}

}  // namespace dw
