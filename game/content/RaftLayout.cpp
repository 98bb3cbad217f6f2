#include "game/content/RaftLayout.h"

#include "game/content/StackLayout.h"
#include "platform/json/DataFile.h"

#include <cmath>
#include <string>

namespace dw {

namespace {

constexpr float MinDeckSize = 0.1f;     // m, each side and the thickness
constexpr float MaxDeckSize = 1000.0f;  // m

// Places stand on the deck, which is centred on the raft's origin: a slot off the deck holds a
// station nobody can reach, and the walls keep the player from it.
void RequireOnDeck(const DataNode& node, const std::string& field, glm::vec3 position, glm::vec3 deckSize) {
    if (std::abs(position.x) > deckSize.x / 2 || std::abs(position.z) > deckSize.z / 2) {
        node.Fail(field, "lies off the deck (size " + std::to_string(deckSize.x) + " by " + std::to_string(deckSize.z) + ")");
    }
}

std::vector<glm::vec3> ReadPlaces(const DataNode& file, const std::string& field, glm::vec3 deckSize) {
    std::vector<glm::vec3> places;
    for (const DataNode& place : file.Array(field, 1)) {
        places.push_back(place.Vec3("position"));
        RequireOnDeck(place, "position", places.back(), deckSize);
    }
    return places;
}

}  // namespace

RaftLayout RaftLayout::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    RaftLayout layout;
    // A deck too small to hold a station leaves a raft where nothing can be built.
    layout.deckSize = file.Object("deck").Vec3("size", MinDeckSize, MaxDeckSize);
    const DataNode sea = file.Object("sea");
    layout.seaSize = sea.Float("size", 10.0f, 10000.0f);
    layout.seaColor = sea.Vec3("color", 0.0f, 1.0f);
    layout.slots = ReadPlaces(file, "slots", layout.deckSize);
    layout.crewPlaces = ReadPlaces(file, "crewPlaces", layout.deckSize);
    layout.groundGoldStack = ReadStackLayout(file.Object("groundGoldStack"));
    const DataNode spawn = file.Object("playerSpawn");
    layout.playerSpawn = spawn.Vec3("position");
    RequireOnDeck(spawn, "position", layout.playerSpawn, layout.deckSize);
    layout.trashBin = file.Object("trashBin").Vec3("position");
    return layout;
}

}  // namespace dw
