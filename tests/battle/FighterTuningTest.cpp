/*
 * Checks the fighter tuning data from two sides: the shipped file must load with sensible values,
 * and copies with one edit each must be rejected with the offending field named.
 */
#include "game/content/FighterTuning.h"
#include "platform/json/DataFile.h"
#include "tests/support/DataFileEdits.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dw {
namespace {

using test::TempDir;

TEST(FighterTuningTest, TheShippedSidesHuntEachOther) {
    const FighterTuning tuning = FighterTuning::Load(DataDirectory());
    EXPECT_EQ(tuning.enemy.targetTag, "Player") << "the tag of the player and the hired crew";
    EXPECT_NE(tuning.crew.targetTag, tuning.enemy.targetTag);
    // The range check at impact allows 2 m more; a strike should still need the sides close.
    EXPECT_LE(tuning.crew.attackDetectionRange, 4.0f);
}

// Each row holds the text to find, its replacement and the field the error must name. The
// recoverDelay row searches three lines because the attackDelay of 0.4 at its end picks out the
// crew's block. Giving the enemy the tag "Enemy" fails because the crew already hunts that tag.
TEST(FighterTuningTest, ABrokenFileNamesTheFieldAndTheReason) {
    const std::vector<test::DataFileEdit> edits = {
        {"\"baseHealth\": 100", "\"baseHealth\": 0", "crew.baseHealth"},
        {"\"attackDelay\": 0.5", "\"attackDelay\": -0.5", "enemy.attackDelay"},
        {"\"recoverDelay\": 3,\n    \"attackDetectionRange\": 2.0,\n    \"attackDelay\": 0.4",
         "\"recoverDelay\": 1.5,\n    \"attackDetectionRange\": 2.0,\n    \"attackDelay\": 0.4", "crew.recoverDelay"},
        {"\"targetTag\": \"Player\"", "\"targetTag\": \"Enemy\"", "enemy.targetTag"},
        {"\"targetTag\": \"Enemy\"", "\"targetTag\": \"\"", "crew.targetTag"},
    };
    test::ExpectEachEditRejected(FighterTuning::FileName, edits, [](const std::filesystem::path& dir) { FighterTuning::Load(dir); });
}

}  // namespace
}  // namespace dw
