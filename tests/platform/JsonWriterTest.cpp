/*
 * Compares two ways of turning a save record into text: building a Json document and dumping it,
 * and writing the text directly with ToJsonText. SameAsDocument runs both on one record and wants
 * the same bytes, or an exception from both. The tests fill records with awkward strings, extreme
 * numbers, null entries and defaults, then pass them through that comparison.
 */
#include "game/start/SaveData.h"
#include "platform/json/JsonRecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace dw {
namespace {

// Saves are written straight from the records; the text must stay the one the document gives,
// byte for byte, or an old save and a new one would differ for the same game.
template <class T>
::testing::AssertionResult SameAsDocument(const T& record) {
    std::string document;
    bool documentThrew = false;
    // Each way is tried on its own, so that a throw from one does not hide what the other does.
    // The library's dump throws on invalid UTF-8 by default, which the broken and cut strings
    // below bring about.
    try {
        document = Json(record).dump();
    } catch (const Json::exception&) {
        documentThrew = true;
    }
    std::string written;
    bool writerThrew = false;
    try {
        written = ToJsonText(record);
    } catch (const Json::exception&) {
        writerThrew = true;
    }
    if (documentThrew != writerThrew) {
        return ::testing::AssertionFailure() << (documentThrew ? "only the document" : "only the writer") << " threw";
    }
    // When both threw, both strings are still empty and compare equal, so a shared refusal counts
    // as agreement.
    if (written != document) return ::testing::AssertionFailure() << "\n  written  " << written << "\n  document " << document;
    return ::testing::AssertionSuccess();
}

std::shared_ptr<StackItemData> Item(std::string type, bool received = true) {
    auto item = std::make_shared<StackItemData>();
    item->type = std::move(type);
    item->received = received;
    return item;
}

TEST(JsonWriter, ItemTypesAreWrittenAsTheDocumentEscapesThem) {
    // The first of each pair only names the case in a failure message. The NUL byte is added with
    // a counted constructor, because a string made from a plain literal would end at it.
    const std::pair<const char*, std::string> types[] = {
        {"plain", "Fish"},
        {"empty", ""},
        {"quote and backslash", "Fi\"sh\\"},
        {"short escapes", "a\bb\tc\nd\fe\rf"},
        {"other control bytes", std::string("\x01\x1f", 2) + std::string(1, '\0')},
        {"delete", "\x7f"},
        {"two-byte UTF-8", "Fisch \xc3\xbc"},
        {"four-byte UTF-8", "\xf0\x9f\x90\x9f"},
        {"broken UTF-8", "\xff\xfe"},
        {"cut UTF-8", "\xc3"},
    };
    // Each type goes through a whole StackData rather than a bare string, so the escaping is
    // checked where an item sits inside a list.
    for (const auto& [name, type] : types) {
        SCOPED_TRACE(name);
        StackData stack;
        stack.itemData.push_back(Item(type));
        EXPECT_TRUE(SameAsDocument(stack));
    }
}

TEST(JsonWriter, EveryRecordIsWrittenAsTheDocumentWritesIt) {
    // The lists mix real and null pointers on purpose, so that the writer must treat a null entry
    // as the document does at every level: in the raft list, in its crew and in its treasure.
    ChapterStatus chapters;
    chapters.chapterNumber = INT_MAX;
    chapters.isCompleted = true;
    chapters.enemyDefeatStatuses = {true, false, true};
    auto raft = std::make_shared<EnemyRaftData>();
    raft->treasure.itemData = {Item("Gold", false), nullptr};
    raft->crewData = {std::make_shared<EnemyCrewData>(), nullptr};
    raft->crewData[0]->weapon.type = static_cast<WeaponType>(99);  // past the known weapons
    chapters.enemyRaftData = {raft, nullptr};
    EXPECT_TRUE(SameAsDocument(chapters));

    StoreContainer stores;
    auto store = std::make_shared<StoreData>();
    // Together with INT_MAX above and the negative payment below, this covers the sign and the
    // full width of an int.
    store->slotID = INT_MIN;
    auto client = std::make_shared<ClientData>();
    client->paymentGold = -3;
    client->orderList = {{"Fish", 3}, {"", 0}};
    store->clients = {client, nullptr};
    stores.list = {store, nullptr};
    EXPECT_TRUE(SameAsDocument(stores));

    CrewContainer crew;
    auto member = std::make_shared<BotCrewData>();
    member->crewData.weapon.type = WeaponType::SwordShieldHelmet;
    member->crewData.bagStackData.itemData = {Item("Wood"), Item("Metal", false)};
    crew.list = {member, nullptr};
    EXPECT_TRUE(SameAsDocument(crew));

    WeaponGeneratorContainer generators;
    auto generator = std::make_shared<WeaponGeneratorData>();
    generator->receivedItemStacks = {std::make_shared<StackData>(), nullptr};
    generators.list = {generator};
    EXPECT_TRUE(SameAsDocument(generators));

    // Default containers check the text of records that nobody has filled in.
    EXPECT_TRUE(SameAsDocument(UnlockPointContainer{}));
    EXPECT_TRUE(SameAsDocument(FactoryContainer{}));
    EXPECT_TRUE(SameAsDocument(HRContainer{}));
    EXPECT_TRUE(SameAsDocument(BattleTriggerContainer{}));
    EXPECT_TRUE(SameAsDocument(std::shared_ptr<CrewData>{}));  // a missing record: the fresh one
}

}  // namespace
}  // namespace dw
