#pragma once

#include "platform/core/Time.h"
#include "platform/json/JsonRecord.h"

#include <filesystem>
#include <cstdio>
#include <string>

namespace dw {

// Stand-in for the analytics service: design events appended as JSON lines to
// <data dir>/analytics.jsonl, stamped with game time so a seeded run writes the same file.
class Analytics {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit Analytics(std::filesystem::path dataDir) : _path(std::move(dataDir) / FileName) {}
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Opens the file for appending; events before this are dropped with a warning.
    void Initialize(const Time* clock);
    bool IsInitialized() const { return _out != nullptr; }

    void DesignEvent(const std::string& eventName);
    // `fields` is an object of custom fields written beside the name.
    void DesignEvent(const std::string& eventName, const Json& fields);

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    std::FILE* _out = nullptr;
    const Time* _clock = nullptr;
};

}  // namespace dw
