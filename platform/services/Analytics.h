#pragma once

#include "platform/core/Time.h"
#include "platform/json/JsonRecord.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace dw {

// Stand-in for the analytics service: design events appended as JSON lines to
// <data dir>/analytics.jsonl, stamped with game time so a seeded run writes the same file.
class Analytics {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit Analytics(std::filesystem::path dataDir) : _path(std::move(dataDir) / FileName) {}

    // Opens the file for appending; events before this are dropped with a warning.
    void Initialize(const Time* clock);
    bool IsInitialized() const { return _out.is_open(); }

    void DesignEvent(const std::string& eventName);
    // `fields` is an object of custom fields written beside the name.
    void DesignEvent(const std::string& eventName, const Json& fields);

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    std::ofstream _out;
    const Time* _clock = nullptr;
};

}  // namespace dw
