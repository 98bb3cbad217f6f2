/*
 * Checks the player character as a whole: death and respawn, steering, gold, the first press, the
 * saved bag and standing on the raft. Each test builds a player through the fixture, feeds it
 * input or items, and steps the scene to an exact moment to see what has changed by then and what
 * has not. Saved data is shared with the running player rather than compared at the end, so
 * records meant to be loaded must be in place before MakePlayer.
 */
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "platform/render/Animator.h"
#include "tests/support/PlayerFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace dw {
namespace {

using test::PlayerFixture;

class OwnerTest : public PlayerFixture {};

TEST_F(OwnerTest, DeadCharacterIgnoresTheStickAndRespawnsAfterTheDelay) {
    OwnerController& owner = MakePlayer({2.0f, 0.0f, 1.0f});
    GameObject& player = owner.gameObject();
    int respawns = 0;
    owner.Listen(owner.OnRespawn, [&] { ++respawns; });
    joystick->SetDirection({1.0f, 0.0f});
    RunSeconds(0.5);
    // The player must have left its spawn at x = 2, or being back there later would prove nothing.
    ASSERT_GT(player.Position().x, 3.0f);

    // Health and the dead flag are set by hand because the test calls OnDeath directly. The
    // respawn has to undo both.
    owner.health = IntReference(0);
    player.GetComponent<Animator>()->SetBool("dead", true);
    owner.OnDeath();
    EXPECT_TRUE(owner.crewController->IsDeath);
    // Checked without a step: OnDeath itself clears the direction, so the body gets no further
    // push from the old stick position.
    EXPECT_EQ(owner.Direction(), glm::vec3(0.0f));
    joystick->SetDirection({0.0f, 1.0f});
    RunSeconds(2.9);
    EXPECT_EQ(owner.Direction(), glm::vec3(0.0f)) << "the stick is ignored while dead";
    EXPECT_EQ(respawns, 0) << "not yet at 2.9 s";

    RunSeconds(0.1);
    EXPECT_EQ(respawns, 1) << "done at 3.0 s";
    EXPECT_FALSE(owner.crewController->IsDeath);
    EXPECT_EQ(owner.health.Value(), 100);
    EXPECT_FALSE(player.GetComponent<Animator>()->GetBool("dead"));
    EXPECT_NEAR(player.Position().x, 2.0f, 0.15f) << "back at the spawn point";
    EXPECT_NEAR(player.Position().z, 1.0f, 0.15f);
    // The stick has been held at (0, 1) since the death, so one step is enough for the direction
    // to become +z without new input.
    Step();
    EXPECT_EQ(owner.Direction(), glm::vec3(0.0f, 0.0f, 1.0f)) << "listening again";
}

// Deaths at 0 s and 1 s give respawns at 3 s and 4 s. The second death neither cancels nor delays
// the first timer, so the count is 1 after three seconds and 2 after four.
TEST_F(OwnerTest, ASecondDeathBeforeTheRespawnSchedulesASecondRespawn) {
    OwnerController& owner = MakePlayer();
    int respawns = 0;
    owner.Listen(owner.OnRespawn, [&] { ++respawns; });
    owner.OnDeath();
    RunSeconds(1.0);
    owner.OnDeath();
    RunSeconds(2.0);
    EXPECT_EQ(respawns, 1);
    RunSeconds(1.0);
    EXPECT_EQ(respawns, 2);
}

TEST_F(OwnerTest, StickAndKeysSteerTogetherUpToFullTilt) {
    OwnerController& owner = MakePlayer();
    joystick->SetDirection({0.0f, 1.0f});
    scene.Input().moveKeys = {1.0f, 0.0f};
    // Stick and keys add up to (1, 0, 1), of length 1.41, which is cut back to length 1. Both
    // parts stay equal, about 0.71 each, so the diagonal is no faster than a straight walk.
    Step();
    const glm::vec3 direction = owner.Direction();
    EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    EXPECT_NEAR(direction.x, direction.z, 1e-5f);
    EXPECT_EQ(direction.y, 0.0f);
}

TEST_F(OwnerTest, TakeGoldMakesACoinOnlyWhenThereIsGold) {
    struct Row {
        int gold;
        bool coin;
        int goldAfter;
    };
    OwnerController& owner = MakePlayer();
    for (const Row row : {Row{0, false, 0}, Row{1, true, 0}}) {
        SCOPED_TRACE(row.gold);
        // The same player serves both rows, so the counter is set afresh each time. With 0 it must
        // stay at 0 and not go negative.
        owner.gold->SetValue(row.gold);
        StackItem* item = owner.TakeGold();
        EXPECT_EQ(item != nullptr, row.coin);
        EXPECT_EQ(owner.gold->Value(), row.goldAfter);
        if (!item) continue;
        EXPECT_EQ(item->data->type, "Gold");
        EXPECT_FALSE(item->data->received);
        EXPECT_FALSE(item->data->collectableFromGround);
        EXPECT_EQ(item->gameObject().Parent(), &owner.gameObject());
    }
}

TEST_F(OwnerTest, CoinsSentInOneFrameCountOnlyWhenBothHaveLanded) {
    OwnerController& owner = MakePlayer();
    // Compares the pointers, not the amounts: a change to the counter is then a change to the
    // saved data, with no copying step.
    ASSERT_EQ(owner.gold.get(), data->playerGoldAmount.get()) << "the counter is the saved one";
    StackItem& first = MakeLoose("Gold", {4.0f, 0.0f, 0.0f}, false);
    StackItem& second = MakeLoose("Gold", {-4.0f, 0.0f, 0.0f}, false);
    owner.AddGold(&first);
    owner.AddGold(&second);
    // Frame 17 is just short of landing and frame 18 is 0.3 s. Gold is counted on arrival, so both
    // coins are added in that one frame.
    Step(17);  // 0.283 s of a 0.3 s flight
    EXPECT_EQ(owner.gold->Value(), 0);
    Step();
    EXPECT_EQ(owner.gold->Value(), 2);
    // A landed coin lives on only as part of the counter. Left in the stack or its saved data, it
    // would exist twice.
    EXPECT_TRUE(owner.goldStack->data->itemData.empty());
    EXPECT_TRUE(owner.goldStack->items.empty());
    Step();
    EXPECT_EQ(scene.FindComponents<StackItem>().size(), 0u) << "landed coins are destroyed";
}

TEST_F(OwnerTest, OnlyTheFirstPressOfARunRaisesTheEvent) {
    MakePlayer();
    int raised = 0;
    auto connection = firstClick->Connect([&] { ++raised; });
    // Each press and each release gets its own step, so the scene sees three separate presses and
    // not one long one.
    for (int press = 0; press < 3; ++press) {
        scene.Input().pointerDown = true;
        Step();
        scene.Input().pointerDown = false;
        Step();
    }
    EXPECT_EQ(raised, 1);
}

TEST_F(OwnerTest, CarriedItemsLiveInTheSavedCrewRecord) {
    auto saved = std::make_shared<StackItemData>();
    saved->type = "Wood";
    saved->received = true;
    // Has to be in the saved data before the player is made, because the bag is filled from these
    // records at that point.
    data->playerCrewData->bagStackData.itemData.push_back(saved);
    OwnerController& owner = MakePlayer();
    ASSERT_EQ(Bag(owner).items.size(), 1u) << "the saved load reappears on the back";
    EXPECT_EQ(data->playerCrewData->view.Get(), owner.crewController.Get());

    // Carried items are appended to the same saved list, so the fish comes second, behind the wood
    // that was loaded.
    Carry(owner, "Fish");
    ASSERT_EQ(data->playerCrewData->bagStackData.itemData.size(), 2u) << "a save writes what is carried now";
    EXPECT_EQ(data->playerCrewData->bagStackData.itemData[1]->type, "Fish");
}

TEST_F(OwnerTest, IsOnRaftFollowsTheDeckTrigger) {
    GameObject& deck = scene.CreateObject("Deck");
    deck.tag = "RaftSpace";
    auto& area = deck.AddComponent<Collider>();
    area.shape = Collider::Shape::Box;
    // Centred on the origin, the box reaches 7 to either side in x, so the player starts inside it
    // at x = 5.
    area.size = {14.0f, 18.0f};
    area.isTrigger = true;
    OwnerController& owner = MakePlayer({5.0f, 0.0f, 0.0f});
    // The flag follows the trigger, which needs a step to notice the player already standing in
    // it.
    Step();
    EXPECT_TRUE(owner.IsOnRaft);

    joystick->SetDirection({1.0f, 0.0f});
    RunSeconds(1.0);  // about 6 m: past the edge at x = 7
    EXPECT_FALSE(owner.IsOnRaft);
    // Walking back for the same time brings the player to about where it began, so entering again
    // must set the flag again.
    joystick->SetDirection({-1.0f, 0.0f});
    RunSeconds(1.0);
    EXPECT_TRUE(owner.IsOnRaft);
}

}  // namespace
}  // namespace dw
