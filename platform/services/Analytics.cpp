/*
 * Appends game events to a text file, one JSON object per line. Initialize opens the file and
 * keeps the clock; each DesignEvent call after that builds a line and flushes it at once, so lines
 * already written survive a later crash of the game.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

#include <cmath>

namespace dw {

void Analytics::Initialize(const Time* clock) {
    // A second call swaps the clock but keeps the open file.
    _clock = clock;
    if (_out.is_open()) return;
    std::error_code ignored;
    std::filesystem::create_directories(_path.parent_path(), ignored);
    _out.open(_path, std::ios::app);
    if (!_out) Log::Error("Analytics cannot write \"{}\"; design events will be dropped", _path.string());
}

void Analytics::DesignEvent(const std::string& eventName) { DesignEvent(eventName, Json::object()); }

void Analytics::DesignEvent(const std::string& eventName, const Json& fields) {
    if (!_out.is_open()) {
        Log::Warn("Design event \"{}\" before analytics started; dropped", eventName);
        return;
    }
    Json line = Json::object();
    line["event"] = eventName;
    // Milliseconds of game time, rounded, so the text does not depend on float printing.
    line["time"] = _clock ? std::llround(_clock->time * 1000.0) / 1000.0 : 0.0;
    if (fields.is_object()) {
        // Custom fields are copied last, so one named "event" or "time" replaces the value set
        // above.
        for (const auto& [key, value] : fields.items()) line[key] = value;
    }
    _out << line.dump() << '\n';
    _out.flush();
}

}  // namespace dw
