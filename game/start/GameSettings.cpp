/*
 * Builds the game's tuning from one JSON data file, starting from the struct's defaults so that an
 * absent optional field keeps its default.
 */
#include "game/start/GameSettings.h"

#include "platform/json/DataFile.h"

namespace dw {

GameSettings GameSettings::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / (std::string(ResourcePath) + ".json"));
    GameSettings settings;
    // Inert (see GameSettings.h): checked, kept, used by nothing.
    if (file.Has("playerSpeed")) settings.playerSpeed = file.Float("playerSpeed", 0.1f, 50.0f);
    if (file.Has("rotateLerpFactor")) settings.rotateLerpFactor = file.Float("rotateLerpFactor", 0.1f, 100.0f);
    if (file.Has("autosaveInterval")) settings.autosaveInterval = file.Float("autosaveInterval", 1.0f, 3600.0f);
    // Read without a Has check: the struct's default 0 lies outside 10 to 3600.
    settings.MatchTime = file.Int("MatchTime", 10, 3600);
    return settings;
}

}  // namespace dw
