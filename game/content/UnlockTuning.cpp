#include "game/content/UnlockTuning.h"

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

}  // namespace

UnlockTuning UnlockTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    UnlockTuning tuning;
    tuning.itemDeliveryDelay = file.Float("itemDeliveryDelay", 0.0f, 600.0f);
    // A zero interval would step the fill every frame, which is allowed; a negative one is a typo.
    tuning.fillInterval = file.Float("fillInterval", 0.0f, 10.0f);
    tuning.fillAmount = file.Float("fillAmount", 0.001f, 1.0f);
    tuning.targetScale = file.Vec3("targetScale");
    if (tuning.targetScale.x <= 0 || tuning.targetScale.y <= 0 || tuning.targetScale.z <= 0) {
        file.Fail("targetScale", "every component must be above 0");
    }
    tuning.animationDuration = file.Float("animationDuration", 0.0f, 10.0f);
    tuning.stack = ReadStack(file.Object("stack"));
    return tuning;
}

}  // namespace dw
