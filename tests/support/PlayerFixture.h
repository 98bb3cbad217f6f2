#pragma once

#include "game/content/ItemTemplates.h"
#include "game/content/PlayerTemplate.h"
#include "game/content/PlayerTuning.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/resources/TemplateRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace dw::test {

// The player's tuning with the body left undamped, so the top speed reads exactly 6 m/s, and
// short, round flights: the bag's in 0.25 s (15 frames), coins onto the player in 0.3 s.
inline PlayerTuning TestTuning() {
    PlayerTuning tuning;
    tuning.movementSpeed = 1.5f;
    tuning.rotateSpeed = 10.0f;
    tuning.bodyDamping = 0.0f;
    tuning.bodyRadius = 0.35f;
    tuning.respawnDelay = 3.0f;
    tuning.baseHealth = 100;
    tuning.bag.position = {0.0f, 0.9f, -0.4f};
    tuning.bag.itemLimit = 9;
    tuning.bag.moveDuration = 0.25f;
    tuning.bag.space = {0.0f, 0.3f, 0.0f};
    tuning.goldStack.position = {0.0f, 1.3f, 0.0f};
    tuning.goldStack.itemLimit = 1000;
    tuning.goldStack.moveDuration = 0.3f;
    tuning.goldStack.space = {0.0f, 0.07f, 0.0f};
    tuning.trashStack.position = {0.0f, 0.6f, 0.0f};
    tuning.trashStack.itemLimit = 1000;
    tuning.trashStack.moveDuration = 0.3f;
    return tuning;
}

// A raft scene with real physics, the real "Player" and "TrashBin" templates, the item
// templates ("Gold" from the game; loose "Wood" and "Fish" with a small trigger each), a
// scripted joystick and a fresh data store, run frame by frame at 60 frames per second.
class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60;  // s

    PlayerFixture() {
        RegisterItemTemplates(registry);
        for (const char* type : {"Wood", "Fish"}) {
            registry.Register(type, [type](GameObject& root) {
                root.tag = "Item";
                auto& item = root.AddComponent<StackItem>();
                item.data->type = type;
                auto& trigger = root.AddComponent<Collider>();
                trigger.radius = 0.2f;
                trigger.isTrigger = true;
            });
        }
        RegisterPlayerTemplates(registry, tuning);
        joystick = &scene.CreateObject("Joystick").AddComponent<FloatingJoystick>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }
    void RunSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / FrameTime))); }

    // The player character at a spawn point, started (one frame has run).
    OwnerController& MakePlayer(glm::vec3 spawnAt = glm::vec3(0.0f)) {
        GameObject& spawn = scene.CreateObject("SpawnPoint");
        spawn.SetLocalPosition(spawnAt);
        GameObject* object = scene.Instantiate("Player");
        PlayerLinks links;
        links.dataManager = data;
        links.firstTimeClickEvent = firstClick;
        links.spawnPosition = &spawn;
        OwnerController& owner = LinkPlayer(*object, links);
        Step();
        return owner;
    }

    // A loose item lying on the floor.
    StackItem& MakeLoose(const std::string& type, glm::vec3 position, bool collectable = true) {
        GameObject* object = scene.Instantiate(type);
        object->SetLocalPosition(position);
        auto* item = object->GetComponent<StackItem>();
        item->data->collectableFromGround = collectable;
        return *item;
    }

    // A started stack of its own (no grid: everything lands on its anchor).
    StackController& MakeStack(const std::string& name, glm::vec3 position, int itemLimit = 100) {
        StackController* stack = nullptr;
        scene.Build([&] {
            GameObject& object = scene.CreateObject(name);
            object.SetLocalPosition(position);
            GameObject& anchor = scene.CreateObject("StackPoint", &object);
            stack = &object.AddComponent<StackController>();
            stack->stackPoint = &anchor;
            stack->itemLimit = itemLimit;
            stack->moveDuration = 0.25f;
        });
        stack->Init(std::make_shared<StackData>());
        return *stack;
    }

    // Puts an item of the type on the player's back and lets it land.
    StackItem& Carry(OwnerController& owner, const std::string& type) {
        StackItem& item = MakeLoose(type, owner.gameObject().Position(), false);
        EXPECT_TRUE(Bag(owner).AddItem(&item));
        Step(16);
        return item;
    }

    static StackController& Bag(OwnerController& owner) { return *owner.crewController->bagStack; }
    static glm::vec3 HorizontalVelocity(const Rigidbody& body) {
        const glm::vec3 v = body.Velocity();
        return {v.x, 0.0f, v.z};
    }

    PlayerTuning tuning = TestTuning();
    TempDir dir;
    PrefsStore prefs{dir.Path()};
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>(prefs);
    std::shared_ptr<GameEvent<>> firstClick = std::make_shared<GameEvent<>>("firstTimeClickEvent");
    TemplateRegistry registry;  // before the scene, which builds from it until it unloads
    Scene scene{&registry};
    PhysicsWorld physics{scene};
    FloatingJoystick* joystick = nullptr;
};

}  // namespace dw::test
