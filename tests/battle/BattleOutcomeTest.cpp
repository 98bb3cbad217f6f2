/*
 * Follows battles to their end and checks what is left behind: the recorded outcome with its
 * banner text, the camera shot and the health bars. Each test sets the raft's crew first and docks
 * second, because docking is what brings the fighters into the scene. A battle is then ended by
 * felling fighters directly or, for a win, by letting the crews fight it out. The tests run frames
 * until the director or the raft shows that the end has been handled, and only then read the
 * results.
 */
#include "game/battle/BattleFraming.h"
#include "game/battle/HealthBarController.h"
#include "game/start/BattleOutcome.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace dw {
namespace {

class BattleOutcomeTest : public test::BattleFixture {
protected:
    // Takes any component of a fighter and looks on the same object. The result is dereferenced
    // unchecked, so the fighter has to carry a HealthController.
    HealthController& HealthOf(Component& fighter) { return *fighter.gameObject().GetComponent<HealthController>(); }
};

// The end-of-battle banner says what happened: won, with the treasure; lost, with who was lost.
TEST_F(BattleOutcomeTest, BannerTellsTheTreasureWonOrWhoWasLost) {
    enum class Ending { CrewWins, CrewFalls, PlayerFalls };
    struct Case {
        const char* name;
        std::vector<WeaponType> bots;
        Ending ending;
        bool won;
        int crewLost;
        // Counts by WeaponType: the crew of one unarmed bot and one with a sword gives {1, 1, 0,
        // 0}, which the banner line spells out.
        std::array<int, 4> lostWeapons;
        std::string title;
        std::string line;  // with "{treasure}" for the raft's gold
    };
    const Case cases[] = {
        {"won", {WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet}, Ending::CrewWins, true, 0, {}, "Raft beaten!",
         "Treasure: {treasure} gold coins"},
        {"whole crew lost", {WeaponType::None, WeaponType::Sword}, Ending::CrewFalls, false, 2, {1, 1, 0, 0}, "Battle lost",
         "The whole crew was lost (1 unarmed, 1 with a sword)"},
        {"player fell", {WeaponType::None}, Ending::PlayerFalls, false, 0, {}, "Battle lost", "You fell; the crew is safe at home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The running game goes before its save folder is deleted, so it cannot hold or write
        // files there. Each case then begins with a fresh chapter.
        game.reset();
        std::filesystem::remove_all(save.Path());
        StartWithCrew(c.bots);
        SetRaftCrew(0, {WeaponType::None});
        // Read before the fight, while the raft's pile is still whole, to compare with what the
        // outcome reports.
        const int treasure = static_cast<int>(Chapter().enemyRaftData[0]->treasure.itemData.size());
        PickAndDock(0);
        ASSERT_NE(Raft(), nullptr);
        EXPECT_FALSE(Director().LastBattle()) << "nothing to tell before the end";
        switch (c.ending) {
            case Ending::CrewWins:
                // The one ending that is really fought: two fully armed bots against a single
                // unarmed enemy. The raft's data losing its last crew member marks the win.
                ASSERT_TRUE(RunUntil([this] { return Raft()->data->crewData.empty(); }, 60.0)) << "the crew never won";
                break;
            case Ending::CrewFalls:
                for (BotCrewController* bot : Bots()) Fell(HealthOf(*bot));
                break;
            case Ending::PlayerFalls:
                // Only the player falls here. The bot is still alive, so crewLost stays 0 although
                // the battle is lost.
                Fell(HealthOf(Player()));
                break;
        }
        Frames(1);
        ASSERT_TRUE(Director().LastBattle());
        const BattleOutcome& outcome = *Director().LastBattle();
        EXPECT_EQ(outcome.won, c.won);
        EXPECT_EQ(outcome.crewLost, c.crewLost);
        EXPECT_EQ(outcome.lostWeapons, c.lostWeapons);
        // A lost battle reports no treasure, even though the raft was carrying some.
        EXPECT_EQ(outcome.treasure, c.won ? treasure : 0);
        // Only a frame or so has passed since the end, so a time stamp taken at the start of the
        // battle would miss this window.
        EXPECT_NEAR(outcome.endedAt, Now(), 0.1);
        std::string line = c.line;
        // 10 is the length of "{treasure}". The rows for lost battles have no placeholder and keep
        // their text as it is.
        if (const auto at = line.find("{treasure}"); at != std::string::npos) line.replace(at, 10, std::to_string(treasure));
        EXPECT_EQ(BattleBannerTitle(outcome), c.title);
        EXPECT_EQ(BattleBannerLine(outcome), line);
    }
}

// While the docked fight runs the camera frames both crews, even with the player far off on
// the battle trigger side of the raft; outside the fight it follows the player again.
TEST_F(BattleOutcomeTest, CameraFramesBothCrewsWhileTheFightRuns) {
    StartWithCrew({WeaponType::None, WeaponType::None, WeaponType::None});
    SetRaftCrew(0, {WeaponType::None, WeaponType::None, WeaponType::None, WeaponType::None});
    BattleFraming* framing = game->GetScene().FindComponent<BattleFraming>();
    ASSERT_NE(framing, nullptr);
    ASSERT_TRUE(framing->shot);
    EXPECT_FALSE(framing->shot->gameObject().ActiveInHierarchy()) << "no shot outside a battle";

    PickAndDock(0);
    // Moves the player away from the docked raft, so a shot that followed only the player, or only
    // the raft, would lose somebody.
    Teleport(game->Layout().playerSpawn);
    Frames(3);
    VirtualCamera& shot = *framing->shot;
    ASSERT_TRUE(shot.gameObject().ActiveInHierarchy());
    const std::vector<glm::vec3> fighters = framing->Fighters();
    ASSERT_EQ(fighters.size(), 1u + 3u + 4u) << "the player, the bots and the enemies";
    // The picture the shot gives at 16:9: every fighter inside it, with room to spare.
    const glm::vec3 focus = shot.gameObject().Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    // Rebuilds the camera by hand: it looks at a point half a unit above the shot's object from
    // that point plus the offset.
    const glm::mat4 view = glm::lookAt(focus + shot.offset, focus, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.1f, 500.0f);
    for (const glm::vec3& fighter : fighters) {
        const glm::vec4 clip = projection * view * glm::vec4(fighter, 1.0f);
        // A point behind the camera has w at or below zero, and dividing by it could land the
        // fighter inside the picture by mistake.
        ASSERT_GT(clip.w, 0.0f);
        // After the division the picture runs from -1 to 1, so 0.9 keeps a tenth of each half
        // free. With the 40 degree height angle, a fighter 10 units deep may be about 3.28 units
        // above or below the centre, where the edge is at about 3.64.
        EXPECT_LT(std::abs(clip.x / clip.w), 0.9f) << fighter.x << ", " << fighter.z;
        EXPECT_LT(std::abs(clip.y / clip.w), 0.9f) << fighter.x << ", " << fighter.z;
    }

    Fell(HealthOf(Player()));
    // The player's fall loses the battle, but the director needs some frames to wind it up, so the
    // shot is checked only once it reports no battle.
    ASSERT_TRUE(RunUntil([this] { return !Director().IsBattleRunning(); }, 60.0));
    Frames(1);
    EXPECT_FALSE(shot.gameObject().ActiveInHierarchy()) << "the camera follows the player again";
}

// The enemies that sail off after a lost battle take their bars with them: every later battle
// shows one bar per fighter, never old ones over nobody.
TEST_F(BattleOutcomeTest, EscapedEnemiesLeaveNoHealthBarsBehind) {
    StartWithCrew({WeaponType::None});
    SetRaftCrew(0, {WeaponType::None, WeaponType::None, WeaponType::None});
    // Searches the scene anew at every call, so bars made or destroyed in between are counted
    // correctly.
    const auto bars = [this] { return game->GetScene().FindComponents<HealthBarController>().size(); };
    // The second round fights the same raft again, which is possible because a lost battle does
    // not mark it beaten. Three leftover bars would make that count 8 instead of 5.
    for (int battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle + 1));
        PickAndDock(0);
        EXPECT_EQ(bars(), 1u + 1u + 3u) << "the player, the bot and three enemies";
        Fell(HealthOf(Player()));
        // Waits for both: the battle can be over while the raft is still sailing off with its
        // enemies aboard.
        ASSERT_TRUE(RunUntil([this] { return Raft() == nullptr && !Director().IsBattleRunning(); }, 30.0));
        Frames(2);
        EXPECT_EQ(bars(), 2u) << "the player's and the bot's";
        // The next round must not begin with a fallen player, so it waits for the health to come
        // back first.
        ASSERT_TRUE(RunUntil([this] { return Player().health.Value() > 0; }, 30.0)) << "the player is back on its feet";
    }
}

}  // namespace
}  // namespace dw
