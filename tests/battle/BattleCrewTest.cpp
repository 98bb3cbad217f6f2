#include "game/autoplay/AutoPlayer.h"
#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <optional>
#include <set>

namespace dw {
namespace {

class BattleCrewTest : public test::BattleFixture {};

// The autoplay demo fights through the joystick: it walks onto the battle trigger, presses the
// battle button and the weakest marker, fights, takes the treasure and walks home.
TEST_F(BattleCrewTest, AutoplayWinsTheWeakestRaftThroughTheJoystick) {
    StartWithCrew({WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet}, {},
                  AdsMode::Shown, [this] { Data().CreateData("BattleTrigger", 6); });
    for (int i = 0; i < 5; ++i) SetRaftCrew(i, std::vector<WeaponType>(i == 2 ? 1 : 6, WeaponType::SwordShieldHelmet));
    const int treasure = static_cast<int>(Chapter().enemyRaftData[2]->treasure.itemData.size());
    const int gold = Data().playerGoldAmount->Value() + static_cast<int>(Data().groundGoldStack->itemData.size());
    AutoPlayer brain(game->GetScene(), &game->Publishing(), game->Fighters());
    const bool won = RunUntil(
        [&] {
            brain.Steer();
            return Chapter().enemyDefeatStatuses[2] && !Director().IsBattleRunning();
        },
        240.0);
    ASSERT_TRUE(won) << "the demo is " << brain.Goal();
    const auto events = BattleEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("enemy_count"), 1) << "it picked the weakest raft";
    EXPECT_EQ(events[1].at("isWin"), true);
    EXPECT_EQ(Data().playerGoldAmount->Value(), gold + treasure) << "the floor coins and the whole treasure";
    EXPECT_TRUE(Player().IsOnRaft);
}

// After a battle the side toward the enemy closes only once everyone is back aboard; whoever
// dawdles at sea is carried home, so nobody is shut out.
TEST_F(BattleCrewTest, SideClosesOnlyWithEveryoneAboard) {
    StartWithCrew({WeaponType::SwordShieldHelmet});
    SetRaftCrew(0, {WeaponType::None});
    PickAndDock(0);
    EXPECT_FALSE(Director().boatLeftCollider->ActiveSelf()) << "open while the rafts lie side by side";
    BotCrewController& bot = *Bots().front();
    ASSERT_TRUE(RunUntil([&] { return Chapter().enemyDefeatStatuses[0]; }, 60.0));
    Teleport(Raft()->treasureStack->gameObject().Position());
    ASSERT_TRUE(RunUntil([&] { return Raft()->data->treasure.itemData.empty(); }, 30.0));
    Teleport(game->Layout().playerSpawn);
    ASSERT_TRUE(RunUntil([&] { return Raft() == nullptr || Raft()->IsSinking(); }, 10.0));
    // The member stands out on the water where the enemy raft was, and stays put.
    bot.StopAllSequences();
    bot.StopListen();
    bot.gameObject().GetComponent<Rigidbody>()->MovePosition(Director().enemyRaftParkPoint->Position());
    Seconds(GameManager::EndWait);
    EXPECT_FALSE(Director().boatLeftCollider->ActiveSelf()) << "not closed on a member still at sea";
    Seconds(GameManager::GateCloseTimeout);
    EXPECT_TRUE(Director().boatLeftCollider->ActiveSelf());
    const glm::vec3 home = Data().GetCrewSpawnPoint(bot.data->botSpawnID)->Position();
    EXPECT_LT(glm::length(bot.gameObject().Position() - home), 1.0f) << "carried home";
}

TEST_F(BattleCrewTest, HiredMemberTakesAPlaceNobodyElseCallsHome) {
    StartWithCrew({WeaponType::None, WeaponType::None, WeaponType::None});
    Fell(*Bots()[1]->gameObject().GetComponent<HealthController>());
    Frames(1);
    ASSERT_EQ(Data().crew->list.size(), 2u);
    Data().CreateCrewData();
    std::set<int> places;
    for (const auto& member : Data().crew->list) places.insert(member->botSpawnID);
    EXPECT_EQ(places, (std::set<int>{0, 1, 2}));
}

TEST_F(BattleCrewTest, GoldLeftOnABeatenRaftLiesOnTheFloorAtTheNextStart) {
    StartGame();
    Frames(1);
    Chapter().enemyDefeatStatuses[1] = true;
    Chapter().enemyRaftData[1]->crewData.clear();
    const size_t left = Chapter().enemyRaftData[1]->treasure.itemData.size();
    ASSERT_GT(left, 0u);
    const size_t floor = Data().groundGoldStack->itemData.size();
    Restart();
    EXPECT_TRUE(Chapter().enemyRaftData[1]->treasure.itemData.empty());
    EXPECT_EQ(Data().groundGoldStack->itemData.size(), floor + left);
    EXPECT_EQ(game->GroundStack()->items.size(), floor + left);
}

}  // namespace
}  // namespace dw
