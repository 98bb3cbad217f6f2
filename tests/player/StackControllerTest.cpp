/*
 * Exercises a stack of items through adding, flight, landing, taking, removal, rebuilding from a
 * saved record, clearing and anchor validation, stepping a scene frame by frame. AddItem puts the
 * item's record into data->itemData and an entry into UpdateItems at once; when the flight ends
 * the entry goes and the item joins items. A flight lasts 0.25 s, or 15 steps, so expected
 * positions on the way come from t = elapsed / 0.25. A test that takes an item must first step
 * until it has landed. The parameterized suites run one body over saved flags, pop settings,
 * landing listeners and anchor set-ups.
 */
#include "game/player/StackController.h"

#include "platform/core/Log.h"
#include "tests/support/StackFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace dw {
namespace {

using test::StackFixture;
using test::StackSetup;

// Place of index k in the default single column: anchor 0.5 m up, 0.25 m per layer.
glm::vec3 ColumnPlace(int k) { return {0.0f, 0.5f + 0.25f * static_cast<float>(k), 0.0f}; }

// Compares axis by axis with non-fatal checks, so one failure reports each axis that is off and by
// how much.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation: q and -q are one orientation.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // and abs makes q and -q equal. A quarter turn apart would give about 0.707, far outside the
    // tolerance.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

class StackControllerTest : public StackFixture {};

TEST_F(StackControllerTest, FlightFollowsLineAndArcAndLandsAtMoveDuration) {
    StackSetup setup;
    setup.curve = AnimationCurve::Arc(1.0f);
    StackController& stack = MakeStack(setup);
    GameObject& hand = scene.CreateObject("Hand");
    hand.SetLocalPosition({1.0f, 0.0f, 0.0f});
    StackItem& item = MakeItem("Wood");
    item.gameObject().SetParent(&hand, false);
    item.gameObject().SetLocalPosition({2.0f, 0.0f, 0.0f});
    // The item gets a rotation of its own, so that the last check can show that landing takes over
    // the anchor's.
    item.gameObject().SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));

    ASSERT_TRUE(stack.AddItem(&item));
    // AddItem detaches the item at once but keeps its world position: the hand at x = 1 plus the
    // local 2 gives 3, and the flight starts from there.
    EXPECT_EQ(item.gameObject().Parent(), nullptr);
    ExpectNear(item.gameObject().Position(), {3.0f, 0.0f, 0.0f});
    const double start = scene.GetTime().time;
    const glm::vec3 from{3.0f, 0.0f, 0.0f};

    // Frames 1 to 14 cover t = 1/15 to 14/15. The landing is left to the step after the loop, so a
    // flight that is one frame too short or too long fails.
    for (int frame = 1; frame < 15; ++frame) {
        Step();
        const float t = static_cast<float>((scene.GetTime().time - start) / 0.25);
        const glm::vec3 expected = from + t * (ColumnPlace(0) - from) + glm::vec3(0.0f, 4 * t * (1 - t), 0.0f);
        ExpectNear(item.gameObject().Position(), expected);
        ASSERT_TRUE(landed.empty()) << "landed a frame early, at frame " << frame;
        ASSERT_EQ(stack.UpdateItems.size(), 1u);
    }

    Step();  // 15 frames = 0.25 s
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].Get(), &item);
    ASSERT_EQ(stack.items.size(), 1u);
    EXPECT_TRUE(stack.UpdateItems.empty());
    EXPECT_EQ(item.gameObject().Parent(), &stack.gameObject());
    ExpectNear(item.gameObject().Position(), ColumnPlace(0));
    ExpectSameRotation(item.gameObject().Rotation(), stack.stackPoint->Rotation());
}

// Two landed items and one flying item fill the limit of 3. If only landed items counted, several
// items launched close together could overfill the stack.
TEST_F(StackControllerTest, FlyingItemCountsForFullnessAndARefusedItemIsUntouched) {
    StackSetup setup;
    setup.itemLimit = 3;
    StackController& stack = MakeStack(setup);
    AddLanded(stack, "Gold");
    AddLanded(stack, "Gold");
    ASSERT_TRUE(stack.AddItem(&MakeItem("Gold")));
    ASSERT_EQ(stack.UpdateItems.size(), 1u);
    EXPECT_TRUE(stack.IsFull());

    GameObject& factory = scene.CreateObject("Factory");
    factory.SetLocalPosition({4.0f, 0.0f, 0.0f});
    StackItem& fourth = MakeItem("Wood");
    fourth.gameObject().SetParent(&factory, false);
    // The three accepted items may already have raised the count, so the refusal is measured
    // against this value and not against 0.
    const int stackedBefore = stackedCount;

    // A refusal has to come before AddItem changes anything: the wood keeps its parent, its local
    // position and its cleared received flag, and neither the record nor the list of flights
    // grows. A null item is refused in the same way.
    EXPECT_FALSE(stack.AddItem(&fourth));
    EXPECT_FALSE(stack.AddItem(nullptr));
    EXPECT_EQ(fourth.gameObject().Parent(), &factory);
    ExpectNear(fourth.gameObject().LocalPosition(), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(fourth.data->received);
    EXPECT_EQ(stackedCount, stackedBefore);
    EXPECT_EQ(stack.data->itemData.size(), 3u);
    EXPECT_EQ(stack.UpdateItems.size(), 1u);
}

TEST_F(StackControllerTest, FlyingItemsAreNeverTaken) {
    StackController& stack = MakeStack();
    StackItem& gold = AddLanded(stack, "Gold");
    StackItem& wood = MakeItem("Wood");
    ASSERT_TRUE(stack.AddItem(&wood));
    Step();

    // The wood is already in data->itemData but not yet in items. A search from either end must
    // therefore miss it, even when its type is asked for by name.
    EXPECT_EQ(stack.TakeLastItem("Wood"), nullptr);
    EXPECT_EQ(stack.TakeFirstItem("Wood"), nullptr);
    // With no type given the gold is taken although the wood was added later. The next call
    // returns null, since nothing landed is left.
    EXPECT_EQ(stack.TakeLastItem(), &gold);
    EXPECT_EQ(stack.TakeLastItem(), nullptr);
    ASSERT_EQ(stack.UpdateItems.size(), 1u);
    EXPECT_EQ(stack.UpdateItems[0].item.Get(), &wood);
    // Taking the gold removed its record and left the flying wood's record in place, so the record
    // lists items from AddItem on, not from landing.
    ASSERT_EQ(stack.data->itemData.size(), 1u);
    EXPECT_EQ(stack.data->itemData[0], wood.data);
}

// With Gold, Wood, Gold from bottom to top, the last Gold is index 2 and the first is index 0. The
// Wood between them must be skipped by both searches and is what remains.
TEST_F(StackControllerTest, TakeFirstAndLastPickByTypeFromEachEnd) {
    StackController& stack = MakeStack();
    StackItem& gold0 = AddLanded(stack, "Gold");
    AddLanded(stack, "Wood");
    StackItem& gold2 = AddLanded(stack, "Gold");

    EXPECT_EQ(stack.TakeLastItem("Gold"), &gold2);
    EXPECT_EQ(stack.TakeFirstItem("Gold"), &gold0);
    EXPECT_EQ(stack.TakeFirstItem("Gold"), nullptr);
    ASSERT_EQ(stack.items.size(), 1u);
    EXPECT_EQ(stack.items[0]->data->type, "Wood");
}

TEST_F(StackControllerTest, MovingAnItemBetweenStacksRaisesOnStackedEachTime) {
    StackController& factory = MakeStack();
    StackSetup carried;
    carried.position = {5.0f, 0.0f, 0.0f};
    StackController& back = MakeStack(carried);
    StackItem& wood = MakeItem("Wood");
    // Set by hand so that the check below can see AddItem clear it; an item in a stack must not be
    // picked up from the ground as well.
    wood.data->collectableFromGround = true;

    ASSERT_TRUE(factory.AddItem(&wood));
    EXPECT_TRUE(wood.data->received);
    EXPECT_FALSE(wood.data->collectableFromGround);
    EXPECT_EQ(stackedCount, 1);
    // The full flight has to pass before the take, because TakeLastItem does not return a flying
    // item.
    Step(15);

    // Taking clears received, and the next AddItem then raises the stacked count from 1 to 2. Init
    // shows the other side of this flag: records saved as received raise nothing.
    ASSERT_EQ(factory.TakeLastItem("Wood"), &wood);
    EXPECT_FALSE(wood.data->received);
    ASSERT_TRUE(back.AddItem(&wood));
    EXPECT_EQ(stackedCount, 2);
    EXPECT_EQ(wood.gameObject().Parent(), nullptr) << "a flying item belongs to no stack object";
    // The second flight starts where the item rested in the first stack, at (0, 0.5, 0), and ends
    // at (5, 0.5, 0) in the second.
    ExpectNear(wood.gameObject().Position(), ColumnPlace(0));
    Step(15);
    EXPECT_EQ(wood.gameObject().Parent(), &back.gameObject());
    ExpectNear(wood.gameObject().Position(), carried.position + ColumnPlace(0));
}

// Landed items jump down to their new places within RemoveItem, while the flying item keeps its
// start point and start time and only gets a new target. The removal takes the column from four
// recorded items to three.
TEST_F(StackControllerTest, RemovingTheBottomMovesLandedItemsAtOnceAndRetargetsFlyingOne) {
    StackController& stack = MakeStack();
    StackItem& bottom = AddLanded(stack, "Gold");
    StackItem& middle = AddLanded(stack, "Wood");
    StackItem& top = AddLanded(stack, "Gold");
    StackItem& flying = MakeItem("Gold", {3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(stack.AddItem(&flying));
    Step();
    std::vector<StackItem*> removed;
    stack.Listen(stack.onRemoveItem, [&](StackItem* item) { removed.push_back(item); });

    stack.RemoveItem(&bottom);

    ExpectNear(middle.gameObject().Position(), ColumnPlace(0));
    ExpectNear(top.gameObject().Position(), ColumnPlace(1));
    // RemoveItem does not move or detach the removed item. It stays a child of the stack at its
    // old place, now shared with the middle item, and the caller decides what becomes of it.
    ExpectNear(bottom.gameObject().Position(), ColumnPlace(0));
    EXPECT_EQ(bottom.gameObject().Parent(), &stack.gameObject());
    EXPECT_FALSE(bottom.data->received);
    EXPECT_EQ(removed, std::vector<StackItem*>{&bottom});
    // Counts by shared pointer and not by type, so the two other Gold records do not disturb the
    // result.
    EXPECT_EQ(std::count(stack.data->itemData.begin(), stack.data->itemData.end(), bottom.data), 0);
    EXPECT_EQ(stack.data->itemData.size(), 3u);

    // The start time is read from the entry after the removal, so progress goes on from the
    // original start. The target is now index 2 at y = 1.0 instead of index 3 at 1.25; at t = 0.2
    // the item would be at (2.4, 0.2, 0).
    const double start = stack.UpdateItems[0].startTime;
    Step();
    const float t = static_cast<float>((scene.GetTime().time - start) / 0.25);
    const glm::vec3 from{3.0f, 0.0f, 0.0f};
    ExpectNear(flying.gameObject().Position(), from + t * (ColumnPlace(2) - from));

    Step(15);
    ExpectNear(flying.gameObject().Position(), ColumnPlace(2));
}

// One saved flag and the number of stacked events it leads to for three items: 3 when the items
// were saved as not received, 0 when they had been counted before saving.
struct InitCase {
    bool received;       // as saved
    int expectedStacked; // OnStacked raised while rebuilding
    friend void PrintTo(const InitCase& c, std::ostream* out) {
        *out << (c.received ? "saved received" : "saved loose") << ", " << c.expectedStacked << " stacked";
    }
};

class StackControllerInitTest : public StackFixture, public ::testing::WithParamInterface<InitCase> {};

// Init places the items without flights. Local offsets are doubled by the scale: the anchor is at
// 0.5 * 2 = 1.0 up, the second item at 0.4 * 2 = 0.8 along the turned axis, and the third starts a
// new layer at 1.0 + 0.25 * 2 = 1.5.
TEST_P(StackControllerInitTest, RebuildsItemsAtTheirPlacesAtOnceWithTheSameRecords) {
    StackSetup setup;
    setup.position = {10.0f, 0.0f, 0.0f};
    setup.rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
    setup.scale = glm::vec3(2.0f);
    setup.groundSize = {2.0f, 1.0f};
    setup.space = {0.0f, 0.25f, 0.4f};
    StackController& stack = MakeStack(setup);
    auto record = std::make_shared<StackData>();
    for (const char* type : {"Gold", "Wood", "Gold"}) record->itemData.push_back(Record(type, GetParam().received));
    // A copy of the pointers, not of the records, so the later comparisons prove that the same
    // record objects are kept in the same order.
    const auto saved = record->itemData;

    stack.Init(record);

    // The stack adopts the given record object itself, so whoever else holds it sees the changes
    // the stack makes later.
    EXPECT_EQ(stack.data, record);
    EXPECT_EQ(stack.data->itemData, saved);
    ASSERT_EQ(stack.items.size(), 3u);
    EXPECT_TRUE(stack.UpdateItems.empty());
    EXPECT_EQ(stackedCount, GetParam().expectedStacked);
    // The stack's own position, rotation and scale apply: 90° about y turns local z into world x.
    const glm::vec3 places[] = {{10.0f, 1.0f, 0.0f}, {10.8f, 1.0f, 0.0f}, {10.0f, 1.5f, 0.0f}};
    for (int k = 0; k < 3; ++k) {
        StackItem* item = stack.items[k].Get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data, saved[k]);
        EXPECT_TRUE(item->data->received);
        EXPECT_FALSE(item->data->collectableFromGround);
        EXPECT_EQ(item->gameObject().Parent(), &stack.gameObject());
        ExpectNear(item->gameObject().Position(), places[k]);
        ExpectSameRotation(item->gameObject().Rotation(), setup.rotation);
    }
    // Thirty frames are twice the length of a flight, enough for a landing announced late to show
    // up.
    Step(30);
    EXPECT_TRUE(landed.empty()) << "Init must not announce landings";
}

INSTANTIATE_TEST_SUITE_P(SavedReceivedFlag, StackControllerInitTest,
                         ::testing::Values(InitCase{false, 3}, InitCase{true, 0}),
                         [](const auto& testCase) { return testCase.param.received ? "Received" : "NotYetReceived"; });

// An unknown type must cost one item and not the rebuild. Init takes the record out of the list,
// logs an error with the quoted type and goes on with the items after it.
TEST_F(StackControllerTest, InitDropsARecordWithoutTemplateAndNamesIt) {
    StackController& stack = MakeStack();
    auto record = std::make_shared<StackData>();
    for (const char* type : {"Gold", "Kraken", "Wood"}) record->itemData.push_back(Record(type));
    const auto gold = record->itemData[0];
    const auto wood = record->itemData[2];
    // The log level is shared state. It is put back right after Init, before an ASSERT can leave
    // the test with the changed level.
    const auto level = Log::Logger().level();
    Log::SetLevel(spdlog::level::err);
    Log::ClearRecent();

    stack.Init(record);
    Log::SetLevel(level);

    EXPECT_EQ(stack.data->itemData, (std::vector<std::shared_ptr<StackItemData>>{gold, wood}));
    ASSERT_EQ(stack.items.size(), 2u);
    // The Wood closes the gap: it was third in the record but now has index 1, so it stands at y =
    // 0.75 and not at 1.0.
    ExpectNear(stack.items[1]->gameObject().Position(), ColumnPlace(1));
    const auto lines = Log::Recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Log::Line& line) {
        return line.level == spdlog::level::err && line.text.find("\"Kraken\"") != std::string::npos;
    }));
    EXPECT_EQ(stack.GenerateItem(Record("Kraken")), nullptr);
}

// ClearForBattle lands nothing itself; the next update pass does. That pass still moves the item
// on by one frame, so it lands at t = 8/15, about 0.533, near (1.4, 0.27, 0).
TEST_F(StackControllerTest, ClearForBattleLandsAHalfWayItemWhereItIsNextFrame) {
    StackController& stack = MakeStack();
    StackItem& item = MakeItem("Gold", {3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(stack.AddItem(&item));
    const double start = scene.GetTime().time;
    Step(7);

    stack.ClearForBattle();
    EXPECT_TRUE(landed.empty());
    Step();

    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].Get(), &item);
    EXPECT_TRUE(stack.UpdateItems.empty());
    EXPECT_EQ(stack.items.size(), 1u);
    const float t = static_cast<float>((scene.GetTime().time - start) / 0.25);
    // Guards the test itself: with t near 1 the item would have landed anyway and the early
    // landing would prove nothing.
    ASSERT_LT(t, 0.6f);
    const glm::vec3 from{3.0f, 0.0f, 0.0f};
    ExpectNear(item.gameObject().Position(), from + t * (ColumnPlace(0) - from));

    // The item landed off its place and stays there until something orders the stack again;
    // ReOrder then sets it to its column place.
    stack.ReOrder();
    ExpectNear(item.gameObject().Position(), ColumnPlace(0));
}

TEST_F(StackControllerTest, ClearDestroysLandedItemsAndLetsFlyingOnesLandUnrecorded) {
    StackController& stack = MakeStack();
    // A Ref turns false once its object is destroyed, so it can still be tested after Clear, where
    // a plain reference would dangle.
    Ref<StackItem> gold = &AddLanded(stack, "Gold");
    StackItem& wood = MakeItem("Wood", {3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(stack.AddItem(&wood));
    Step(3);
    const glm::vec3 whereItWas = wood.gameObject().Position();
    // Empties the list after the set-up, so the single landing counted below is the wood's.
    landed.clear();

    // Clear empties the record and items at once, and the flying wood lands on the next step
    // without moving further, unlike after ClearForBattle. It then stands in items with no record
    // in data->itemData, so the two lists differ in length here.
    stack.Clear();
    EXPECT_TRUE(stack.data->itemData.empty());
    EXPECT_TRUE(stack.items.empty());
    Step();

    EXPECT_FALSE(gold) << "landed items are destroyed";
    ASSERT_EQ(stack.items.size(), 1u);
    EXPECT_EQ(stack.items[0].Get(), &wood);
    EXPECT_EQ(landed.size(), 1u);
    EXPECT_TRUE(stack.data->itemData.empty());
    EXPECT_TRUE(stack.UpdateItems.empty());
    ExpectNear(wood.gameObject().Position(), whereItWas);
    EXPECT_FALSE(stack.IsFull());
}

struct PopCase {
    bool shouldScale;
    float peak;  // highest local scale seen, the item's own being 0.5 under a stack scaled 2
    friend void PrintTo(const PopCase& c, std::ostream* out) { *out << (c.shouldScale ? "pops" : "no pop") << ", peak " << c.peak; }
};

class StackControllerPopTest : public StackFixture, public ::testing::WithParamInterface<PopCase> {};

TEST_P(StackControllerPopTest, LandingPopReturnsToTheItemsOwnScale) {
    StackSetup setup;
    // Under a parent scaled by 2, an item of world scale 1 needs a local scale of 0.5. A pop that
    // ended at local scale 1 would leave the item twice its size.
    setup.scale = glm::vec3(2.0f);
    StackController& stack = MakeStack(setup);
    stack.shouldScaleTheAddedItem = GetParam().shouldScale;
    StackItem& item = MakeItem("Gold");
    ASSERT_TRUE(stack.AddItem(&item));

    float peak = 0.0f;
    // Of the 40 frames 15 are flight, which leaves 25 for the pop to rise and return.
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        // Sampled from the landing on. In flight the item has no parent and its local scale is its
        // world scale, which would hide the pop's peak of 0.5 * 1.5 = 0.75.
        if (!landed.empty()) peak = std::max(peak, item.gameObject().LocalScale().x);
    }
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_NEAR(peak, GetParam().peak, 1e-4f);
    ExpectNear(item.gameObject().LocalScale(), glm::vec3(0.5f), 1e-5f);
    ExpectNear(item.gameObject().LossyScale(), glm::vec3(1.0f), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Pop, StackControllerPopTest,
                         ::testing::Values(PopCase{true, 0.75f}, PopCase{false, 0.5f}),
                         [](const auto& testCase) { return testCase.param.shouldScale ? "Pops" : "DoesNotPop"; });

// A landing listener that adds to the same stack grows UpdateItems while the pass still holds
// an entry: the entry must not point into freed memory.
TEST_F(StackControllerTest, AddingFromALandingListenerKeepsEveryFlightIntact) {
    StackController& stack = MakeStack();
    StackItem& first = MakeItem("Gold", {1.0f, 0.0f, 0.0f});
    StackItem& second = MakeItem("Gold", {2.0f, 0.0f, 0.0f});
    StackItem& third = MakeItem("Wood", {3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(stack.AddItem(&first));
    ASSERT_TRUE(stack.AddItem(&second));
    // The listener also runs for the second and the third item. The flag keeps it from adding the
    // third again.
    bool added = false;
    stack.Listen(stack.onAddItem, [&](StackItem*) {
        if (!added) added = stack.AddItem(&third);
    });

    // The first two items land in the same pass, and the third joins during it. It must neither be
    // lost nor land with them, and it needs 15 steps of its own.
    Step(15);
    ASSERT_TRUE(added);
    ASSERT_EQ(stack.items.size(), 2u);
    ASSERT_EQ(stack.UpdateItems.size(), 1u);
    EXPECT_EQ(stack.UpdateItems[0].item.Get(), &third);
    Step(15);

    ASSERT_EQ(stack.items.size(), 3u);
    const StackItem* order[] = {&first, &second, &third};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(stack.items[k].Get(), order[k]);
        ExpectNear(order[k]->gameObject().Position(), ColumnPlace(k));
    }
}

// Several items landing in one pass while others still fly, with landing listeners that add,
// take back or destroy: each item lands once per flight, in the order its flights began, and
// after every frame the stack lists each item once, landed or flying.
struct LandingPassCase {
    const char* name;
    std::vector<int> addsPerFrame;  // items added at each of the first frames
    // What the landing listener does: nothing, add up to six more items, take the first landed
    // item back and launch it again, or destroy the newest flight.
    enum Listener { None, AddsAnother, TakesBackTheFirstOnce, DestroysTheLastFlyingOnce } listener;
    friend void PrintTo(const LandingPassCase& c, std::ostream* out) {
        *out << c.name << ", " << c.addsPerFrame.size() << " frames of adds, listener " << static_cast<int>(c.listener);
    }
};

class StackControllerLandingPassTest : public StackFixture,
                                       public ::testing::WithParamInterface<LandingPassCase> {};

// Runs one schedule of adds with one listener and keeps a log of flights to compare with the
// stack. Held items are checked for duplicates after each frame, order, places and the number of
// landings at the end.
TEST_P(StackControllerLandingPassTest, EveryFlightLandsOnceInTheOrderItBegan) {
    const LandingPassCase& testCase = GetParam();
    StackSetup setup;
    // Well above the largest total, the 15 items of the staggered case, so no AddItem is refused
    // for lack of room.
    setup.itemLimit = 60;
    StackController& stack = MakeStack(setup);
    std::vector<StackItem*> flights;  // AddItem order, an item again for each flight
    std::vector<StackItem*> destroyed;
    int extra = 0;
    bool acted = false;
    auto add = [&](StackItem& item) {
        ASSERT_TRUE(stack.AddItem(&item));
        flights.push_back(&item);
    };
    stack.Listen(stack.onAddItem, [&](StackItem* item) {
        switch (testCase.listener) {
        case LandingPassCase::None: break;
        case LandingPassCase::AddsAnother:
            // Each extra item calls this listener again when it lands. Without the cap the chain
            // of adds would not end and items would still be flying after the last frame.
            if (extra < 6) {
                ++extra;
                add(MakeItem("Wood", {2.0f, 0.0f, 0.0f}));
            }
            break;
        case LandingPassCase::TakesBackTheFirstOnce:
            if (!acted && item == flights.front()) {
                acted = true;
                // The item is already in items when onAddItem is raised, so it can be taken from
                // inside the listener. As the first to land it is also the last landed item at
                // that moment.
                ASSERT_EQ(stack.TakeLastItem(), item);
                add(*item);
            }
            break;
        case LandingPassCase::DestroysTheLastFlyingOnce:
            if (!acted && !stack.UpdateItems.empty()) {
                StackItem* last = stack.UpdateItems.back().item.Get();
                // The back entry can be the item that is landing now or one already gone, so both
                // are ruled out before destroying. In the case below the victim belongs to the
                // later batch and has two more frames to fly.
                if (last && last != item) {
                    acted = true;
                    destroyed.push_back(last);
                    scene.Destroy(&last->gameObject());
                }
            }
            break;
        }
    });

    for (int frame = 0; frame < 80; ++frame) {
        if (frame < static_cast<int>(testCase.addsPerFrame.size())) {
            for (int k = 0; k < testCase.addsPerFrame[frame]; ++k) {
                add(MakeItem(k % 2 ? "Wood" : "Gold", {3.0f, 0.0f, static_cast<float>(k)}));
            }
        }
        Step();
        std::vector<const StackItem*> held;
        for (const Ref<StackItem>& ref : stack.items) held.push_back(ref.Get());
        for (const StackController::FlyingItem& entry : stack.UpdateItems) {
            EXPECT_FALSE(entry.hasLanded) << "a landed entry outlived its pass, frame " << frame;
            // A destroyed item may leave an entry with an empty reference; it is skipped, since
            // two such entries would look like a duplicate.
            if (const StackItem* item = entry.item.Get()) held.push_back(item);
        }
        std::vector<const StackItem*> sorted = held;
        // Sorting brings equal pointers together, so one look at neighbours finds an item that is
        // both landed and flying or listed twice.
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "an item is held twice after frame " << frame;
    }

    ASSERT_TRUE(stack.UpdateItems.empty());
    std::vector<const StackItem*> expected;
    // Builds the final order from the log, leaving out destroyed items and counting an item at its
    // last flight. With flights A B C D E F G A, where A was taken back, the stack must end as B C
    // D E F G A.
    for (size_t k = 0; k < flights.size(); ++k) {
        const StackItem* item = flights[k];
        if (std::find(destroyed.begin(), destroyed.end(), item) != destroyed.end()) continue;
        if (std::find(flights.begin() + static_cast<std::ptrdiff_t>(k) + 1, flights.end(), item) != flights.end()) continue;
        expected.push_back(item);
    }
    ASSERT_EQ(stack.items.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(stack.items[k].Get(), expected[k]) << "landed item " << k;
        if (expected[k]) ExpectNear(expected[k]->gameObject().Position(), ColumnPlace(static_cast<int>(k)));
    }
    // Landings are counted per flight, not per item: the item taken back lands twice, giving 8
    // landings for 7 items. The destroyed one has a flight in the log but no landing.
    size_t landings = 0;
    for (const Ref<StackItem>& ref : landed) landings += ref.Get() ? 1 : 0;
    EXPECT_EQ(landings, flights.size() - destroyed.size());
}

INSTANTIATE_TEST_SUITE_P(
    Landings, StackControllerLandingPassTest,
    ::testing::Values(LandingPassCase{"AllAtOnce", {8}, LandingPassCase::None},
                      LandingPassCase{"StaggeredWithOthersFlying", {3, 0, 2, 4, 0, 0, 1, 5}, LandingPassCase::None},
                      LandingPassCase{"ListenerAddsWhileOthersLand", {4, 0, 3}, LandingPassCase::AddsAnother},
                      LandingPassCase{"ListenerTakesOneBack", {5, 2}, LandingPassCase::TakesBackTheFirstOnce},
                      LandingPassCase{"ListenerDestroysOneInFlight", {6, 0, 3}, LandingPassCase::DestroysTheLastFlyingOnce}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StackControllerTest, FlyingItemDestroyedMidFlightIsDropped) {
    StackController& stack = MakeStack();
    StackItem& item = MakeItem("Gold", {3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(stack.AddItem(&item));
    Step(2);
    scene.Destroy(&item.gameObject());
    // Twenty steps go well past the 13 the flight had left, so a landing of the destroyed item
    // would have shown. The entry must go without reaching items or the listeners.
    Step(20);

    EXPECT_TRUE(stack.UpdateItems.empty());
    EXPECT_TRUE(stack.items.empty());
    EXPECT_TRUE(landed.empty());
}

// One anchor set-up and the number of errors it must give. At most one of the two flags is set in
// a case, and with neither the anchor stays the one MakeStack provides.
struct AnchorCase {
    const char* name;
    bool anchorIsOwnObject;
    bool anchorMissing;
    size_t errors;
    friend void PrintTo(const AnchorCase& c, std::ostream* out) { *out << c.name; }
};

class StackControllerValidateTest : public StackFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(StackControllerValidateTest, AnchorMustBeAChildOfTheStack) {
    StackSetup setup;
    setup.name = "Raft Stack";
    StackController& stack = MakeStack(setup);
    if (GetParam().anchorIsOwnObject) stack.stackPoint = &stack.gameObject();
    if (GetParam().anchorMissing) stack.stackPoint = nullptr;

    std::vector<std::string> errors;
    stack.OnValidate(errors);

    ASSERT_EQ(errors.size(), GetParam().errors);
    // The message must quote the stack's name, so that the faulty object can be found among many.
    // With no errors the loop has nothing to check.
    for (const std::string& error : errors) EXPECT_NE(error.find("\"Raft Stack\""), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Anchor, StackControllerValidateTest,
                         ::testing::Values(AnchorCase{"Child", false, false, 0}, AnchorCase{"OwnObject", true, false, 1},
                                           AnchorCase{"Missing", false, true, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace dw
