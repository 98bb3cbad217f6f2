#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/StackController.h"
#include "game/stations/FactoryController.h"
#include "game/stations/UnlockPoint.h"
#include "platform/input/FloatingJoystick.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <filesystem>

namespace dw {
namespace {

// The first minutes of a new game played by a scripted hand on the joystick, through the real
// templates, physics and data, on the fixed-step clock.
class RaftSceneTest : public test::RaftGameFixture {
protected:
    FloatingJoystick& Stick() { return *game->GetScene().FindComponent<FloatingJoystick>(); }
    glm::vec3 PlayerAt() { return game->Player()->gameObject().Position(); }

    // Pushes the stick towards a point until the player stands there, or gives up.
    bool WalkTo(glm::vec3 point, double giveUpSeconds = 10) {
        for (double t = 0; t < giveUpSeconds; t += RaftGame::FrameTime) {
            glm::vec3 to = point - PlayerAt();
            to.y = 0;
            if (glm::length(to) < 0.2f) {
                Stick().SetDirection(glm::vec2(0.0f));
                Frames(20);  // come to rest
                return true;
            }
            to = glm::normalize(to);
            Stick().SetDirection({to.x, to.z});
            Frames(1);
        }
        Stick().SetDirection(glm::vec2(0.0f));
        return false;
    }
};

TEST_F(RaftSceneTest, FloorCoinsThenTheFishPointThenAFactoryThatFillsTheBag) {
    StartGame();
    Frames(3);  // the first physics step reports the deck's trigger
    OwnerController& player = *game->Player();
    EXPECT_TRUE(player.IsOnRaft) << "the player starts on the deck";
    EXPECT_EQ(game->GroundStack()->items.size(), 10u);

    // Standing on the floor gold, the pile flows into the counter.
    ASSERT_TRUE(WalkTo(game->GroundStack()->gameObject().Position()));
    Seconds(2);
    EXPECT_TRUE(game->GroundStack()->items.empty());
    EXPECT_EQ(Data().playerGoldAmount->Value(), 10);

    // Ten coins offer the fish factory's point; standing on it pays it off coin by coin.
    ASSERT_EQ(Data().unlockPoint->list.size(), 1u);
    auto* point = game->GetScene().FindComponent<UnlockPoint>();
    ASSERT_NE(point, nullptr);
    const int price = point->data->unlockGoldAmount;
    ASSERT_TRUE(WalkTo(point->gameObject().Position()));
    Seconds(4);
    EXPECT_EQ(Data().playerGoldAmount->Value(), 10 - price);
    EXPECT_TRUE(Data().unlockPoint->list.empty() || Data().unlockPoint->list[0]->unlockItemKey != "FishFactory");
    ASSERT_EQ(Data().factory->list.size(), 1u);
    auto* factory = game->GetScene().FindComponent<FactoryController>();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->gameObject().Parent()->name, "Slot" + std::to_string(Data().factory->list[0]->slotID));

    // The factory makes fish; standing at its door hands them over until the bag is full.
    // The shed went up where the player stood paying: they stand at its door, not behind it.
    const glm::vec3 door = factory->botTargetPosition->gameObject().Position();
    EXPECT_LT(glm::length(glm::vec2(PlayerAt().x - door.x, PlayerAt().z - door.z)), 0.5f)
        << "the player is at (" << PlayerAt().x << "," << PlayerAt().z << ")";
    ASSERT_TRUE(WalkTo(door));
    Seconds(30);
    StackController& bag = *player.crewController->bagStack;
    EXPECT_TRUE(bag.IsFull());
    for (const auto& record : bag.data->itemData) EXPECT_EQ(record->type, "Fish");
    EXPECT_EQ(Data().playerLevel->Value(), 2) << "the first carried fish offered the store";
}

TEST_F(RaftSceneTest, PlayerIsAFighterWhoseHealthIsTheSharedPlayerHealth) {
    StartGame();
    Frames(1);
    OwnerController& player = *game->Player();
    ASSERT_TRUE(player.crewController->weaponController);
    ASSERT_TRUE(player.attackController);
    EXPECT_GT(player.baseHealth.Value(), 0);
    EXPECT_EQ(player.health.Value(), player.baseHealth.Value());
    EXPECT_EQ(game->Events().playerHealth->Value(), player.health.Value()) << "one variable, not two copies";
}

TEST_F(RaftSceneTest, RailsKeepThePlayerOnTheDeck) {
    StartGame();
    Frames(1);
    Stick().SetDirection({1.0f, 0.0f});
    Seconds(5);
    EXPECT_LT(PlayerAt().x, game->Layout().deckSize.x / 2);
    EXPECT_TRUE(game->Player()->IsOnRaft);
}

// The stick held towards each edge and each corner of the deck: the rails stop the player on it.
TEST_F(RaftSceneTest, RailsHoldAtEveryEdgeOfTheDeck) {
    const struct {
        const char* name;
        glm::vec2 push;
    } cases[] = {
        {"north", {0.0f, 1.0f}},      {"south", {0.0f, -1.0f}},       {"east", {1.0f, 0.0f}},
        {"west", {-1.0f, 0.0f}},      {"northeast", {0.7f, 0.7f}},    {"northwest", {-0.7f, 0.7f}},
        {"southeast", {0.7f, -0.7f}}, {"southwest", {-0.7f, -0.7f}},
    };
    for (const auto& edge : cases) {
        SCOPED_TRACE(edge.name);
        for (const auto& file : std::filesystem::directory_iterator(save.Path())) std::filesystem::remove_all(file);
        StartGame();
        Frames(1);
        Stick().SetDirection(edge.push);
        Seconds(8);
        const glm::vec3 half = game->Layout().deckSize / 2.0f;
        EXPECT_LE(std::abs(PlayerAt().x), half.x);
        EXPECT_LE(std::abs(PlayerAt().z), half.z);
        EXPECT_TRUE(game->Player()->IsOnRaft);
        game.reset();
    }
}

}  // namespace
}  // namespace dw
