#include "game/content/RaftGame.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// A start with one designer file broken: every file the game reads is read before the store is
// opened, so a refused start leaves no store behind; the sound recipes are read only for a
// player in the sample that hears sound.
struct BrokenFileCase {
    std::string name;
    std::string file;                  // in the data directory, replaced by "{"
    std::vector<std::string> samples;  // the player's samples; empty takes the front end's
    std::string frontEnd;              // whose default samples publishing.json names
    bool refused;                      // the start stops with a DataError naming the file
};

std::ostream& operator<<(std::ostream& out, const BrokenFileCase& c) { return out << c.name; }

class RaftGameStartTest : public ::testing::TestWithParam<BrokenFileCase> {
protected:
    test::TempDir data;
    test::TempDir save;
};

TEST_P(RaftGameStartTest, ABrokenFileStopsTheStartBeforeTheStoreOrIsNotRead) {
    const BrokenFileCase& c = GetParam();
    std::filesystem::copy(DataDirectory(), data.Path(), std::filesystem::copy_options::recursive);
    std::ofstream(data.Path() / c.file) << "{";
    RaftGameOptions options;
    options.dataDirectory = data.Path();
    options.saveDirectory = save.Path() / "player";
    options.samples = c.samples;
    options.defaultSamplesFor = c.frontEnd;
    if (c.refused) {
        try {
            RaftGame game(options);
            ADD_FAILURE() << "started on a broken " << c.file;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(options.saveDirectory)) << "a refused start made the save directory";
        return;
    }
    RaftGame game(options);
    game.RunSeconds(1.0);
    game.End();
    EXPECT_TRUE(std::filesystem::exists(options.saveDirectory / PrefsStore::FileName));
}

INSTANTIATE_TEST_SUITE_P(
    Start, RaftGameStartTest,
    ::testing::Values(
        BrokenFileCase{"unlock points: refused", "unlock_points.json", {}, "", true},
        BrokenFileCase{"default samples: refused", "publishing.json", {}, "headless", true},
        BrokenFileCase{"sounds, a player who hears them: refused", "sounds.json", {"haptic"}, "", true},
        BrokenFileCase{"sounds, window default samples: refused", "sounds.json", {}, "window", true},
        BrokenFileCase{"sounds, a player who hears none: not read", "sounds.json", {"rewarded"}, "", false},
        BrokenFileCase{"sounds, headless default samples: not read", "sounds.json", {}, "headless", false}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& param) { return test::CaseName(param.param.name); });

}  // namespace
}  // namespace dw
