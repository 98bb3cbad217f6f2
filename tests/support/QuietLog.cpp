// A passing test prints nothing: each test's log lines are kept while it runs and shown only
// when it fails, so a real error is not lost among the ones the hostile-input tests provoke.
// DRIFTWOOD_TEST_LOG=all shows every line as it comes.

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace dw {
namespace {

class QuietLog final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        auto& sinks = Log::Logger().sinks();
        spdlog::level::level_enum level = spdlog::level::info;
        for (auto it = sinks.begin(); it != sinks.end();) {
            if (dynamic_cast<spdlog::sinks::stderr_color_sink_mt*>(it->get())) {
                level = (*it)->level();
                _terminal.push_back(*it);
                it = sinks.erase(it);
            } else {
                ++it;
            }
        }
        _lines.str({});
        _kept = std::make_shared<spdlog::sinks::ostream_sink_mt>(_lines);
        _kept->set_pattern("[%l] %v");
        _kept->set_level(level);
        sinks.push_back(_kept);
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        auto& sinks = Log::Logger().sinks();
        std::erase(sinks, _kept);
        for (auto& sink : _terminal) sinks.push_back(sink);
        _terminal.clear();
        _kept.reset();
        const std::string lines = _lines.str();
        if (test.result()->Failed() && !lines.empty()) std::cerr << "The failed test's log:\n" << lines << std::flush;
    }

private:
    std::ostringstream _lines;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> _kept;
    std::vector<spdlog::sink_ptr> _terminal;
};

[[maybe_unused]] const bool Installed = [] {
    const char* all = std::getenv("DRIFTWOOD_TEST_LOG");
    if (all && std::string_view(all) == "all") return false;
    testing::UnitTest::GetInstance()->listeners().Append(new QuietLog);
    return true;
}();

}  // namespace
}  // namespace dw
