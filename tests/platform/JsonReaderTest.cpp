/*
 * Checks the quick JSON reader against the JSON library, which serves as the reference.
 * ReadsAsTheLibrary runs one text through both and lets SameTree compare the results. The tests
 * feed it the shipped data files, a hand-picked list of forms and edge cases, and randomly damaged
 * copies of the shipped files. Giving a text up counts as agreement there, so tests that need the
 * quick reader to succeed ask for that separately.
 */
#include "platform/json/DataFile.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonText.h"
#include "tests/support/TextDamage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

// The same tree down to each number's kind (signed, unsigned, double, the sign of a zero) and
// each object's member order; the library's own == takes 5 and 5u, or 0.0 and -0.0, as equal.
::testing::AssertionResult SameTree(const Json& quick, const Json& library, const std::string& at = "$") {
    // The library has separate types for signed, unsigned and floating numbers, so this tells 5
    // from 5u. The branches below can then rely on both sides being of one kind.
    if (quick.type() != library.type()) {
        return ::testing::AssertionFailure() << at << ": " << quick.type_name() << " " << quick.dump() << " against "
                                             << library.type_name() << " " << library.dump();
    }
    if (quick.is_object()) {
        if (quick.size() != library.size()) return ::testing::AssertionFailure() << at << ": member counts differ";
        // Both objects are walked in step, so a different member order shows up as a key mismatch.
        // The size check above keeps the second iterator from running past its end.
        for (auto q = quick.begin(), l = library.begin(); q != quick.end(); ++q, ++l) {
            if (q.key() != l.key()) return ::testing::AssertionFailure() << at << ": member " << q.key() << " against " << l.key();
            if (auto same = SameTree(q.value(), l.value(), at + "." + q.key()); !same) return same;
        }
        return ::testing::AssertionSuccess();
    }
    if (quick.is_array()) {
        if (quick.size() != library.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
        for (size_t i = 0; i < quick.size(); ++i) {
            if (auto same = SameTree(quick[i], library[i], at + "[" + std::to_string(i) + "]"); !same) return same;
        }
        return ::testing::AssertionSuccess();
    }
    if (quick.is_number_float()) {
        const double q = quick.get<double>(), l = library.get<double>();
        // Comparing the bytes tells 0.0 from -0.0, which == on doubles would not.
        if (std::memcmp(&q, &l, sizeof q) != 0) return ::testing::AssertionFailure() << at << ": " << q << " against " << l;
        return ::testing::AssertionSuccess();
    }
    // What is left is null, booleans, strings and integers of the same signedness, where the
    // library's == is exact enough.
    if (quick != library) return ::testing::AssertionFailure() << at << ": " << quick.dump() << " against " << library.dump();
    return ::testing::AssertionSuccess();
}

// The quick reader may give a text up, never read it otherwise than the library: what the
// library refuses it refuses, what it reads it reads to the same tree.
::testing::AssertionResult ReadsAsTheLibrary(const std::string& text) {
    const std::optional<Json> quick = ReadPlainJson(text, MaxJsonDepth);
    Json library;
    // The base exception is caught because a refusal is not always a syntax error: 1e309 is well
    // formed but fails as out of range.
    try {
        library = Json::parse(text);
    } catch (const Json::exception& e) {
        if (quick) return ::testing::AssertionFailure() << "read what the library refuses (" << e.what() << "): " << text;
        return ::testing::AssertionSuccess();
    }
    // The library read the text and the quick reader gave it up, which is allowed.
    if (!quick) return ::testing::AssertionSuccess();
    if (auto same = SameTree(*quick, library); !same) return same << " in " << text;
    return ::testing::AssertionSuccess();
}

std::string Slurp(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are on disk, so the readers see the file's real bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> ShippedDataFiles() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(DataDirectory())) {
        if (entry.path().extension() == ".json") texts.push_back(Slurp(entry.path()));
    }
    return texts;
}

TEST(JsonReaderTest, ReadsTheShippedDataFilesAsTheLibraryDoes) {
    const auto texts = ShippedDataFiles();
    // Without this an empty directory would pass, since the loop would check nothing.
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        // ReadsAsTheLibrary alone would accept a reader that gave up on everything, so success is
        // demanded first.
        ASSERT_TRUE(ReadPlainJson(text, MaxJsonDepth).has_value()) << "gave up on a shipped file:\n" << text;
        EXPECT_TRUE(ReadsAsTheLibrary(text));
    }
}

TEST(JsonReaderTest, ReadsEachFormAsTheLibraryOrLeavesItToIt) {
    // 18446744073709551615 is the largest unsigned 64-bit value and -9223372036854775808 the
    // smallest signed one; one step past either, the library turns to a double. The refused forms
    // matter as much as the others, since the quick reader must not accept what the library
    // rejects.
    const std::vector<std::string> texts = {
        // what the game writes
        R"({"chapterNumber":2,"isCompleted":false,"enemyDefeatStatuses":[true,false],"enemyRaftData":[{"treasure":{"itemData":[]},"crewData":[]}]})",
        R"( {"a" : [ 1 , -2 , 0.5 , -0.0 , 1e3 , 2E-2 , null ] , "b" : "x\"y\\z\/\b\f\n\r\t" } )",
        "0", "-0", "7", "-7", "123456789012345678", "-123456789012345678", "\"\"", "[]", "{}", "[[[]]]",
        "true", "false", "null", "\t\r\n 5 \t\r\n",
        // numbers at the edges of the library's kinds
        "1234567890123456789", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1e308", "1e309", "-1e309", "1e-400", "4.9e-324", "2.2250738585072014e-308",
        "0.1", "1.7976931348623157e308", "123.456e-7",
        // keys said twice, in and out of order
        R"({"a":1,"b":2,"a":3})", R"({"a":{"x":1},"a":[2]})",
        // what the library refuses
        "", " ", "{", "}", "[1,]", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{1:2}", "01", "-", "-01", "1.", ".5", "1e",
        "1e+", "+1", "tru", "nul", "falsey", "[1]x", "\"abc", "\"a\x01\"", "\"\\x\"", "// c\n1", "/* c */1", "NaN",
        "Infinity", "[1]\x00", std::string("\"a\0b\"", 5), "\"\\u0041\"", "\"\\ud800\"", "\"\xc3\xa9\"", "\"\xff\"",
        "\"\xed\xa0\x80\"", "[\"\x7f\"]"};
    for (const std::string& text : texts) EXPECT_TRUE(ReadsAsTheLibrary(text));
}

TEST(JsonReaderTest, NestingPastTheLimitIsLeftToTheLibrary) {
    // Exactly MaxJsonDepth nested arrays must still be read, and one more pair of brackets must
    // not. ParseJsonText refuses the deeper text with its own exception type.
    const std::string deepest = std::string(MaxJsonDepth, '[') + std::string(MaxJsonDepth, ']');
    const std::string tooDeep = "[" + deepest + "]";
    EXPECT_TRUE(ReadPlainJson(deepest, MaxJsonDepth).has_value());
    EXPECT_FALSE(ReadPlainJson(tooDeep, MaxJsonDepth).has_value());
    EXPECT_THROW(ParseJsonText(tooDeep), JsonTextError);
}

// Seeded damage to real texts: every byte replaced, dropped or doubled now and then, by
// characters that matter to JSON.
TEST(JsonReaderTest, DamagedTextsReadAsTheLibraryOrAreLeftToIt) {
    // A fixed seed repeats the same run of random numbers, but the files are picked by their place
    // in the directory listing, whose order is unspecified. A failing round may therefore use
    // another file on another machine.
    std::mt19937 random(20261224);
    const std::string characters = "{}[]\",:.-+eE019 \t\n\\/utfnal\x01\x7f\x80\xc3\xa9";
    const auto texts = ShippedDataFiles();
    ASSERT_FALSE(texts.empty());
    for (int round = 0; round < 3000; ++round) {
        // Each round damages a fresh copy, so damage does not pile up from round to round.
        std::string text = texts[random() % texts.size()];
        test::DamageText(random, text, characters);
        ASSERT_TRUE(ReadsAsTheLibrary(text)) << "round " << round;
    }
}

}  // namespace
}  // namespace dw
