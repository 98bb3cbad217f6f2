/*
 * Plays whole raft battles through the shared battle fixture and checks what they leave behind:
 * saved raft crews, defeat flags, gold, crew state and the logged battle events. A test starts a
 * game with a crew, optionally replaces a raft's crew, docks that raft, then lets the fight run or
 * fells chosen fighters to force an outcome. The raft's crew has to be set before docking. Several
 * tests then restart the game to see what was saved, and read everything afresh through the
 * fixture's accessors afterwards.
 */
#include "game/player/CrewController.h"
#include "platform/physics/Collider.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <ostream>
#include <string>

namespace dw {
namespace {

class BattleSequenceTest : public test::BattleFixture {};

TEST_F(BattleSequenceTest, WonBattleSinksTheRaftOnceTheTreasureIsTakenAndThePlayerIsHome) {
    StartWithCrew({WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet});
    SetRaftCrew(0, {WeaponType::None});
    // Counted before the fight, because collecting the treasure empties this list.
    const int treasure = static_cast<int>(Chapter().enemyRaftData[0]->treasure.itemData.size());
    const int goldBefore = Data().playerGoldAmount->Value();
    int sinks = 0;
    // Counts rather than sets a flag, so a sinking that comes too early or is repeated is told
    // apart from a single one.
    Connection sinking = game->Events().enemyRaftSinking->Connect([&] { ++sinks; });

    PickAndDock(0);
    EnemyRaftController* raft = Raft();
    ASSERT_NE(raft, nullptr);
    EXPECT_FALSE(raft->treasureCollider->Enabled()) << "the treasure stays shut while an enemy lives";
    ASSERT_TRUE(RunUntil([&] { return raft->data->crewData.empty(); }, 60.0)) << "the crew never beat the raft";
    EXPECT_TRUE(raft->treasureCollider->Enabled());
    EXPECT_TRUE(Chapter().enemyDefeatStatuses[0]);

    Seconds(3.0);
    EXPECT_EQ(sinks, 0) << "the raft waits for its treasure to be taken";
    // Standing on the pile starts a collection that takes time, so the test waits for the saved
    // list to run empty.
    Teleport(raft->treasureStack->gameObject().Position());
    ASSERT_TRUE(RunUntil([&] { return raft->data->treasure.itemData.empty(); }, 30.0));
    // The raft is beaten and emptied but the player is still aboard it, which leaves the player's
    // return as the only condition unmet.
    Seconds(1.0);
    EXPECT_EQ(sinks, 0) << "the raft waits for the player to be home";
    Teleport(game->Layout().playerSpawn);
    ASSERT_TRUE(RunUntil([&] { return sinks == 1; }, 10.0));
    // The sinking event comes before the battle is over. From here on the raft pointer may be
    // stale, so the test asks Raft() again.
    ASSERT_TRUE(RunUntil([&] { return !Director().IsBattleRunning(); }, 30.0));
    EXPECT_EQ(Raft(), nullptr) << "the sunk raft is gone";
    EXPECT_EQ(Data().playerGoldAmount->Value(), goldBefore + treasure);
    EXPECT_FALSE(game->Events().isBattleMode->Value());
    Seconds(2.0);
    for (BotCrewController* bot : Bots()) EXPECT_TRUE(bot->IsFarming());

    const auto events = BattleEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("event"), "battle_start");
    EXPECT_EQ(events[0].at("chapter_id"), 1);
    EXPECT_EQ(events[0].at("enemy_count"), 1);
    EXPECT_EQ(events[0].at("crew_count"), 2);
    EXPECT_EQ(events[1].at("event"), "battle_end");
    EXPECT_EQ(events[1].at("isWin"), true);
    // The handler writes to the local sinks, so it has to be disconnected before that variable
    // goes out of scope.
    sinking.Disconnect();
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

class LostBattleTest : public test::BattleFixture {
protected:
    static constexpr float HomeRadius = 1.5f;  // m from its crew place a member counts as home
    // Takes any component of a fighter, so it serves player, bots and enemies alike. The object
    // must carry a HealthController, as the result is dereferenced unchecked.
    HealthController& HealthOf(Component& fighter) { return *fighter.gameObject().GetComponent<HealthController>(); }
    // Measured on the ground plane: a bot 0.6 m off in x and 0.8 m off in z is 1.0 m from home,
    // whatever the height difference.
    static float DistanceHome(const BotCrewController& bot, const DataManager& data) {
        glm::vec3 way = data.GetCrewSpawnPoint(bot.data->botSpawnID)->Position() - bot.gameObject().Position();
        way.y = 0.0f;
        return glm::length(way);
    }
};

TEST_F(LostBattleTest, RaftSailsAwayWithItsSurvivorsAndTheCrewGoesBackToFarming) {
    StartWithCrew({WeaponType::None, WeaponType::None});
    SetRaftCrew(4, {WeaponType::Sword, WeaponType::Sword, WeaponType::None});
    PickAndDock(4);
    EnemyRaftController* raft = Raft();
    ASSERT_NE(raft, nullptr);
    // A copy, taken while the raft lies still, to measure its departure against.
    const glm::vec3 docked = raft->gameObject().Position();

    Fell(HealthOf(*raft->Crew().front()));
    EXPECT_EQ(Chapter().enemyRaftData[4]->crewData.size(), 2u) << "a dead enemy leaves the saved raft at once";
    Frames(1);
    // Both bots are still alive, so the player's death alone is enough to lose the battle.
    Fell(HealthOf(Player()));
    Frames(1);

    auto events = BattleEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].at("event"), "battle_end");
    EXPECT_EQ(events[1].at("isWin"), false);
    EXPECT_FALSE(Chapter().enemyDefeatStatuses[4]);

    Seconds(4.0);
    // The raft must still exist here, since its position is read through the pointer on the next
    // line.
    ASSERT_NE(Raft(), nullptr);
    EXPECT_GT(glm::length(raft->gameObject().Position() - docked), 1.0f) << "the raft sails back where it came from";
    ASSERT_TRUE(RunUntil([&] { return Raft() == nullptr; }, 5.0)) << "the raft is gone once it is out at sea";
    for (BotCrewController* bot : Bots()) {
        // A walker coasts a little past the point where it lets go of the stick.
        EXPECT_LT(DistanceHome(*bot, Data()), HomeRadius) << bot->gameObject().name;
        EXPECT_TRUE(bot->IsFarming()) << bot->gameObject().name;
    }
    EXPECT_FALSE(game->Events().isBattleMode->Value());
    EXPECT_FALSE(Director().isTargetSelected);
    // Long enough for a second end event, sent late by the departing raft or the returning crew,
    // to show up in the count.
    Seconds(10.0);
    EXPECT_EQ(BattleEvents().size(), 2u) << "one loss, one \"battle_end\"";

    // The next run fights the two survivors only.
    Restart();
    // Checks the saved list first, then, after docking, the fighters actually built from it.
    ASSERT_EQ(Chapter().enemyRaftData[4]->crewData.size(), 2u);
    PickAndDock(4);
    EXPECT_EQ(Raft()->Crew().size(), 2u);
}

TEST_F(LostBattleTest, PlayerFallingAsTheLastEnemyFallsIsALossThoughTheRaftIsBeaten) {
    StartWithCrew({WeaponType::None});
    SetRaftCrew(0, {WeaponType::None});
    const int treasure = static_cast<int>(Chapter().enemyRaftData[0]->treasure.itemData.size());
    // Held and floor gold are added up because the treasure may land in either place. The player
    // never touches the pile in this test, yet the sum must grow by all of it.
    const int floorAndHeld = static_cast<int>(Data().groundGoldStack->itemData.size()) + Data().playerGoldAmount->Value();
    PickAndDock(0);
    ASSERT_EQ(Raft()->Crew().size(), 1u);
    // No frame is stepped between the two deaths, so the next one finds both sides beaten and has
    // to choose the loss.
    Fell(HealthOf(*Raft()->Crew().front()));
    Fell(HealthOf(Player()));
    Frames(1);
    const auto events = BattleEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].at("isWin"), false);
    EXPECT_TRUE(Chapter().enemyDefeatStatuses[0]) << "the map has recorded the beaten raft all the same";
    // The raft sails off, but its gold stays aboard the player's raft.
    ASSERT_TRUE(RunUntil([&] { return Raft() == nullptr; }, 10.0));
    EXPECT_EQ(static_cast<int>(Data().groundGoldStack->itemData.size()) + Data().playerGoldAmount->Value(),
              floorAndHeld + treasure);
}

TEST_F(LostBattleTest, LastBotFallingWhileThePlayerIsHomeLosesAtOnce) {
    StartWithCrew({WeaponType::None});
    PickAndDock(0);
    // This is what separates this test from the next one: with the player at home nobody is left
    // fighting on the enemy deck, so one frame after the last bot falls the battle is lost.
    ASSERT_TRUE(Player().IsOnRaft);
    Fell(HealthOf(*Bots().front()));
    Frames(1);
    const auto events = BattleEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].at("isWin"), false);
}

TEST_F(LostBattleTest, LastBotFallingWhileThePlayerIsAboardTheEnemyFightsOn) {
    StartWithCrew({WeaponType::None});
    PickAndDock(0);
    // Lands 5 m from the raft's origin (3 across, 4 along). The two frames give IsOnRaft time to
    // change, and the assert confirms it before the bot is felled.
    Teleport(Raft()->gameObject().Position() + glm::vec3(3.0f, 0.0f, 4.0f));
    Frames(2);
    ASSERT_FALSE(Player().IsOnRaft);
    Fell(HealthOf(*Bots().front()));
    Frames(5);
    // The single event is the battle's start.
    EXPECT_EQ(BattleEvents().size(), 1u) << "no end while the player fights on the enemy deck";
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

class BattleSaveTest : public test::BattleFixture {
protected:
    HealthController& HealthOf(Component& fighter) { return *fighter.gameObject().GetComponent<HealthController>(); }
};

TEST_F(BattleSaveTest, SavingMidFightKeepsTheDeadDeadAndStartsAgainAtHome) {
    StartWithCrew({WeaponType::None, WeaponType::None}, {}, AdsMode::Shown,
                  [this] { Data().CreateData("FishFactory", 2); });
    SetRaftCrew(2, {WeaponType::Sword, WeaponType::None});
    PickAndDock(2);
    Fell(HealthOf(*Raft()->Crew().front()));
    Frames(1);
    game->Pause(true);  // the application goes to the background mid-fight, then is closed

    Restart();
    EXPECT_EQ(Chapter().enemyRaftData[2]->crewData.size(), 1u) << "the fallen enemy stays dead";
    EXPECT_FALSE(Chapter().enemyDefeatStatuses[2]);
    EXPECT_EQ(Raft(), nullptr);
    EXPECT_FALSE(game->Events().isBattleMode->Value());
    ASSERT_EQ(Bots().size(), 2u);
    for (BotCrewController* bot : Bots()) EXPECT_TRUE(bot->IsFarming());
    EXPECT_TRUE(Player().IsOnRaft);
    // Looked up only after Restart, so it refers to the reloaded game's data.
    const auto& factory = Data().factory->list.at(0);
    const size_t made = factory->stack.itemData.size();
    Seconds(5.0);
    EXPECT_GT(factory->stack.itemData.size(), made) << "no station is left paused by the battle that was cut short";
    // No battle was started after the restart, so both events belong to the one that was
    // interrupted.
    const auto events = BattleEvents();
    ASSERT_EQ(events.size(), 2u) << "a battle cut short by the end of the game ends as a loss, once";
    EXPECT_EQ(events[1].at("event"), "battle_end");
    EXPECT_EQ(events[1].at("isWin"), false);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

struct TreasureCut {
    int framesOnThePile;  // frames the player stands on the pile before the game ends
    bool lastOfChapter;   // the beaten raft completes its chapter, which deals the next one at once
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TreasureCut. A failing case then reads like "7 frames, last raft of its chapter".
void PrintTo(const TreasureCut& c, std::ostream* out) {
    *out << c.framesOnThePile << " frames" << (c.lastOfChapter ? ", last raft of its chapter" : "");
}

class TreasureSaveTest : public test::BattleFixture, public ::testing::WithParamInterface<TreasureCut> {
protected:
    int FloorCoins() { return static_cast<int>(Data().groundGoldStack->itemData.size()); }
};

// Whatever frame of the treasure's collection the game ends in, what the player holds and what
// lies on the floor after a restart is the gold there was before, plus the whole treasure.
TEST_P(TreasureSaveTest, TreasureCutShortIsCountedOnce) {
    const TreasureCut& c = GetParam();
    StartWithCrew({WeaponType::None});
    // Rafts 0 to 3 are marked as beaten directly, without being fought, so that felling raft 4's
    // crew completes the chapter.
    const int raft = c.lastOfChapter ? 4 : 0;
    if (c.lastOfChapter) {
        for (int i = 0; i < 4; ++i) Chapter().enemyDefeatStatuses[static_cast<size_t>(i)] = true;
    }
    SetRaftCrew(raft, {WeaponType::None});
    const int treasure = static_cast<int>(Chapter().enemyRaftData[static_cast<size_t>(raft)]->treasure.itemData.size());
    const int before = Data().playerGoldAmount->Value() + FloorCoins();
    PickAndDock(raft);
    Fell(*Raft()->Crew().front()->healthController);
    Teleport(Raft()->treasureStack->gameObject().Position());
    // With 0 the game ends right after the player is put on the pile, before any collecting frame.
    Frames(c.framesOnThePile);

    Restart();
    if (c.lastOfChapter) {
        // Chapter() now returns the newly dealt chapter, whose raft entries say nothing about the
        // beaten one, so only its number is checked.
        EXPECT_EQ(Chapter().chapterNumber, 2);
    } else {
        EXPECT_TRUE(Chapter().enemyDefeatStatuses[0]);
        EXPECT_TRUE(Chapter().enemyRaftData[0]->treasure.itemData.empty()) << "the beaten raft keeps no gold";
    }
    // With 15 coins before and a treasure of 20 the sum must be 35, however it is split. Losing
    // the uncollected part would give less, and paying it out twice more.
    EXPECT_EQ(Data().playerGoldAmount->Value() + FloorCoins(), before + treasure);
}

INSTANTIATE_TEST_SUITE_P(Frames, TreasureSaveTest,
                         ::testing::Values(TreasureCut{0, false}, TreasureCut{1, false}, TreasureCut{7, false},
                                           TreasureCut{20, false}, TreasureCut{45, false}, TreasureCut{7, true},
                                           TreasureCut{45, true}),
                         [](const auto& testCase) {
                             // Test names must be unique and free of spaces and punctuation. 7 and
                             // 45 frames each occur twice, so the suffix keeps them apart, as in
                             // "After7FramesOfTheChaptersLastRaft".
                             return "After" + std::to_string(testCase.param.framesOnThePile) + "Frames" +
                                    (testCase.param.lastOfChapter ? "OfTheChaptersLastRaft" : "");
                         });

}  // namespace
}  // namespace dw
