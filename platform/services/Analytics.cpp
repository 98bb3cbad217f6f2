#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace dw {

void Analytics::Initialize(const Time* clock) {
    _clock = clock;
    if (_out) return;
    std::error_code ignored;
    std::filesystem::create_directories(_path.parent_path(), ignored);
    // Appended to a plain file only: a FIFO under the name would hold the start until someone
    // reads it, a link would append to whatever it names.
    const int fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) _out = ::fdopen(fd, "a");
    if (!_out) {
        if (fd >= 0) ::close(fd);
        Log::Error("Analytics cannot write \"{}\" (not a plain file it may write); design events will be dropped",
                   _path.string());
    }
}

Analytics::~Analytics() {
    if (_out) std::fclose(_out);
}

void Analytics::DesignEvent(const std::string& eventName) { DesignEvent(eventName, Json::object()); }

void Analytics::DesignEvent(const std::string& eventName, const Json& fields) {
    if (!_out) {
        Log::Warn("Design event \"{}\" before analytics started; dropped", eventName);
        return;
    }
    Json line = Json::object();
    line["event"] = eventName;
    // Milliseconds of game time, rounded, so the text does not depend on float printing.
    line["time"] = _clock ? std::llround(_clock->time * 1000.0) / 1000.0 : 0.0;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) line[key] = value;
    }
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), _out);
    std::fflush(_out);
}

}  // namespace dw
