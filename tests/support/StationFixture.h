/*
 * Builds stations and crew members in a bare scene, so a test can run one station without the rest
 * of the game. The constructor fills `tuning` and `context` but registers no template; the first
 * Build hands both over and then instantiates by path. Stations reach the DataManager through
 * `context` and the owner holds the same one directly, so both work on one set of records. The
 * scene advances in Step, which RunSeconds and MakeCrew also go through; Build runs no frame of
 * its own.
 */
#pragma once

#include "game/content/ItemTemplates.h"
#include "game/content/StationTemplates.h"
#include "game/content/StationTuning.h"
#include "game/player/CrewController.h"
#include "game/player/GridController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/resources/TemplateRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace dw::test {

// A layout with no arc and close spacing. A moveDuration of 0.1 s is 6 frames at 60 per second, so
// a test that waits for a landing has to step at least that far.
inline StackLayout TestStack(int itemLimit, float moveDuration) {
    StackLayout layout;
    layout.itemLimit = itemLimit;
    layout.moveDuration = moveDuration;
    layout.arcHeight = 0.0f;
    layout.groundSize = {2.0f, 2.0f};
    layout.space = {0.4f, 0.2f, 0.4f};
    return layout;
}

// Station templates built from quick test values (a change to `tuning` before the first station
// is made takes effect), a data store on a temporary directory, and crew members made by hand.
// The scene runs at 60 frames per second.
class StationFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60;  // s

    StationFixture() {
        // Seeded before any station or crew member is made, so random draws repeat from run to
        // run.
        Random::Seed(7);
        for (const char* key : {"FishFactory", "WoodFactory", "MetalFactory"}) {
            FactoryTuning factory;
            factory.key = key;
            // Drops the 7 letters of "Factory": "FishFactory" has 11, so the first 4 remain,
            // "Fish"; "MetalFactory" leaves "Metal". A key with another ending would give a wrong
            // item type.
            factory.itemType = std::string(key).substr(0, std::string(key).size() - 7);
            factory.generateInterval = 0.5f;
            factory.itemGenerateDelay = 0.1f;
            factory.collectItemFrequency = 0.1f;
            factory.pile = TestStack(10, 0.1f);
            tuning.factories.push_back(factory);
        }
        tuning.store.spawnInterval = 100.0f;  // clients come only when a test asks
        tuning.store.itemTransportDuration = 2.0f;
        // TestStack replaces the whole layout, so the queue's own direction, ground size, spacing
        // and position have to be set after it.
        tuning.store.queue = TestStack(3, 0.2f);
        tuning.store.queue.direction = QueueDirection::X;
        tuning.store.queue.groundSize = {1.0f, 1.0f};
        tuning.store.queue.space = {0.0f, 2.0f, 0.0f};
        tuning.store.queue.position = {4.0f, 0.0f, 0.0f};
        tuning.store.goldPile = TestStack(50, 0.1f);
        tuning.store.spawnPoint = {10.0f, 0.0f, 5.0f};
        tuning.store.leavePoint = {10.0f, 0.0f, -5.0f};
        tuning.client.sinkLimit = 0.2f;
        tuning.client.sinkDuration = 0.1f;
        tuning.client.basket = TestStack(16, 0.1f);
        ProductLevelData level;
        // Equal bounds leave no range for the payment: it is 5 whatever the seed.
        level.minPaymentAmount = level.maxPaymentAmount = 5;
        level.data.push_back({"Fish", 1, 1});
        tuning.orderLevels.push_back(level);
        context.dataManager = dataManager;
        context.orderCompleteEvent = std::make_shared<GameEvent<>>("orderComplete");
        context.cantSellEvent = std::make_shared<GameEvent<>>("cantSell");
        context.generateItemEvent = std::make_shared<GameEvent<StackItem*>>("generateItem");
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }
    // Rounded, not cut off: FrameTime as a float is slightly more than 1/60, so 0.5 s comes to
    // just under 30 frames and a plain cast would run 29.
    void RunSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / FrameTime))); }
    double Now() const { return scene.GetTime().time; }

    // The station template at path, built under no slot, not yet Init.
    GameObject& Build(const std::string& path) {
        // Registers once per fixture, on the first call. Waiting until here instead of doing it in
        // the constructor is what lets a test edit `tuning` in its body first.
        if (!_registered) {
            RegisterItemTemplates(registry);
            RegisterStationTemplates(registry, tuning, context);
            _registered = true;
        }
        GameObject* object = scene.Instantiate(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }

    static std::shared_ptr<StackItemData> Record(const std::string& type, bool received = true) {
        auto record = std::make_shared<StackItemData>();
        record->type = type;
        record->received = received;
        return record;
    }
    // Appends records to the data alone and creates no StackItem, so it suits a stack's saved
    // contents, before the station that shows them is built.
    static void Fill(StackData& stack, const std::string& type, int count) {
        for (int i = 0; i < count; ++i) stack.itemData.push_back(Record(type));
    }

    // A member tagged "Player" carrying `carried` (landed at once) in a bag of bagLimit. The
    // player character also gets a gold pile whose landed coins raise the counter; its start
    // step has run when this returns.
    CrewController& MakeCrew(const std::string& name, bool isOwner, int bagLimit,
                             const std::vector<std::string>& carried = {}) {
        CrewController* crew = nullptr;
        OwnerController* owner = nullptr;
        // The owner's record is the one inside the DataManager, so what it carries is visible to
        // whatever else reads that store, and a second owner in the same test would add to the
        // same bag. Other members get a record of their own.
        auto record = isOwner ? dataManager->playerCrewData : std::make_shared<CrewData>();
        for (const std::string& type : carried) record->bagStackData.itemData.push_back(Record(type));
        // The components are created and wired to each other inside one Build call, before the
        // Step below runs their first frame. The pointers set in here are used after it returns.
        scene.Build([&] {
            GameObject& object = scene.CreateObject(name);
            object.tag = "Player";
            crew = &object.AddComponent<CrewController>();
            crew->bagStack = &AddStack(object, "Bag", bagLimit);
            if (isOwner) {
                owner = &object.AddComponent<OwnerController>();
                owner->dataManager = dataManager;
                owner->gold = dataManager->playerGoldAmount;
                owner->crewController = crew;
                StackController& coins = AddStack(object, "GoldStack", 1000);
                owner->goldStack = &coins;
                // `owner` is captured by value because the local pointer is gone once MakeCrew
                // returns, while the handler is called later, for coins added during the test.
                owner->Listen(coins.onAddItem, [owner](StackItem* coin) { owner->OnGoldAdded(coin); });
            }
        });
        // Hands the member its record, filled above, before the first frame. The owner skips this,
        // as its record is already in the DataManager it was given.
        if (!isOwner) crew->Init(record, false);
        Step();
        return *crew;
    }

    // Count reads the records and Landed the item objects, so the two can differ, for example
    // after Fill, which adds records only.
    static int Count(const StackController& stack) { return static_cast<int>(stack.data->itemData.size()); }
    static int Landed(const StackController& stack) { return static_cast<int>(stack.items.size()); }
    static int Carried(const CrewController& crew) { return Count(*crew.bagStack); }

    // Members are destroyed in reverse order: the scene first, then what its objects were built
    // from, then the data store and prefs, and the directory last. Moving `dir` below `prefs`
    // would also leave prefs without a path to open.
    TempDir dir;
    PrefsStore prefs{dir.Path()};
    std::shared_ptr<DataManager> dataManager = std::make_shared<DataManager>(prefs);
    StationTuning tuning;
    StationContext context;
    TemplateRegistry registry;  // before the scene, which builds from it until it unloads
    Scene scene{&registry};

private:
    // A child object with its own grid and an anchor left at the local origin. Items take 0.1 s, 6
    // frames, to fly in.
    StackController& AddStack(GameObject& owner, const std::string& name, int limit) {
        GameObject& object = scene.CreateObject(name, &owner);
        GameObject& anchor = scene.CreateObject("StackPoint", &object);
        auto& grid = object.AddComponent<GridController>();
        auto& stack = object.AddComponent<StackController>();
        stack.stackPoint = &anchor;
        stack.grid = &grid;
        stack.itemLimit = limit;
        stack.moveDuration = 0.1f;
        return stack;
    }

    bool _registered = false;
};

}  // namespace dw::test
