#pragma once

#include "game/content/ChapterTuning.h"
#include "game/content/CrewTuning.h"
#include "game/content/FighterTuning.h"
#include "game/content/GeneratorTuning.h"
#include "game/content/LateGameTuning.h"
#include "game/content/MatchTuning.h"
#include "game/content/PlayerTuning.h"
#include "game/content/RaftLayout.h"
#include "game/content/StationTuning.h"
#include "game/content/UnlockTuning.h"
#include "game/feedback/SoundBanks.h"
#include "game/start/GameSettings.h"
#include "game/start/UnlockPointHolder.h"
#include "platform/services/PublishingService.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace dw::test {

using DataLoader = std::function<void(const std::filesystem::path& dataDirectory)>;

// Every file in data/ and the reader the game loads it with at start. The hostile-values test
// and the fuzz driver refuse a data file missing here: add its reader when you add a file.
inline const std::map<std::string, DataLoader>& DataLoaders() {
    static const std::map<std::string, DataLoader> loaders = {
        {RaftLayout::FileName, [](const std::filesystem::path& dir) { RaftLayout::Load(dir); }},
        // Its late chapters are read with the late game's tuning.
        {ChapterTuning::FileName,
         [](const std::filesystem::path& dir) {
             ChapterTuning::Load(dir);
             LateGameTuning::Load(dir);
         }},
        {LateGameTuning::FileName, [](const std::filesystem::path& dir) { LateGameTuning::Load(dir); }},
        {"GameSettings.json", [](const std::filesystem::path& dir) { GameSettings::Load(dir); }},
        {PlayerTuning::FileName, [](const std::filesystem::path& dir) { PlayerTuning::Load(dir); }},
        {StationTuning::FileName, [](const std::filesystem::path& dir) { StationTuning::Load(dir); }},
        {StationTuning::OrdersFileName, [](const std::filesystem::path& dir) { StationTuning::Load(dir); }},
        {UnlockTuning::FileName, [](const std::filesystem::path& dir) { UnlockTuning::Load(dir); }},
        {GeneratorTuning::FileName, [](const std::filesystem::path& dir) { GeneratorTuning::Load(dir); }},
        {FighterTuning::FileName, [](const std::filesystem::path& dir) { FighterTuning::Load(dir); }},
        {CrewTuning::FileName, [](const std::filesystem::path& dir) { CrewTuning::Load(dir, 6); }},
        {UnlockPointHolder::FileName, [](const std::filesystem::path& dir) { UnlockPointHolder::Load(dir, 11); }},
        {SoundBanks::FileName, [](const std::filesystem::path& dir) { SoundBanks::Load(dir); }},
        {PublishingService::DefaultsFile,
         [](const std::filesystem::path& dir) {
             PublishingService::DefaultSamples(dir, "window");
             PublishingService::DefaultSamples(dir, "headless");
             PublishingService::DefaultInterstitialInterval(dir);
         }},
        // The name lists beside it are read by the same loader.
        {"links.json", [](const std::filesystem::path& dir) { MatchTuning::Load(dir); }},
    };
    return loaders;
}

}  // namespace dw::test
