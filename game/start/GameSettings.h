#pragma once

#include <filesystem>

namespace dw {

// Tuning shared by the raft game and the match screens, from the resource "GameSettings"
// (data/GameSettings.json).
struct GameSettings {
    static constexpr const char* ResourcePath = "GameSettings";

    // Read and checked so a data directory that sets them loads, but inert: the player's pace and
    // turn are "movement" in data/player.json (movementSpeed, rotateSpeed), a crew member's are
    // in data/crew.json, so these two change nothing.
    float playerSpeed = 2.5f;        // m/s
    float rotateLerpFactor = 10.0f;  // 1/s
    int MatchTime = 0;               // s, the length of a match; always taken from the data file
    float autosaveInterval = 30.0f;  // s of game time between two autosaves of the raft game

    // Reads data/GameSettings.json; throws DataError naming the field when it is wrong.
    static GameSettings Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
