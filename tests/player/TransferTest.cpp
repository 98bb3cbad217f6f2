/*
 * Exercises the ways items pass between the ground, a player's stacks and other stacks: free gold
 * piles, collectors, receivers, a trash bin and the generators that create items. Most tests place
 * objects within or outside a trigger or range, let the scene run for a set time and then look at
 * records, landed items and counters. A record enters the receiving stack when the item is added,
 * while effects such as the gold count wait for the landing, so several tests look both before and
 * after a flight. Positions are changed through the Rigidbody when a player must enter or leave a
 * trigger.
 */
#include "game/player/FreeStackController.h"
#include "game/player/GenerateItem.h"
#include "game/player/GenerateStack.h"
#include "game/player/ItemCollector.h"
#include "game/player/ItemGenerator.h"
#include "game/player/ItemReceiver.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/TrashBinController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/support/PlayerFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace dw {
namespace {

using test::PlayerFixture;

// Gives each coin a record of its own, so that taking one from a stack can be told from taking
// another. A count of 0 gives an empty record.
std::shared_ptr<StackData> Coins(int count) {
    auto record = std::make_shared<StackData>();
    for (int i = 0; i < count; ++i) {
        auto coin = std::make_shared<StackItemData>();
        coin->type = "Gold";
        record->itemData.push_back(coin);
    }
    return record;
}

// A floor pile of free gold, with the frames at which it gave each coin away.
class FreeGoldTest : public PlayerFixture {
protected:
    // Init sets the coins down as landed items, so the pile can give them away without waiting for
    // flights. The listener notes a frame number for each coin removed, which is how the tests
    // measure the flow.
    StackController& MakePile(int coins) {
        StackController& pile = MakeStack("GroundGoldStack", {0.0f, 0.0f, 0.0f}, 200);
        pile.Init(Coins(coins));
        AddFreeGoldPile(pile, 1.2f);
        pile.Listen(pile.onRemoveItem, [this](StackItem*) { given.push_back(scene.GetTime().frameCount); });
        return pile;
    }

    // Written by the listener that MakePile adds; the tests read gaps between its entries rather
    // than absolute frames.
    std::vector<int64_t> given;  // frame of each coin taken from the pile
};

TEST_F(FreeGoldTest, ThreeCoinsFlowEveryOtherFrameThenThePileRestsASecond) {
    StackController& pile = MakePile(3);
    OwnerController& owner = MakePlayer();
    // Eight steps are enough for three coins spaced two frames apart, but too few for the first of
    // them to finish its flight.
    Step(8);
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[1] - given[0], 2) << "the wait after a coin of three is 0 s: one frame";
    EXPECT_EQ(given[2] - given[1], 2);
    EXPECT_EQ(owner.gold->Value(), 0) << "no coin has landed yet";
    RunSeconds(0.3);
    EXPECT_EQ(owner.gold->Value(), 3);

    // A fourth coin lands on the pile while it rests after its last one.
    StackItem& late = MakeLoose("Gold", {0.0f, 0.0f, 2.0f}, false);
    ASSERT_TRUE(pile.AddItem(&late));
    // One second is 60 frames, counted from the last coin given and not from the landing of the
    // late one.
    const int64_t rest = given[2] + 60;  // the frame at which the second of rest is over
    // Steps exactly up to that frame. The late coin must still be there then and leave on the
    // single step that follows, so a rest one frame too short or too long fails.
    Step(static_cast<int>(rest - scene.GetTime().frameCount));
    EXPECT_EQ(given.size(), 3u) << "still resting";
    Step();
    ASSERT_EQ(given.size(), 4u) << "the pile looks again on the frame after its rest";
}

TEST_F(FreeGoldTest, LeavingThePileStopsTheFlowButTakenCoinsStillArrive) {
    StackController& pile = MakePile(6);
    OwnerController& owner = MakePlayer();
    while (given.size() < 2) Step();
    // The player goes away with two of six coins given. The flow must stop with four left in the
    // pile, yet both coins already on their way still count, so giving and arriving are separate.
    owner.gameObject().GetComponent<Rigidbody>()->MovePosition({5.0f, 0.0f, 0.0f});

    RunSeconds(1.0);
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(pile.items.size(), 4u);
    EXPECT_EQ(owner.gold->Value(), 2);
}

class CollectorTest : public PlayerFixture {};

// Each loose item fails a different condition: the fish has the wrong type, one wood is not
// collectable and one is 5 away with a range of 2. The first wood meets them all. The basket's
// limit of 2 is for the second half.
TEST_F(CollectorTest, SweepsOnlyCollectableItemsOfItsTypeInRangeWhileThereIsRoom) {
    StackController& basket = MakeStack("Basket", {0.0f, 0.0f, 0.0f}, 2);
    GameObject& object = scene.CreateObject("Collector");
    auto& collector = object.AddComponent<ItemCollector>();
    collector.type = "Wood";
    collector.stack = &basket;
    collector.detectionRange = 2.0f;

    StackItem& wood = MakeLoose("Wood", {1.0f, 0.0f, 0.0f});
    StackItem& fish = MakeLoose("Fish", {0.0f, 0.0f, 1.0f});
    StackItem& lockedWood = MakeLoose("Wood", {-1.0f, 0.0f, 0.0f}, false);
    StackItem& farWood = MakeLoose("Wood", {5.0f, 0.0f, 0.0f});
    // Drops earlier log lines, so the error looked for below must come from this run of the
    // collector.
    Log::ClearRecent();
    RunSeconds(0.15);  // the first sweep, 0.1 s after the collector's start

    ASSERT_EQ(basket.UpdateItems.size(), 1u);
    EXPECT_EQ(basket.UpdateItems[0].item.Get(), &wood);
    EXPECT_TRUE(fish.data->collectableFromGround);
    EXPECT_FALSE(lockedWood.data->received);
    EXPECT_FALSE(farWood.data->received);
    const auto lines = Log::Recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Log::Line& line) {
        return line.level == spdlog::level::err && line.text.find("ItemCollector") != std::string::npos;
    }));

    // With one place left, of two more woods one is taken and one stays, still collectable.
    StackItem& second = MakeLoose("Wood", {0.0f, 0.0f, -1.0f});
    // Both new woods are in range, at 1.0 and 1.5. The first wood already uses one of the two
    // places, so the next sweep can take one of them.
    StackItem& third = MakeLoose("Wood", {0.0f, 0.0f, -1.5f});
    RunSeconds(0.1);
    EXPECT_TRUE(basket.IsFull());
    // Exactly one of the two was received. Which one is left open, so the test does not depend on
    // the order in which the sweep finds them.
    EXPECT_NE(second.data->received, third.data->received);
    StackItem& left = second.data->received ? third : second;
    EXPECT_TRUE(left.data->collectableFromGround);
    EXPECT_EQ(left.gameObject().Parent(), nullptr);
}

// Joins two parts: the dropper makes a fish 0.2 above the drop point with a copy of its record,
// and the collectable flag in that copy lets the collector find it. Half a second covers a sweep
// and the flight into the basket.
TEST_F(CollectorTest, ADroppedItemIsSweptUp) {
    StackController& basket = MakeStack("Basket", {0.0f, 0.0f, 0.0f});
    GameObject& object = scene.CreateObject("Collector");
    auto& collector = object.AddComponent<ItemCollector>();
    collector.type = "Fish";
    collector.stack = &basket;
    GameObject& point = scene.CreateObject("DropPoint");
    point.SetLocalPosition({0.5f, 0.0f, 0.0f});
    auto& drop = scene.CreateObject("Dropper").AddComponent<GenerateItem>();
    drop.itemData->type = "Fish";
    drop.itemData->collectableFromGround = true;

    StackItem* fish = drop.Do(&point);
    ASSERT_NE(fish, nullptr);
    EXPECT_NEAR(glm::length(fish->gameObject().Position() - glm::vec3(0.5f, 0.2f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NE(fish->data, drop.itemData) << "each drop has a record of its own";
    RunSeconds(0.5);
    ASSERT_EQ(basket.items.size(), 1u);
    EXPECT_EQ(basket.items[0].Get(), fish);
}

class ReceiverTest : public PlayerFixture {
protected:
    // A receiver with a trigger circle at the origin.
    ItemReceiver& MakeReceiver(int itemLimit) {
        // The stack is an object of its own at the same place, so the trigger circle belongs to
        // the receiver alone.
        StackController& stack = MakeStack("Received", {0.0f, 0.0f, 0.0f}, itemLimit);
        GameObject& object = scene.CreateObject("Receiver");
        auto& trigger = object.AddComponent<Collider>();
        trigger.radius = 1.0f;
        trigger.isTrigger = true;
        auto& receiver = object.AddComponent<ItemReceiver>();
        receiver.stack = &stack;
        return receiver;
    }

    // A hired crew member: tagged "Player" like the character, with a bag, not the owner.
    CrewController& MakeHiredCrew(glm::vec3 position) {
        CrewController* crew = nullptr;
        scene.Build([&] {
            GameObject& object = scene.CreateObject("BotCrew");
            object.tag = "Player";
            object.SetLocalPosition(position);
            object.AddComponent<Rigidbody>();
            object.AddComponent<Collider>().radius = 0.35f;
            GameObject& bagObject = scene.CreateObject("Bag", &object);
            auto& bag = bagObject.AddComponent<StackController>();
            // The anchor is a child of the bag, as a stack requires, and it is linked before the
            // crew member gets the bag.
            bag.stackPoint = &scene.CreateObject("StackPoint", &bagObject);
            crew = &object.AddComponent<CrewController>();
            crew->bagStack = &bag;
        });
        // Init comes after the build, when the bag is already in place.
        crew->Init(std::make_shared<CrewData>(), false);
        return *crew;
    }
};

// Both characters stand inside the trigger of radius 1, half a unit to either side, and both carry
// an item. A difference in the result must therefore come from who they are, not from where they
// stand.
TEST_F(ReceiverTest, TakesOnlyLandedItemsAndOnlyFromThePlayer) {
    ItemReceiver& receiver = MakeReceiver(10);
    CrewController& hired = MakeHiredCrew({0.5f, 0.0f, 0.0f});
    StackItem& hiredWood = MakeLoose("Wood", {0.5f, 0.0f, 0.0f}, false);
    ASSERT_TRUE(hired.bagStack->AddItem(&hiredWood));
    OwnerController& owner = MakePlayer({-0.5f, 0.0f, 0.0f});
    StackItem& flying = MakeLoose("Fish", {3.0f, 0.0f, 0.0f}, false);
    ASSERT_TRUE(Bag(owner).AddItem(&flying));

    RunSeconds(0.2);  // one look while the fish is still in flight
    EXPECT_EQ(receiver.stack->data->itemData.size(), 0u);
    RunSeconds(1.0);
    ASSERT_EQ(receiver.stack->data->itemData.size(), 1u);
    // The same record object has moved over, which shows that it was the player's fish and not the
    // crew member's wood.
    EXPECT_EQ(receiver.stack->data->itemData[0], flying.data);
    EXPECT_EQ(hired.bagStack->items.size(), 1u) << "a hired crew member keeps its load";
}

// An item taken out of the bag while the receiver's stack is full is not lost.
TEST_F(ReceiverTest, AFullReceiverLeavesTheItemInTheBag) {
    ItemReceiver& receiver = MakeReceiver(1);
    // The player starts outside the trigger, so both items are in the bag before the receiver can
    // take the first. The wood is carried first and the fish second, so the fish goes and fills
    // the single place.
    OwnerController& owner = MakePlayer({3.0f, 0.0f, 0.0f});
    StackItem& kept = Carry(owner, "Wood");
    Carry(owner, "Fish");
    owner.gameObject().GetComponent<Rigidbody>()->MovePosition({0.0f, 0.0f, 0.0f});

    RunSeconds(1.0);
    EXPECT_TRUE(receiver.stack->IsFull());
    ASSERT_EQ(Bag(owner).items.size(), 1u);
    EXPECT_EQ(Bag(owner).items[0].Get(), &kept) << "newest first, and the second stays";
}

class TrashBinTest : public PlayerFixture {
protected:
    TrashBinController& MakeBin(glm::vec3 position) {
        GameObject* bin = scene.Instantiate("TrashBin");
        bin->SetLocalPosition(position);
        LinkTrashBin(*bin, data, cantSell);
        return *bin->GetComponent<TrashBinController>();
    }

    // Shared by the test and the bins it makes: raising it here shows the sign on a linked bin.
    std::shared_ptr<GameEvent<>> cantSell = std::make_shared<GameEvent<>>("cantSellEvent");
};

TEST_F(TrashBinTest, DismissingAHiddenWarningLeavesTheFlag) {
    TrashBinController& bin = MakeBin({0.0f, 0.0f, 0.0f});
    Step();
    // The sign has not been shown yet, so the call must not count as a use of the bin.
    bin.DisableWarningSign();
    EXPECT_FALSE(data->didUsedTrashBin);

    cantSell->Raise();
    // The second raise finds the sign already visible. One dismissal must still hide it and stop
    // its motion.
    cantSell->Raise();
    EXPECT_TRUE(bin.warningSignImage->ActiveSelf());
    RunSeconds(0.25);
    const float bobbing = bin.warningSignImage->LocalPosition().y;
    // Strict bounds on both sides, so a sign resting at either height fails and the value must
    // come from the motion between them.
    EXPECT_LT(bobbing, 1.6f);
    EXPECT_GT(bobbing, 1.0f);
    bin.DisableWarningSign();
    EXPECT_TRUE(data->didUsedTrashBin);
    EXPECT_FALSE(bin.warningSignImage->ActiveSelf());
    // Had the motion gone on while the sign was hidden, the height would have changed in this
    // time.
    RunSeconds(0.25);
    EXPECT_FLOAT_EQ(bin.warningSignImage->LocalPosition().y, bobbing) << "the bobbing stopped where it was";
}

TEST_F(TrashBinTest, ThrownItemsVanishAndDismissTheWarning) {
    MakeBin({0.0f, 0.0f, 0.0f});
    OwnerController& owner = MakePlayer({4.0f, 0.0f, 0.0f});
    Ref<StackItem> wood = &Carry(owner, "Wood");
    // The sign must be up before the item is thrown, because dismissing a hidden sign leaves
    // didUsedTrashBin false.
    cantSell->Raise();
    owner.gameObject().GetComponent<Rigidbody>()->MovePosition({0.0f, 0.0f, 0.0f});

    RunSeconds(1.0);
    EXPECT_TRUE(Bag(owner).items.empty());
    EXPECT_FALSE(wood) << "the thrown item is destroyed when it lands in the bin";
    EXPECT_TRUE(data->didUsedTrashBin);
}

TEST(RandomPositionSelectorTest, PointsFillTheWholeSquareOrBox) {
    Scene scene;
    GameObject& object = scene.CreateObject("Area");
    object.SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto& selector = object.AddComponent<RandomPositionSelector>();
    selector.radius = 2.0f;
    // A fixed seed makes the draws the same in each run, so the corner check below cannot fail by
    // chance now and then.
    Random::Seed(7);

    bool outsideTheCircle = false;
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 p = selector.GetPosition();
        ASSERT_LE(std::abs(p.x), 2.0f);
        ASSERT_LE(std::abs(p.z), 2.0f);
        ASSERT_EQ(p.y, 1.0f);
        // A point such as (1.8, 1.8) is within 2 on both axes, yet 3.24 + 3.24 = 6.48 exceeds the
        // squared radius of 4. The corners are about a fifth of the square, so 400 draws are
        // plenty to hit one.
        outsideTheCircle = outsideTheCircle || p.x * p.x + p.z * p.z > 4.0f;
    }
    EXPECT_TRUE(outsideTheCircle) << "a Circle draws from the square, corners included";

    selector.shape = RandomPositionSelector::Shape::Rectangle;
    // The scale is the full size, so the limits are half of it around the object: 2 in x, 0.5 in y
    // and 1 in z. With the object at y = 1 the heights run from 0.5 to 1.5, while the Circle keeps
    // the object's height exactly.
    selector.scale = {4.0f, 1.0f, 2.0f};
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 p = selector.GetPosition();
        ASSERT_LE(std::abs(p.x), 2.0f);
        ASSERT_LE(std::abs(p.y - 1.0f), 0.5f);
        ASSERT_LE(std::abs(p.z), 1.0f);
    }
}

class GeneratorTest : public PlayerFixture {};

TEST_F(GeneratorTest, APileDropsAndItsItemsFlyIn) {
    // GenerateStack finds its pile by this name. The template needs a child anchor linked to the
    // stack, since the items' places start from it.
    registry.Register("Pile", [](GameObject& root) {
        GameObject& anchor = root.GetScene().CreateObject("StackPoint", &root);
        root.AddComponent<StackController>().stackPoint = &anchor;
    });
    GameObject& point = scene.CreateObject("DropPoint");
    point.SetLocalPosition({2.0f, 0.0f, 3.0f});
    auto& drop = scene.CreateObject("Dropper").AddComponent<GenerateStack>();
    drop.itemData->type = "Gold";
    drop.itemStackTemplate = "Pile";
    drop.itemAmount = 3;

    StackController* pile = drop.Do(&point);
    ASSERT_NE(pile, nullptr);
    EXPECT_NEAR(glm::length(pile->gameObject().Position() - glm::vec3(2.0f, 0.2f, 3.0f)), 0.0f, 1e-5f);
    // The three items are in flight when Do returns, so a caller that wants to take them must wait
    // for the landing; half a second is enough.
    EXPECT_EQ(pile->UpdateItems.size(), 3u);
    RunSeconds(0.5);
    EXPECT_EQ(pile->items.size(), 3u);
    EXPECT_EQ(pile->data->itemData[0]->type, "Gold");
}

TEST_F(GeneratorTest, AGivenItemCountsAsACoinWhenItLands) {
    OwnerController& owner = MakePlayer();
    auto& giver = scene.CreateObject("Gift").AddComponent<ItemGenerator>();
    giver.itemData->type = "Gold";
    giver.GenerateItem();
    // The record is in the gold stack as soon as GenerateItem returns, but the gold value becomes
    // 1 after the flight. Code that reads the two in between sees different amounts.
    EXPECT_EQ(owner.goldStack->data->itemData.size(), 1u);
    EXPECT_EQ(owner.goldStack->data->itemData[0], giver.itemData) << "every given item shares the giver's record";
    RunSeconds(0.5);
    EXPECT_EQ(owner.gold->Value(), 1);
}

}  // namespace
}  // namespace dw
