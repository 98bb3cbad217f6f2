#pragma once

#include "game/content/RaftGame.h"
#include "game/feedback/CueLog.h"
#include "game/start/DataManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dw::test {

// The whole raft scene from the real templates and data, on a fresh save directory, stepped
// with the headless frame.
class RaftGameFixture : public ::testing::Test {
protected:
    RaftGame& StartGame(std::vector<std::string> samples = {}, AdsMode ads = AdsMode::Shown, uint64_t seed = 1) {
        RaftGameOptions options;
        options.saveDirectory = save.Path();
        options.samples = std::move(samples);
        options.ads = ads;
        options.seed = seed;
        options.cueLog = cueLog;
        game = std::make_unique<RaftGame>(options);
        return *game;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) game->Frame();
    }
    void Seconds(double seconds) { game->RunSeconds(seconds); }
    DataManager& Data() { return game->Data(); }
    double Now() const { return game->GetScene().GetTime().time; }

    // The design events written so far, in order.
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> events;
        std::ifstream in(save.Path() / Analytics::FileName);
        for (std::string line; std::getline(in, line);) {
            const auto json = Json::parse(line);
            events.push_back(json.at("event").get<std::string>());
        }
        return events;
    }

    TempDir save;
    std::shared_ptr<CueLog> cueLog;  // hears the feedback cues of every run started, when set
    std::unique_ptr<RaftGame> game;
};

}  // namespace dw::test
