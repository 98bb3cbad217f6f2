#include "game/content/RaftLayout.h"

#include "game/content/StackLayout.h"
#include "platform/json/DataFile.h"

namespace dw {

namespace {

std::vector<glm::vec3> ReadPlaces(const DataNode& file, const std::string& field) {
    std::vector<glm::vec3> places;
    for (const DataNode& place : file.Array(field, 1)) places.push_back(place.Vec3("position"));
    return places;
}

}  // namespace

RaftLayout RaftLayout::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    RaftLayout layout;
    layout.deckSize = file.Object("deck").Vec3("size");
    const DataNode sea = file.Object("sea");
    layout.seaSize = sea.Float("size", 10.0f, 10000.0f);
    layout.seaColor = sea.Vec3("color");
    layout.slots = ReadPlaces(file, "slots");
    layout.crewPlaces = ReadPlaces(file, "crewPlaces");
    layout.groundGoldStack = ReadStackLayout(file.Object("groundGoldStack"));
    layout.playerSpawn = file.Object("playerSpawn").Vec3("position");
    layout.trashBin = file.Object("trashBin").Vec3("position");
    return layout;
}

}  // namespace dw
