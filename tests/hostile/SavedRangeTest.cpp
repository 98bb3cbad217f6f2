// Regressions of the hostile-save faults: a text nested past the parser's limit, numbers past
// what their field holds or what the game makes, and the arithmetic on them.

#include "game/start/DataManager.h"
#include "game/start/SaveLimits.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/PrefsStore.h"
#include "game/content/RaftLayout.h"
#include "tests/support/DataFileEdits.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// Feeds texts, records and data files that go past a limit to the JSON reader, the data store and
// the raft loader, and checks which outcome follows: an exception, a key started fresh, or a value
// clamped. The HostileSaveTest cases write their keys into a PrefsStore first and call Load()
// second, then compare the loaded fields with what prefs.Damaged() kept. Nested(n) supplies n
// opening and n closing brackets, so its depth is exactly n and its text is balanced.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(JsonTextTest, DepthIsCountedOutsideTextsOnly) {
    struct Row {
        const char* name;
        std::string text;
        int depth;
    };
    // The result is the deepest level reached. In the third row the escaped quote must not end the
    // text: if it did, the three brackets after it would count and give 4 instead of 3. In the
    // fourth, the surplus closings must not push the count below zero, or the two openings after
    // them would only climb back to -1.
    const std::vector<Row> rows = {
        {"flat", R"({"a":1})", 1},
        {"brackets inside a text", R"({"a":"[[[[{{{{"})", 1},
        {"escaped quote inside a text", R"({"a":"\"[[[","b":[[1]]})", 3},
        {"a closing bracket too many", "]]][[", 2},
        {"nothing", "", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(JsonNestingDepth(row.text, MaxJsonDepth), row.depth) << row.name;
    EXPECT_EQ(JsonNestingDepth(Nested(100000), MaxJsonDepth), MaxJsonDepth + 1) << "stops counting past the limit";
}

TEST(JsonTextTest, TooDeepOrTooLongIsRefusedBeforeParsingWithAShortMessage) {
    // The limit is inclusive: a depth of exactly MaxJsonDepth still parses, and the first refused
    // text is one level deeper.
    EXPECT_NO_THROW(ParseJsonText(Nested(MaxJsonDepth)));
    // The third text is only one level deep, so its length alone must refuse it: the brackets and
    // quotes put it four bytes over MaxJsonTextBytes.
    const std::vector<std::string> refused = {
        Nested(MaxJsonDepth + 1),
        "{\"a\":1,\"deep\":" + Nested(100000) + ",\"b\":2}",
        "[\"" + std::string(MaxJsonTextBytes, 'x') + "\"]",
        "\"" + std::string(400000, 'x'),  // an unterminated text: the library's message quotes it all
        "[1844674407" + std::string(400000, '3') + "]",  // a number past every type: quoted whole too
    };
    for (const std::string& text : refused) {
        try {
            ParseJsonText(text);
            // Without this line a text that parsed would skip the catch block and the loop would
            // pass unnoticed.
            ADD_FAILURE() << "parsed " << text.substr(0, 40);
        } catch (const Json::exception& error) {
            EXPECT_LT(std::string(error.what()).size(), 300u) << std::string(error.what()).substr(0, 300);
        }
    }
}

TEST(SavedRecordTest, WholeNumbersMustFitTheirField) {
    struct Row {
        const char* text;
        bool reads;
    };
    // The first two rows are the ends of a 32-bit int and must keep reading; 2147483648 and
    // -2147483649 lie one past them. 18446744073709551615 is 2^64 - 1, which cut to 32 bits would
    // come out as -1. 2.0 is refused although its value is whole, because it is written as a
    // fraction.
    const Row rows[] = {
        {R"({"slotID":2147483647})", true},
        {R"({"slotID":-2147483648})", true},
        {R"({"slotID":4294967298})", false},  // was read as 2
        {R"({"slotID":2147483648})", false},
        {R"({"slotID":-2147483649})", false},
        {R"({"slotID":18446744073709551615})", false},
        {R"({"slotID":1e12})", false},  // was an undefined conversion
        {R"({"slotID":2.0})", false},
        {R"({"slotID":"3"})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        if (row.reads) {
            EXPECT_NO_THROW(FromJsonText<BattleTriggerData>(row.text));
        } else {
            EXPECT_THROW(FromJsonText<BattleTriggerData>(row.text), Json::exception);
        }
    }
    // 4294967297 is 2^32 + 1, so keeping only the low 32 bits would turn it into a plausible 1.
    EXPECT_THROW(FromJsonText<WeaponData>(R"({"type":4294967297})"), Json::exception) << "an enumeration too";
}

// One hostile save loaded by the data store.
class HostileSaveTest : public ::testing::Test {
protected:
    void Load() {
        data = std::make_unique<DataManager>(prefs);
        data->Init({});
    }
    // Keeps the order of prefs.Damaged(), so a comparison with the result checks the order of the
    // keys as well as their names.
    std::vector<std::string> DamagedKeys() const {
        std::vector<std::string> keys;
        for (const auto& kept : prefs.Damaged()) keys.push_back(kept.key);
        return keys;
    }

    // Members are built in this order and destroyed in reverse: the directory must exist before
    // the store opens it, and the DataManager goes before the store it was given.
    test::TempDir dir;
    PrefsStore prefs{dir.Path()};
    std::unique_ptr<DataManager> data;
};

TEST_F(HostileSaveTest, ATextNestedTooDeepStartsItsKeyFreshAndTheRestLoads) {
    prefs.SetInt("login", 0);
    prefs.SetInt("playerGoldAmount", 40);
    // The brackets and braces all balance, so depth is the only reason to refuse this text.
    prefs.SetString("storeData", R"({"list":[{"slotID":3,"stack":{"itemData":[]},"clients":)" + Nested(100000) + "}]}");
    prefs.SetString("factoryData", R"({"list":[{"slotID":2,"key":"FishFactory"}]})");
    Load();
    EXPECT_TRUE(data->store->list.empty());
    ASSERT_EQ(data->factory->list.size(), 1u);
    EXPECT_EQ(data->playerGoldAmount->Value(), 40);
    EXPECT_EQ(DamagedKeys(), std::vector<std::string>{"storeData"});
}

TEST_F(HostileSaveTest, ValuesPastWhatTheGameMakesAreClampedAndTheTextKept) {
    // Each number in these keys fits an int, so reading succeeds and the range check has to act.
    // The two order amounts are each INT_MAX, and their plain sum would overflow.
    const std::string store =
        R"({"list":[{"slotID":3,"stack":{"itemData":[]},"clients":[{"paymentGold":2147483647,"stack":{"itemData":[]},)"
        R"("orderList":[{"type":"Fish","amount":2147483647},{"type":"Wood","amount":2147483647}]}]}]})";
    prefs.SetInt("login", 0);
    prefs.SetInt("playerGoldAmount", INT_MAX);
    prefs.SetInt("clientLevel", INT_MAX);
    prefs.SetInt("playerLevel", -5);
    prefs.SetString("storeData", store);
    prefs.SetString("crewData", R"({"list":[{"botSpawnID":0,"crewData":{"weapon":{"type":9}}}]})");
    prefs.SetString("hireData", R"({"list":[{"slotID":5,"crews":[{"payment":-30}]}]})");
    prefs.SetString("ChapterStatus", R"({"chapterNumber":-2147483648})");
    Load();
    EXPECT_EQ(data->playerGoldAmount->Value(), MaxGold);
    EXPECT_EQ(data->clientLevel->Value(), MaxLevel);
    EXPECT_EQ(data->playerLevel->Value(), 0);
    ASSERT_EQ(data->store->list.size(), 1u);
    const ClientData& client = *data->store->list[0]->clients.at(0);
    EXPECT_EQ(client.paymentGold, MaxPayment);
    EXPECT_EQ(client.orderList.at(0).amount, MaxOrderAmount);
    EXPECT_EQ(client.orderList.at(1).amount, MaxOrderAmount);
    // An unknown enumeration value falls back to None, not to the nearest known weapon.
    EXPECT_EQ(data->crew->list.at(0)->crewData.weapon.type, WeaponType::None);
    EXPECT_EQ(data->hr->list.at(0)->crews.at(0)->payment, 0);
    EXPECT_EQ(data->chapterStatus->chapterNumber, 1);

    const auto kept = prefs.Damaged();
    std::map<std::string, std::string> texts;
    for (const auto& row : kept) {
        texts[row.key] = row.text;
        // rfind with position 0 matches only at the start, so the reason has to begin with
        // "clamped".
        EXPECT_EQ(row.reason.rfind("clamped", 0), 0u) << row.reason;
    }
    // Seven keys held a value out of range. storeData counts once although three of its numbers
    // were clamped.
    EXPECT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts["storeData"], store) << "the text as it was";
    EXPECT_EQ(texts["playerGoldAmount"], std::to_string(INT_MAX));
}

TEST_F(HostileSaveTest, ListsLongerThanAnyTheGameMakesStartTheirKeyFresh) {
    std::string coins = R"({"itemData":[)";
    // The loop runs to MaxStackItems inclusive and so writes one coin more than the limit.
    for (int i = 0; i <= MaxStackItems; ++i) coins += std::string(i ? "," : "") + R"({"type":"Gold"})";
    coins += "]}";
    prefs.SetInt("login", 0);
    prefs.SetString("groundGoldStack", coins);
    // This list has a single slot; the 1000 characters of its key are what goes too far.
    prefs.SetString("factoryData", R"({"list":[{"slotID":2,"key":")" + std::string(1000, 'F') + R"("}]})");
    Load();
    EXPECT_TRUE(data->groundGoldStack->itemData.empty());
    EXPECT_TRUE(data->factory->list.empty());
    EXPECT_EQ(DamagedKeys(), (std::vector<std::string>{"groundGoldStack", "factoryData"}));
}

// A slot at 1e308 loaded and then aborted inside the physics library; a deck of -1 loaded and
// left a raft where nothing could be built.
TEST(DataRangeTest, RaftPlacesAndSizesMustBeFiniteAndOnTheDeck) {
    // Each row gives the text to find, its replacement and what the error must mention. 1e308 and
    // 1e39 are valid doubles but too large for a float, -40 is finite but off a deck 14 wide, and
    // 1e400 overflows even a double, so it fails while parsing.
    const std::vector<test::DataFileEdit> edits = {
        {"\"position\": [-4.0, 0.0, 4.5]", "\"position\": [1e308, 0.0, 4.5]", "slots[0].position[0]"},
        {"\"position\": [-4.0, 0.0, 4.5]", "\"position\": [-4.0, 0.0, 1e39]", "slots[0].position[2]"},
        {"\"position\": [-4.0, 0.0, 4.5]", "\"position\": [-40.0, 0.0, 4.5]", "slots[0].position"},
        {"\"size\": [14.0, 0.5, 18.0]", "\"size\": [-1, 0.5, 18.0]", "deck.size[0]"},
        {"\"size\": [14.0, 0.5, 18.0]", "\"size\": [14.0, 0.5, 1e400]", "not valid JSON"},
    };
    test::ExpectEachEditRejected(RaftLayout::FileName, edits, [](const std::filesystem::path& dir) { RaftLayout::Load(dir); });
}

// A member name the file made up is part of the path in a message: a long one is cut too.
TEST(DataRangeTest, AnErrorUnderALongMemberNameStaysShort) {
    test::TempDir dir;
    std::ofstream(dir.Path() / "long.json") << "{\"" << std::string(100000, 'k') << "\":{\"size\":\"big\"}}";
    const DataNode file = LoadDataFile(dir.Path() / "long.json");
    const std::string name = file.Raw().begin().key();
    try {
        file.Object(name).Float("size");
        ADD_FAILURE() << "read a text as a number";
    } catch (const DataError& error) {
        EXPECT_LT(std::string(error.what()).size(), 500u);
        // Cutting the long member name must not cost the file name, which tells the reader where
        // to look.
        EXPECT_NE(std::string(error.what()).find("long.json"), std::string::npos);
    }
}

class GoldCounterTest : public test::PlayerFixture {};

TEST_F(GoldCounterTest, TheCounterStopsAtItsLimitInsteadOfWrapping) {
    OwnerController& owner = MakePlayer();
    // Starting exactly at the limit makes a single coin enough to go past it.
    owner.gold->SetValue(MaxGold);
    owner.AddGold(&MakeLoose("Gold", {1.0f, 0.0f, 0.0f}, false));
    Step(30);
    EXPECT_EQ(owner.gold->Value(), MaxGold);
}

}  // namespace
}  // namespace dw
