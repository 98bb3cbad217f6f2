#include "game/content/FighterTuning.h"
#include "platform/json/DataFile.h"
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

TEST(FighterTuningTest, ABrokenFileNamesTheFieldAndTheReason) {
    struct Row {
        std::string from, to;  // an edit of the shipped text
        std::string mentioned;
    };
    const std::vector<Row> rows = {
        {"\"baseHealth\": 100", "\"baseHealth\": 0", "crew.baseHealth"},
        {"\"attackDelay\": 0.5", "\"attackDelay\": -0.5", "enemy.attackDelay"},
        {"\"recoverDelay\": 3,\n    \"attackDetectionRange\": 2.0,\n    \"attackDelay\": 0.4",
         "\"recoverDelay\": 1.5,\n    \"attackDetectionRange\": 2.0,\n    \"attackDelay\": 0.4", "crew.recoverDelay"},
        {"\"targetTag\": \"Player\"", "\"targetTag\": \"Enemy\"", "enemy.targetTag"},
        {"\"targetTag\": \"Enemy\"", "\"targetTag\": \"\"", "crew.targetTag"},
    };
    std::string shipped;
    {
        std::ifstream in(DataDirectory() / FighterTuning::FileName);
        shipped.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mentioned);
        std::string text = shipped;
        const auto at = text.find(row.from);
        ASSERT_NE(at, std::string::npos) << "the shipped file changed: update this table";
        text.replace(at, row.from.size(), row.to);
        TempDir dir;
        std::ofstream(dir.Path() / FighterTuning::FileName) << text;
        try {
            FighterTuning::Load(dir.Path());
            ADD_FAILURE() << "loaded a broken file";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(FighterTuning::FileName), std::string::npos) << message;
            EXPECT_NE(message.find(row.mentioned), std::string::npos) << message;
        }
    }
    TempDir empty;
    EXPECT_THROW(FighterTuning::Load(empty.Path()), DataError);
}

}  // namespace
}  // namespace dw
