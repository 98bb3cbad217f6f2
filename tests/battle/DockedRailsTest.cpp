/*
 * Checks that a player pushed towards the edge of two docked rafts never ends up off both decks.
 * Each direction gets its own game: dock raft 0, stand on it, hold the stick for six seconds, then
 * compare the final position with the two deck rectangles.
 */
#include "game/battle/EnemyRaftController.h"
#include "game/content/ChapterTuning.h"
#include "platform/input/FloatingJoystick.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/DataFileEdits.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <filesystem>

namespace dw {
namespace {

// With an enemy raft docked the reachable deck is both rafts: the stick held towards each of
// their edges, from the enemy deck's middle, ends on one of them.
class DockedRailsTest : public test::BattleFixture {};

TEST_F(DockedRailsTest, RailsHoldAtEveryEdgeOfBothRafts) {
    const struct {
        const char* name;
        glm::vec2 push;
    } cases[] = {
        {"north", {0.0f, 1.0f}},       {"south", {0.0f, -1.0f}},       {"west", {-1.0f, 0.0f}},
        {"northwest", {-0.7f, 0.7f}},  {"southwest", {-0.7f, -0.7f}},  {"northeast", {0.7f, 0.7f}},
        {"southeast", {0.7f, -0.7f}},
    };
    for (const auto& edge : cases) {
        SCOPED_TRACE(edge.name);
        StartWithCrew({WeaponType::SwordShieldHelmet});
        // The crew of raft 0 is replaced before docking, so the fight that follows has a single
        // enemy without a weapon.
        SetRaftCrew(0, {WeaponType::None});
        PickAndDock(0);
        ASSERT_NE(Raft(), nullptr);
        const glm::vec3 enemyAt = Raft()->gameObject().Position();
        Teleport(enemyAt);
        Frames(2);
        game->GetScene().FindComponent<FloatingJoystick>()->SetDirection(edge.push);
        Seconds(6);
        const glm::vec3 at = Player().gameObject().Position();
        // Half sizes, because positions are measured from a deck's middle: a deck 8 wide reaches
        // from -4 to 4. The home deck is centred on the origin, the enemy deck on enemyAt.
        const glm::vec3 own = game->Layout().deckSize / 2.0f;
        const glm::vec3 enemy = ChapterTuning::Load(DataDirectory()).enemyRaft.deckSize / 2.0f;
        const bool onOwnDeck = std::abs(at.x) <= own.x && std::abs(at.z) <= own.z;
        const bool onEnemyDeck = std::abs(at.x - enemyAt.x) <= enemy.x && std::abs(at.z - enemyAt.z) <= enemy.z;
        EXPECT_TRUE(onOwnDeck || onEnemyDeck) << "the player ended in the sea at " << at.x << ", " << at.z;
        // The game is released before its save files are deleted, so the next direction starts
        // from an empty save directory.
        game.reset();
        for (const auto& file : std::filesystem::directory_iterator(save.Path())) std::filesystem::remove_all(file);
    }
}

}  // namespace
}  // namespace dw
