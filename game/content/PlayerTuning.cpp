#include "game/content/PlayerTuning.h"

#include "platform/json/DataFile.h"

#include <cmath>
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

bool IsWhole(float value) { return std::floor(value) == value; }

StackLayout ReadStack(const DataNode& node, int maxItems) {
    StackLayout stack;
    stack.position = node.Vec3("position");
    stack.itemLimit = node.Int("itemLimit", 1, maxItems);
    stack.moveDuration = node.Float("moveDuration", 0.01f, 10.0f);
    stack.arcHeight = node.Float("arcHeight", 0.0f, 10.0f);
    const DataNode grid = node.Object("grid");
    stack.direction = ReadDirection(grid, "direction");
    stack.groundSize = grid.Vec2("groundSize");
    if (stack.groundSize.x < 1 || stack.groundSize.y < 1 || !IsWhole(stack.groundSize.x) || !IsWhole(stack.groundSize.y))
        grid.Fail("groundSize", "both sizes must be whole numbers of at least 1");
    stack.space = grid.Vec3("space");
    return stack;
}

}  // namespace

PlayerTuning PlayerTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    PlayerTuning tuning;

    const DataNode movement = file.Object("movement");
    tuning.movementSpeed = movement.Float("movementSpeed", 0.01f, 100.0f);
    tuning.rotateSpeed = movement.Float("rotateSpeed", 0.0f, 1000.0f);

    const DataNode body = file.Object("body");
    tuning.bodyMass = body.Float("mass", 0.01f, 1000.0f);
    tuning.bodyDamping = body.Float("linearDamping", 0.0f, 100.0f);
    tuning.bodyRadius = body.Float("radius", 0.05f, 5.0f);

    const DataNode life = file.Object("life");
    tuning.baseHealth = life.Int("baseHealth", 1, 1000000);
    tuning.respawnDelay = life.Float("respawnDelay", 0.0f, 600.0f);

    tuning.bag = ReadStack(file.Object("bag"), 1000);
    tuning.goldStack = ReadStack(file.Object("goldStack"), 100000);

    const DataNode trash = file.Object("trashBin");
    tuning.trashMaxScale = trash.Vec3("maxScale");
    tuning.trashAnimationDuration = trash.Float("animationDuration", 0.0f, 10.0f);
    tuning.trashTriggerRadius = trash.Float("triggerRadius", 0.1f, 10.0f);
    tuning.trashStack = ReadStack(trash.Object("stack"), 100000);

    tuning.freeGoldTriggerRadius = file.Object("freeGoldPile").Float("triggerRadius", 0.1f, 10.0f);
    tuning.collectorRange = file.Object("collector").Float("detectionRange", 0.1f, 50.0f);

    const DataNode healthBar = file.Object("healthBar");
    tuning.healthBarOffset = healthBar.Vec3("offset");
    tuning.healthBarSmoothFactor = healthBar.Float("smoothFactor", 0.0f, 1000.0f);

    const DataNode camera = file.Object("camera");
    tuning.cameraSpeed = camera.Float("speed", 0.0f, 1000.0f);
    tuning.cameraOffset = camera.Vec3("offset");
    tuning.cameraSetYReset = camera.Bool("isSetYReset");
    return tuning;
}

}  // namespace dw
