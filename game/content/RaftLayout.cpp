#include "game/content/RaftLayout.h"

#include "platform/json/DataFile.h"

namespace dw {

namespace {

QueueDirection ReadDirection(const DataNode& node, const std::string& field) {
    const std::string text = node.String(field);
    if (text == "Y") return QueueDirection::Y;
    if (text == "X") return QueueDirection::X;
    if (text == "Z") return QueueDirection::Z;
    node.Fail(field, "expected \"X\", \"Y\" or \"Z\", found \"" + text + "\"");
}

StackLayout ReadStack(const DataNode& node) {
    StackLayout stack;
    stack.position = node.Vec3("position");
    stack.itemLimit = node.Int("itemLimit", 1, 100000);
    stack.moveDuration = node.Float("moveDuration", 0.01f, 10.0f);
    stack.arcHeight = node.Float("arcHeight", 0.0f, 10.0f);
    const DataNode grid = node.Object("grid");
    stack.direction = ReadDirection(grid, "direction");
    stack.groundSize = grid.Vec2("groundSize");
    if (stack.groundSize.x < 1 || stack.groundSize.y < 1 || stack.groundSize.x != static_cast<int>(stack.groundSize.x) ||
        stack.groundSize.y != static_cast<int>(stack.groundSize.y)) {
        grid.Fail("groundSize", "both sizes must be whole numbers of at least 1");
    }
    stack.space = grid.Vec3("space");
    return stack;
}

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
    layout.groundGoldStack = ReadStack(file.Object("groundGoldStack"));
    layout.playerSpawn = file.Object("playerSpawn").Vec3("position");
    layout.trashBin = file.Object("trashBin").Vec3("position");
    return layout;
}

}  // namespace dw
