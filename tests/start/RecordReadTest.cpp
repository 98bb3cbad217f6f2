/*
 * Checks two ways of reading a saved JSON text against each other: a straight reader that fills
 * the record from a cursor, and the library's tree, which is the reference. A table holds both
 * readers for each record type behind one signature, so the same comparison serves them all. The
 * suite plays one long game to get real texts, then the tests feed the readers those texts,
 * hand-written odd ones and randomly damaged ones. The comparison is one-sided: giving up is
 * allowed to the straight reader, a different answer is not.
 */
#include "game/autoplay/AutoPlayer.h"
#include "game/content/RaftGame.h"
#include "game/start/DataManager.h"
#include "game/start/SaveData.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextDamage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

// What reading a saved text gave: the record written back, or that it was refused.
struct Reading {
    bool read = false;
    std::string record;  // the record's own text when read
};

// The straight reader against the library's tree for one record type. The straight reader may
// give a text up (the tree then reads it), never read it otherwise than the tree.
struct RecordKind {
    // Names the record in the store, in the suite's texts and in failure messages.
    const char* key;
    std::function<Reading(const std::string&)> straight;  // read = false: given up
    std::function<Reading(const std::string&)> tree;      // read = false: refused
};

// Binds the record type into two plain functions, which lets different types share one vector.
// Both write their result with ToJsonText, so records are compared as text and need no equality of
// their own.
template <class T>
RecordKind Kind(const char* key) {
    return {key,
            [](const std::string& text) {
                // A fresh record for each reading: one left half filled by a failed read is
                // dropped and never compared.
                T record{};
                JsonCursor cursor(text, MaxJsonDepth);
                // The end check matters for a text such as {"itemData":[]} x, where a whole record
                // is followed by something else; without it the leading part alone would count as
                // read.
                if (!ReadJson(cursor, record) || !cursor.AtEnd()) return Reading{};
                return Reading{true, ToJsonText(record)};
            },
            [](const std::string& text) {
                // Parsing and conversion share the try, so a syntax error and a member of the
                // wrong type both count as refused when they raise a Json::exception.
                try {
                    T record{};
                    ParseJsonText(text).get_to(record);
                    return Reading{true, ToJsonText(record)};
                } catch (const Json::exception&) {
                    return Reading{};
                }
            }};
}

const std::vector<RecordKind>& Kinds() {
    // The order is relied on: the odd texts pick entries 1, 2 and 3 by position, and the seeded
    // damage picks by index, so moving or adding an entry changes what those tests read. Being
    // static, the entries also keep their addresses for the pointers held in the cases.
    static const std::vector<RecordKind> kinds = {
        Kind<ChapterStatus>(DataManager::ChapterStatusKey),
        Kind<StackData>(DataManager::GroundGoldStackKey),
        Kind<CrewData>(DataManager::PlayerCrewDataKey),
        Kind<UnlockPointContainer>(DataManager::UnlockPointDataKey),
        Kind<StoreContainer>(DataManager::StoreDataKey),
        Kind<FactoryContainer>(DataManager::FactoryDataKey),
        Kind<HRContainer>(DataManager::HireDataKey),
        Kind<CrewContainer>(DataManager::CrewDataKey),
        Kind<WeaponGeneratorContainer>(DataManager::WeaponGeneratorKey),
        Kind<BattleTriggerContainer>(DataManager::BattleTriggerKey),
    };
    return kinds;
}

::testing::AssertionResult ReadsAsTheTree(const RecordKind& kind, const std::string& text) {
    const Reading straight = kind.straight(text);
    const Reading tree = kind.tree(text);
    // Only a text the straight reader accepted can fail. If it gave up, the result is success
    // whether the tree read the text or refused it.
    if (straight.read && !tree.read) return ::testing::AssertionFailure() << kind.key << ": read what the tree refuses: " << text;
    if (straight.read && straight.record != tree.record) {
        return ::testing::AssertionFailure() << kind.key << ": read " << straight.record << ", the tree " << tree.record
                                             << ", from " << text;
    }
    return ::testing::AssertionSuccess();
}

// Every record's text after a quarter of an hour of the autoplay: stations, stacks, clients,
// crew, the chapter's rafts and their treasure.
class RecordReadTest : public ::testing::Test {
protected:
    // Runs once for the suite, since 54000 frames are too many to repeat for each test.
    static void SetUpTestSuite() {
        test::TempDir save;
        RaftGameOptions options;
        options.saveDirectory = save.Path();
        RaftGame game(options);
        AutoPlayer brain(game.GetScene(), &game.Publishing());
        for (int frame = 0; frame < 900 * 60; ++frame) {
            brain.Steer();
            game.Frame();
        }
        // The game is ended before a second store is opened on its directory, so the texts come
        // from its final save.
        game.End();
        PrefsStore prefs(save.Path());
        // Copied out here because the temporary directory goes away with this function.
        for (const RecordKind& kind : Kinds()) texts[kind.key] = prefs.GetString(kind.key);
    }
    // Shared by the tests of the suite, so a test that alters a text must work on its own copy.
    static std::map<std::string, std::string> texts;
};
std::map<std::string, std::string> RecordReadTest::texts;

TEST_F(RecordReadTest, TheGamesOwnTextsAreReadStraightToTheSameRecords) {
    for (const RecordKind& kind : Kinds()) {
        const std::string& text = texts[kind.key];
        ASSERT_FALSE(text.empty()) << kind.key;
        // Asked separately because the comparison below would also pass if the straight reader
        // gave up on everything. For the game's own texts giving up is a failure.
        EXPECT_TRUE(kind.straight(text).read) << kind.key << " was left to the tree: " << text;
        EXPECT_TRUE(ReadsAsTheTree(kind, text));
    }
    EXPECT_GT(texts[DataManager::ChapterStatusKey].size(), 1000u) << "the rafts carry their treasure";
}

TEST_F(RecordReadTest, OddTextsAreReadAsTheTreeReadsThemOrLeftToIt) {
    const RecordKind& stack = Kinds()[1];
    const RecordKind& crew = Kinds()[2];
    const RecordKind& points = Kinds()[3];
    // No case states an expected result; the tree decides it. The integers step over the 32-bit
    // limits on both sides, 2147483647 against 2147483648 and -2147483648 against -2147483649,
    // where a narrowing reader could differ from the tree.
    const std::vector<std::pair<const RecordKind*, std::string>> cases = {
        {&stack, R"({"itemData":[{"type":"Gold","received":true,"collectableFromGround":false}]})"},
        {&stack, R"({"itemData":[{"type":"Gold","type":"Fish"}]})"},                 // a member said twice
        {&stack, R"({"itemData":[],"itemData":[{"type":"Fish"}]})"},
        {&stack, R"({"extra":{"deep":[1,-2.5e3,"x",null,true]},"itemData":[{}]})"},  // unknown members
        {&stack, R"({"extra":1e999,"itemData":[]})"},
        {&stack, R"({"extra":tru,"itemData":[]})"},
        {&stack, R"({"itemData":null})"},
        {&stack, R"({"itemData":[null]})"},
        {&stack, R"({"itemData":[{"type":7}]})"},
        {&stack, R"({"itemData":[{"received":1}]})"},
        {&stack, R"({"itemData":[{"type":"G\u00f6ld"}]})"},
        {&stack, R"({"itemData":[{"type":"Gold\n\"x\""}]})"},
        {&stack, R"([])"},
        {&stack, R"({"itemData":[]} x)"},
        {&stack, " \n{ \"itemData\" : [ ] }\t"},
        {&crew, R"({"weapon":{"type":3}})"},
        {&crew, R"({"weapon":{"type":-1}})"},
        {&crew, R"({"weapon":{"type":2.0}})"},
        {&crew, R"({"weapon":{"type":1e0}})"},
        {&crew, R"({"weapon":{"type":-0}})"},
        {&crew, R"({"weapon":{"type":2147483647}})"},
        {&crew, R"({"weapon":{"type":2147483648}})"},
        {&crew, R"({"weapon":{"type":-2147483648}})"},
        {&crew, R"({"weapon":{"type":-2147483649}})"},
        {&crew, R"({"weapon":{"type":123456789012345678901}})"},
        {&crew, R"({"weapon":[]})"},
        {&crew, R"({"weapon":{"type":3},"weapon":{}})"},  // the tree keeps the last alone
        {&points, R"({"list":[{"slotID":4,"paidAmount":-3,"unlockItemKey":"","rewarded":false}]})"},
        {&points, R"({"list":[{"slotID":"4"}]})"},
    };
    // EXPECT lets the remaining cases run after one disagrees.
    for (const auto& [kind, text] : cases) EXPECT_TRUE(ReadsAsTheTree(*kind, text));
}

// Seeded damage to the real texts: bytes replaced, dropped or doubled by characters that matter
// to JSON and to the records' members.
TEST_F(RecordReadTest, DamagedTextsAreReadAsTheTreeReadsThemOrLeftToIt) {
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(1224);
    // Besides punctuation, digits and letters of escapes and literals, this holds a control
    // character and the byte 0x80, which is not valid UTF-8 on its own.
    const std::string characters = "{}[]\",:.-+eE0129 \\utfnl\x01\x80";
    for (int round = 0; round < 2000; ++round) {
        const RecordKind& kind = Kinds()[random() % Kinds().size()];
        // A copy, so damage does not pile up from round to round and each starts from the real
        // text.
        std::string text = texts[kind.key];
        if (text.empty()) continue;
        test::DamageText(random, text, characters);
        ASSERT_TRUE(ReadsAsTheTree(kind, text)) << "round " << round;
    }
}

}  // namespace
}  // namespace dw
