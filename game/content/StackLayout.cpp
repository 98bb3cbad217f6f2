/*
 * Turns the designer's description of a stack into live components. ReadStackLayout checks a data
 * block field by field and returns a plain StackLayout. AddStack builds the anchor, the grid and
 * the stack controller from it, and AddStackObject does the same on a fresh child object. The
 * builders check nothing themselves, so the ranges rest on the reader.
 */
#include "game/content/StackLayout.h"

#include "game/player/GridController.h"
#include "game/player/StackController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"

#include <cmath>
#include <string>

namespace dw {

namespace {

// Only the exact capitals match, so "y" is refused. No value is returned after Fail, so this
// relies on Fail throwing.
QueueDirection ReadDirection(const DataNode& node, const std::string& field) {
    const std::string text = node.String(field);
    if (text == "Y") return QueueDirection::Y;
    if (text == "X") return QueueDirection::X;
    if (text == "Z") return QueueDirection::Z;
    node.Fail(field, "expected \"X\", \"Y\" or \"Z\", found " + QuoteShort(Json(text)));
}

bool IsWhole(float value) { return std::floor(value) == value; }

}  // namespace

StackLayout ReadStackLayout(const DataNode& node, int maxItems) {
    StackLayout stack;
    stack.position = node.Vec3("position");
    stack.itemLimit = node.Int("itemLimit", 1, maxItems);
    stack.moveDuration = node.Float("moveDuration", 0.01f, 30.0f);
    stack.arcHeight = node.Float("arcHeight", 0.0f, 10.0f);
    const DataNode grid = node.Object("grid");
    stack.direction = ReadDirection(grid, "direction");
    stack.groundSize = grid.Vec2("groundSize", 1.0f, 100.0f);
    // The range lets 2.5 through, but a grid has no half columns: floor(2.5) is 2, which differs,
    // so it fails here.
    if (!IsWhole(stack.groundSize.x) || !IsWhole(stack.groundSize.y)) {
        grid.Fail("groundSize", "both sizes must be whole numbers of at least 1");
    }
    stack.space = grid.Vec3("space");
    return stack;
}

StackController& AddStack(GameObject& object, const StackLayout& layout) {
    GameObject& anchor = object.GetScene().CreateObject("StackPoint", &object);
    anchor.SetLocalPosition(layout.position);
    auto& grid = object.AddComponent<GridController>();
    grid.direction = layout.direction;
    grid.groundSize = MakeVariable<glm::vec2>(object.name + "GroundSize", layout.groundSize);
    grid.space = MakeVariable<glm::vec3>(object.name + "Space", layout.space);
    auto& stack = object.AddComponent<StackController>();
    stack.stackPoint = &anchor;
    stack.grid = &grid;
    stack.itemLimit = IntReference(layout.itemLimit);
    stack.moveDuration = FloatReference(layout.moveDuration);
    stack.movementYCurve = AnimationCurve::Arc(layout.arcHeight);
    return stack;
}

StackController& AddStackObject(GameObject& owner, const std::string& name, const StackLayout& layout) {
    GameObject& object = owner.GetScene().CreateObject(name, &owner);
    object.SetLocalPosition(layout.position);
    // The child already carries the position. Left in the copy it would count twice: {1, 0, 0}
    // would put the anchor 2 m from the owner.
    StackLayout anchoredAtOrigin = layout;
    anchoredAtOrigin.position = glm::vec3(0.0f);
    return AddStack(object, anchoredAtOrigin);
}

}  // namespace dw
