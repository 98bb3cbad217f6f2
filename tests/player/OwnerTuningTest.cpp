/*
 * Checks that the shipped player tuning gives a sensible character, and that broken tuning files
 * and an unlinked player are reported. The first two tests load PlayerTuning from disk and need no
 * scene. The last one builds a player through the fixture and compares it with a bare template
 * instance.
 */
#include "game/content/PlayerTuning.h"
#include "game/player/MovementController.h"
#include "platform/json/DataFile.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/DataFileEdits.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace dw {
namespace {

using test::PlayerFixture;
using test::TempDir;

TEST(OwnerTuningTest, TheShippedValuesMakeACharacterThatFeelsRight) {
    const PlayerTuning tuning = PlayerTuning::Load(DataDirectory());
    EXPECT_GE(tuning.bag.itemLimit, 8);
    EXPECT_LE(tuning.bag.itemLimit, 10);
    // Damping takes its share of every step, so the cruising speed sits below the top speed.
    const float cruise = MovementController::MaxSpeed / (1.0f + 0.02f * tuning.bodyDamping);
    // The two bounds keep the cruising speed strictly between 4.5 and 9: at 6, the raft's 18 units
    // take 3 seconds.
    EXPECT_LT(18.0f / cruise, 4.0f) << "the raft's length in a few seconds";
    EXPECT_GT(18.0f / cruise, 2.0f);
}

TEST(OwnerTuningTest, ABrokenFileNamesTheFieldAndTheReason) {
    // The rows cover a zero limit, text for a number, a fraction for a whole number, a number for
    // a boolean and a negative delay.
    const std::vector<test::DataFileEdit> edits = {
        {"\"itemLimit\": 9", "\"itemLimit\": 0", "bag.itemLimit"},
        {"\"movementSpeed\": 1.5", "\"movementSpeed\": \"fast\"", "movement.movementSpeed"},
        {"\"groundSize\": [1, 2]", "\"groundSize\": [1.5, 2]", "bag.grid.groundSize"},
        {"\"isSetYReset\": false", "\"isSetYReset\": 0", "camera.isSetYReset"},
        {"\"respawnDelay\": 3.0", "\"respawnDelay\": -1", "life.respawnDelay"},
    };
    test::ExpectEachEditRejected(PlayerTuning::FileName, edits, [](const std::filesystem::path& dir) { PlayerTuning::Load(dir); });
}

class OwnerTemplateTest : public PlayerFixture {};

TEST_F(OwnerTemplateTest, ALinkedPlayerPassesTheDesignChecks) {
    MakePlayer();
    EXPECT_EQ(scene.Validate(), std::vector<std::string>{});
    // Instantiate skips the linking done by MakePlayer, so this copy has no data store.
    GameObject* unlinked = scene.Instantiate("Player");
    ASSERT_NE(unlinked, nullptr);
    EXPECT_FALSE(scene.Validate().empty()) << "a player without its data store is reported";
    scene.Destroy(unlinked);
    Step();
}

}  // namespace
}  // namespace dw
