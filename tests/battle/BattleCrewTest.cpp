#include "game/autoplay/AutoPlayer.h"
#include "game/battle/AttackController.h"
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

namespace dw {
namespace {

class EnemyChoiceTest : public test::BattleFixture {
protected:
    // Holds a bot still at a place `offset` from the enemy.
    void Park(BotCrewController& bot, const EnemyCrewController& enemy, glm::vec3 offset) {
        bot.StopAllSequences();
        bot.StopListen();
        bot.attackController->StopProgress();
        bot.gameObject().GetComponent<Rigidbody>()->MovePosition(enemy.gameObject().Position() + offset);
    }
    static glm::vec3 Flat(glm::vec3 v) { return glm::normalize(glm::vec3(v.x, 0.0f, v.z)); }
};

TEST_F(EnemyChoiceTest, EnemyChasesTheNearestLivingBotWithinReachThenThePlayerOnceNoneIsLeft) {
    StartWithCrew({WeaponType::None, WeaponType::None, WeaponType::None});
    SetRaftCrew(0, {WeaponType::None});
    PickAndDock(0);
    EnemyCrewController& enemy = *Raft()->Crew().front();
    Frames(1);
    enemy.gameObject().GetComponent<Rigidbody>()->MovePosition(enemy.SpawnPoint()->Position());
    std::vector<BotCrewController*> bots = Bots();
    // A fallen bot nearest, a living one at 8 m along +x, another at 12 m along -z.
    Park(*bots[0], enemy, {0.0f, 0.0f, 4.0f});
    bots[0]->crew->IsDeath = true;
    Park(*bots[1], enemy, {8.0f, 0.0f, 0.0f});
    Park(*bots[2], enemy, {0.0f, 0.0f, -12.0f});
    Teleport(enemy.gameObject().Position() + glm::vec3(3.0f, 0.0f, 3.0f));
    Seconds(EnemyCrewController::BattleStartWait + 2 * EnemyCrewController::ChooseInterval);
    ASSERT_TRUE(enemy.IsOnRaft());
    EXPECT_GT(glm::dot(enemy.Direction(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.9f) << "toward the living bot at 8 m";

    // Only the bot beyond reach is left alive: off its deck the enemy walks home, then waits
    // there, whatever the player does.
    Fell(*bots[1]->gameObject().GetComponent<HealthController>());
    Seconds(5.0);
    EXPECT_TRUE(enemy.IsOnRaft());
    EXPECT_EQ(enemy.Direction(), glm::vec3(0.0f)) << "no bot within reach: it stays where it is";

    // Every bot gone: the player, wherever it stands.
    Fell(*bots[2]->gameObject().GetComponent<HealthController>());
    bots[0]->crew->IsDeath = false;
    Fell(*bots[0]->gameObject().GetComponent<HealthController>());
    ASSERT_TRUE(Data().crew->list.empty());
    ASSERT_TRUE(RunUntil([&] { return enemy.Direction() != glm::vec3(0.0f); }, 1.5)) << "it sets off again";
    ASSERT_EQ(BattleEvents().size(), 1u) << "the player fights on from the enemy deck";
    const glm::vec3 toPlayer = Flat(Player().gameObject().Position() - enemy.gameObject().Position());
    EXPECT_GT(glm::dot(enemy.Direction(), toPlayer), 0.9f) << "toward the player";
}

}  // namespace
}  // namespace dw
