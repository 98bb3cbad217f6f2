#pragma once

#include <spdlog/spdlog.h>

#include <deque>
#include <string>
#include <vector>

namespace dw {

// The game's log: spdlog to stderr, plus the last lines kept for the in-game console.
namespace Log {

struct Line {
    spdlog::level::level_enum level;
    std::string text;
};

// Sets up the logger once; the level comes from $<prefix>LOG_LEVEL (APP_ENV_PREFIX) when set.
void Init();
void SetLevel(spdlog::level::level_enum level);
// The most recent lines, oldest first (at most ConsoleCapacity of them).
std::vector<Line> Recent();
void ClearRecent();
constexpr size_t ConsoleCapacity = 200;

spdlog::logger& Logger();

template <class... Args>
void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    Logger().info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    Logger().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    Logger().error(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void Debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    Logger().debug(fmt, std::forward<Args>(args)...);
}

}  // namespace Log
}  // namespace dw
