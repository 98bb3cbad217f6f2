/*
 * Plays one whole battle in the game, from docking at a raft through the fight and the looting to
 * the sinking, and checks the order in which the battle cues first appear in the log.
 */
#include "game/feedback/SoundManager.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dw {
namespace {

class BattleCuesTest : public test::BattleFixture {
protected:
    void SetUp() override {
        // Made before the test calls StartWithCrew, so the log is ready when the game starts.
        cueLog = std::make_shared<CueLog>();
        cueLog->KeepInMemory(true);
    }
    void TearDown() override { SoundManager::Reset(); }
};

TEST_F(BattleCuesTest, AWonBattleChargesPlaysItsMusicHitsWinsAndSinksTheRaftInThatOrder) {
    StartWithCrew({WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet}, {"haptic"});
    const size_t before = cueLog->Cues().size();
    int sinks = 0;
    Connection sinking = game->Events().enemyRaftSinking->Connect([&] { ++sinks; });

    PickAndDock(0);
    EnemyRaftController* raft = Raft();
    ASSERT_NE(raft, nullptr);
    ASSERT_TRUE(RunUntil([&] { return raft->data->crewData.empty(); }, 60.0));
    Teleport(raft->treasureStack->gameObject().Position());
    ASSERT_TRUE(RunUntil([&] { return raft->data->treasure.itemData.empty(); }, 30.0));
    Teleport(game->Layout().playerSpawn);
    ASSERT_TRUE(RunUntil([&] { return sinks == 1; }, 10.0));

    const std::vector<std::string> battleKeys = {"charge", "battle_music", "hit", "win", "enemy_ship_sink"};
    std::vector<std::string> firstSeen;
    for (size_t i = before; i < cueLog->Cues().size(); ++i) {
        const std::string& key = cueLog->Cues()[i].key;
        if (std::find(battleKeys.begin(), battleKeys.end(), key) == battleKeys.end()) continue;
        // Only first sightings count: hits can repeat, and the win logs battle_music once more for
        // its fade, which must not disturb the order.
        if (std::find(firstSeen.begin(), firstSeen.end(), key) == firstSeen.end()) firstSeen.push_back(key);
    }
    EXPECT_EQ(firstSeen, battleKeys);
    EXPECT_EQ(SoundManager::GetSound("battle_music"), nullptr) << "the won battle's music has faded out";
    EXPECT_NE(SoundManager::GetSound("sea_music"), nullptr);
    // The handler holds a reference to the local sinks, so it is cut off before that variable goes
    // away.
    sinking.Disconnect();
}

}  // namespace
}  // namespace dw
