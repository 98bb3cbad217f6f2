#include "game/content/CrewTuning.h"

#include "platform/json/DataFile.h"

#include <string>

namespace dw {

namespace {

QueueDirection ReadDirection(const DataNode& node, const std::string& field) {
    const std::string text = node.String(field);
    if (text == "Y") return QueueDirection::Y;
    if (text == "X") return QueueDirection::X;
    if (text == "Z") return QueueDirection::Z;
    node.Fail(field, "expected \"X\", \"Y\" or \"Z\", found \"" + text + "\"");
}

StackLayout ReadStack(const DataNode& node, int maxItems) {
    StackLayout stack;
    stack.position = node.Vec3("position");
    stack.itemLimit = node.Int("itemLimit", 1, maxItems);
    stack.moveDuration = node.Float("moveDuration", 0.01f, 30.0f);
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

}  // namespace

CrewTuning CrewTuning::Load(const std::filesystem::path& dataDirectory, int crewPlaces) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    CrewTuning tuning;

    const DataNode hire = file.Object("hire");
    // A price of 0 would be sent away unpaid by the platform without a hire, so every member costs a coin.
    tuning.hire.crewPriceList = hire.IntArray("crewPriceList", 1, 1000000);
    if (static_cast<int>(tuning.hire.crewPriceList.size()) < crewPlaces) {
        hire.Fail("crewPriceList", "has " + std::to_string(tuning.hire.crewPriceList.size()) +
                                       " prices, but the raft has " + std::to_string(crewPlaces) +
                                       " crew places (raft.json crewPlaces); give one price per place");
    }
    tuning.hire.itemDeliveryDelay = hire.Float("itemDeliveryDelay", 0.01f, 600.0f);
    tuning.hire.spawnInterval = hire.Float("spawnInterval", 0.0f, 600.0f);
    tuning.hire.queue = ReadStack(hire.Object("queue"), 10);
    tuning.hire.offerGold = ReadStack(hire.Object("offerGold"), 100000);
    tuning.hire.spawnPoint = hire.Vec3("spawnPoint");
    tuning.hire.leavePoint = hire.Vec3("leavePoint");
    tuning.hire.crewColor = hire.Vec3("crewColor");

    const DataNode bot = file.Object("bot");
    tuning.bot.movementSpeed = bot.Float("movementSpeed", 0.01f, 100.0f);
    tuning.bot.rotateSpeed = bot.Float("rotateSpeed", 0.0f, 1000.0f);
    const DataNode body = bot.Object("body");
    tuning.bot.bodyMass = body.Float("mass", 0.01f, 1000.0f);
    tuning.bot.bodyDamping = body.Float("linearDamping", 0.0f, 100.0f);
    tuning.bot.bodyRadius = body.Float("radius", 0.05f, 5.0f);
    tuning.bot.bag = ReadStack(bot.Object("bag"), 1000);
    return tuning;
}

}  // namespace dw
