#pragma once

#include "game/content/StackLayout.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <vector>

namespace dw {

// The raft as the level designer drew it (data/raft.json).
struct RaftLayout {
    static constexpr const char* FileName = "raft.json";

    glm::vec3 deckSize{14.0f, 0.5f, 18.0f};  // m
    float seaSize = 200.0f;                  // m, side of the sea plane
    glm::vec3 seaColor{0.1f, 0.4f, 0.7f};
    std::vector<glm::vec3> slots;            // building slots, by slot ID, on the deck
    std::vector<glm::vec3> crewPlaces;       // crew spawn points, by botSpawnID
    StackLayout groundGoldStack;
    glm::vec3 playerSpawn{0.0f};             // m, where the player appears on the deck
    glm::vec3 trashBin{0.0f};                // m, the trash bin's place on the deck

    // Reads and checks data/raft.json; throws DataError naming the field.
    static RaftLayout Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
