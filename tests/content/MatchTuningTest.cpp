/*
 * Checks that the shipped match data loads and that damaged copies are refused with an error
 * telling where the damage is. Links are damaged by text edits to the data file, while name lists
 * are written into a temporary directory and loaded on their own through LoadNames.
 */
#include "game/content/MatchTuning.h"
#include "tests/support/DataFileEdits.h"

#include <fstream>

namespace dw {
namespace {

TEST(MatchTuningTest, ShippedDataLoadsWithFullNameLists) {
    const MatchTuning tuning = MatchTuning::Load(DataDirectory());
    EXPECT_EQ(tuning.termsOfService.rfind("https://", 0), 0u);
    for (const std::string* names : {&tuning.usernames, &tuning.opponentNames}) {
        // The names sit in one string parted by line feeds, with none at the end, so there is one
        // more name than there are feeds: two names have one feed.
        EXPECT_GE(static_cast<size_t>(std::count(names->begin(), names->end(), '\n')) + 1, MatchTuning::FewestNames);
        EXPECT_NE(names->back(), '\n') << "the file's last line feed is not an empty name";
    }
}

TEST(MatchTuningTest, BrokenLinksAreRejected) {
    // The last edit turns the link into a number and moves the rest of the address to a spare key,
    // so the file stays valid JSON and only the type is wrong.
    test::ExpectEachEditRejected("links.json",
                                 {{R"("https://driftwood-game.example/legal/terms")", R"("http://a.example")", "termsOfService"},
                                  {R"("https://driftwood-game.example/legal/privacy")", R"("https://a.example/x y")",
                                   "privacyPolicy"},
                                  {R"("communityInvite": "https)", R"("communityInvite": 5, "x": "https)", "communityInvite"}},
                                 [](const std::filesystem::path& dir) { MatchTuning::Load(dir); });
}

TEST(MatchTuningTest, BrokenNameListsNameTheLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* mentioned;
    } cases[] = {
        {"empty line", "Ann\n\nBob\n", "line 2: an empty name"},
        {"carriage return", "Ann\r\nBob\n", "line 1: a carriage return"},
        {"control character", "Ann\nB\tb\n", "line 2: a control character"},
        {"too long", "Ann\n" + std::string(40, 'x') + "\n", "line 2: longer than"},
        {"not UTF-8", "Ann\n\xc3\x28\n", "line 2: not UTF-8"},
        {"overlong UTF-8", "Ann\n\xc0\xaf\n", "line 2: not UTF-8"},
        {"too few", "Ann\nBob\n", "2 names"},
        {"empty file", "", "line 1: an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string text = c.text;
        // Enough good names that only the damage is wrong.
        if (std::string(c.name) != "too few") {
            // Added at the end, so the damaged line keeps the number the case expects.
            for (int i = 0; i < 30; ++i) text += "Name" + std::to_string(i) + "\n";
        }
        if (std::string(c.name) == "empty file") text.clear();
        // Binary mode keeps the carriage return case byte for byte, and the unnamed stream closes
        // at the end of this statement, before LoadNames opens the file.
        std::ofstream(dir.Path() / "names.txt", std::ios::binary) << text;
        try {
            MatchTuning::LoadNames(dir.Path() / "names.txt");
            ADD_FAILURE() << "loaded a broken list";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentioned), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("names.txt"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace dw
