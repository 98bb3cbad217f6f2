#pragma once

#include "game/player/GridController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace dw::test {

// How a test stack is laid out; the default is a single column on an anchor half a metre up.
struct StackSetup {
    std::string name = "Stack";
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 anchor{0.0f, 0.5f, 0.0f};   // stackPoint, local to the stack
    glm::vec2 groundSize{1.0f, 1.0f};
    glm::vec3 space{0.0f, 0.25f, 0.0f};   // m
    int itemLimit = 10;
    float moveDuration = 0.25f;           // s, 15 frames at 60 per second
    AnimationCurve curve;                 // flat unless a test wants an arc
};

// A scene holding tiny "Gold" and "Wood" item templates (an object with a StackItem), run
// frame by frame at 60 frames per second.
class StackFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60;  // s

    StackFixture() {
        for (const char* type : {"Gold", "Wood"}) {
            registry.Register(type, [this, type](GameObject& root) {
                auto& item = root.AddComponent<StackItem>();
                item.data->type = type;
                item.Listen(item.OnStacked, [this] { ++stackedCount; });
            });
        }
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }

    // A started stack (one frame has run), counting its landings.
    StackController& MakeStack(const StackSetup& setup = {}) {
        StackController* stack = nullptr;
        scene.Build([&] {
            GameObject& object = scene.CreateObject(setup.name);
            object.SetLocalPosition(setup.position);
            object.SetLocalRotation(setup.rotation);
            object.SetLocalScale(setup.scale);
            GameObject& anchor = scene.CreateObject("StackPoint", &object);
            anchor.SetLocalPosition(setup.anchor);
            auto& grid = object.AddComponent<GridController>();
            grid.groundSize->SetValue(setup.groundSize);
            grid.space->SetValue(setup.space);
            stack = &object.AddComponent<StackController>();
            stack->stackPoint = &anchor;
            stack->grid = &grid;
            stack->itemLimit = setup.itemLimit;
            stack->moveDuration = setup.moveDuration;
            stack->movementYCurve = setup.curve;
            stack->Listen(stack->onAddItem, [this](StackItem* item) { landed.emplace_back(item); });
        });
        Step();
        return *stack;
    }

    // A loose item of the type at a world position.
    StackItem& MakeItem(const std::string& type, glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* object = scene.Instantiate(type);
        object->SetLocalPosition(position);
        return *object->GetComponent<StackItem>();
    }

    // Adds an item and lets it fly all the way in.
    StackItem& AddLanded(StackController& stack, const std::string& type) {
        StackItem& item = MakeItem(type, glm::vec3(3.0f, 0.0f, 0.0f));
        EXPECT_TRUE(stack.AddItem(&item));
        Step(static_cast<int>(stack.moveDuration.Value() / FrameTime) + 1);
        return item;
    }

    static std::shared_ptr<StackItemData> Record(const std::string& type, bool received = false) {
        auto record = std::make_shared<StackItemData>();
        record->type = type;
        record->received = received;
        return record;
    }

    TemplateRegistry registry;  // before the scene, which builds from it until it unloads
    Scene scene{&registry};
    int stackedCount = 0;                 // OnStacked raised by any item
    std::vector<Ref<StackItem>> landed;   // onAddItem of stacks made here, in order
};

}  // namespace dw::test
