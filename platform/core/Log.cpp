#include "platform/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace dw::Log {
namespace {

// Keeps the last lines for the console; the frame loop is single-threaded, but spdlog's
// base sink locks anyway, so a log from a helper thread is safe.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::deque<Line> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.push_back({msg.level, std::string(msg.payload.begin(), msg.payload.end())});
        while (lines.size() > ConsoleCapacity) lines.pop_front();
    }
    void flush_() override {}
};

std::shared_ptr<ConsoleSink>& Console() {
    static auto sink = std::make_shared<ConsoleSink>();
    return sink;
}

std::shared_ptr<spdlog::sinks::stderr_color_sink_mt>& Stderr() {
    static auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    return sink;
}

// The terminal's level may be turned down (<prefix>LOG_LEVEL, SetLevel); the in-game
// console keeps everything from info up whatever the terminal shows.
void ApplyLevel(spdlog::logger& logger, spdlog::level::level_enum terminal) {
    Stderr()->set_level(terminal);
    Console()->set_level(spdlog::level::info);
    logger.set_level(std::min(terminal, spdlog::level::info));
}

std::shared_ptr<spdlog::logger> MakeLogger() {
    auto logger = std::make_shared<spdlog::logger>(APP_NAME, spdlog::sinks_init_list{Stderr(), Console()});
    logger->set_pattern("[%l] %v");
    auto level = spdlog::level::info;
    if (const char* text = std::getenv(APP_ENV_PREFIX "LOG_LEVEL")) level = spdlog::level::from_str(text);
    ApplyLevel(*logger, level);
    return logger;
}

}  // namespace

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = MakeLogger();
    return *logger;
}

void Init() { (void)Logger(); }

void SetLevel(spdlog::level::level_enum level) { ApplyLevel(Logger(), level); }

std::vector<Line> Recent() {
    auto& lines = Console()->lines;
    return {lines.begin(), lines.end()};
}

void ClearRecent() { Console()->lines.clear(); }

}  // namespace dw::Log
