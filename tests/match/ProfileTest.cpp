/*
 * Checks how the player's profile is created, loaded, changed and saved, and how it decides which
 * screen a launch leads to. Most tests put records into the save directory, start the game on them
 * and compare the live models with the preferences file read back separately. A launch without a
 * profile goes through the terms and the name panel, while one with a finished match goes straight
 * to the lobby. The records for user, league and experience are JSON texts under separate keys, so
 * one can be replaced while the others survive.
 */
#include "game/match/LoginManager.h"
#include "game/match/MatchmakingPage.h"
#include "game/match/NameInputPanel.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/ui/UITextInput.h"
#include "tests/support/MatchGameFixture.h"
#include "tests/support/SqliteReader.h"

#include <climits>
#include <regex>

namespace dw {
namespace {

using test::MatchGameFixture;

// Level n costs 100 * n points, and what is left over carries on to the next level. From level 1
// with 0 points, 250 pays 100 for level 1 and leaves 150, which is short of the 200 for level 2.
// In the last case the sum is 2147483687, past the range of int; the 6553 levels passed cost
// 2147418100 and leave 65587.
TEST(ExperienceTest, LevelsArePassedAtOneHundredTimesTheLevel) {
    struct Case {
        const char* name;
        ExperienceModel before;
        int gained;
        ExperienceModel after;
    } cases[] = {
        {"one level with change", {1, 90}, 50, {2, 40}},
        {"from nothing past one level", {1, 0}, 250, {2, 150}},
        {"nothing gained", {3, 299}, 0, {3, 299}},
        {"exactly one level", {1, 50}, 50, {2, 0}},
        {"several levels at once", {1, 0}, 100 + 200 + 300 + 5, {4, 5}},
        {"the edge of the range does not overflow", {1, INT_MAX - 10}, 50, {6554, 65587}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExperienceModel model = c.before;
        UserManager::AddExperience(model, c.gained);
        EXPECT_EQ(model.level, c.after.level);
        EXPECT_EQ(model.exp, c.after.exp);
    }
}

class ProfileTest : public MatchGameFixture {};

// No frame has run when the file is read, so Start itself must have written all five keys. The
// JSON is compared as text, which fixes the order of the fields and the absence of spaces.
TEST_F(ProfileTest, FirstLaunchStoresTheFreshProfileAndShowsTheTerms) {
    Start();
    const auto stored = test::ReadPrefsFile(save.Path() / PrefsStore::FileName);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored.at("model_version"), "4");
    EXPECT_EQ(stored.at("match_count"), "0");
    EXPECT_EQ(stored.at("league"), R"({"cups":0})");
    EXPECT_EQ(stored.at("experience"), R"({"level":1,"exp":0})");
    std::smatch name;
    const std::string user = stored.at("user");
    // The raw string needs its own delimiter, because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one. Group 1 is the id and group 2 the number
    // in the generated name.
    ASSERT_TRUE(std::regex_match(user, name, std::regex(R"re(\{"id":"([0-9a-f-]{36})","name":"Player(\d{4})"\})re"))) << user;
    EXPECT_TRUE(DeviceIdentifier::IsValid(name[1].str()));
    EXPECT_EQ(name[1].str(), game->DeviceId());
    const int number = std::stoi(name[2].str());
    EXPECT_GE(number, 1015);
    EXPECT_LE(number, 1499);

    Frames(1);
    auto* login = Find<LoginManager>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->privacyPolicy->ActiveSelf());
    EXPECT_FALSE(login->IsLoadingLobby());
}

// The typed name has spaces at both ends and quotes inside, so trimming it or failing to escape it
// in the JSON would show in the comparison with the file.
TEST_F(ProfileTest, AcceptingAndSubmittingStoreTheNameAsTypedAndOpenMatchmaking) {
    Start();
    Frames(2);
    Press("AcceptButton");
    auto* panel = Find<NameInputPanel>();
    ASSERT_TRUE(panel->gameObject().ActiveSelf());
    EXPECT_EQ(panel->nameInputField->text, Profile().user->name) << "pre-filled with the generated name";

    // A name is text, never a format: braces and percent signs are kept as they are.
    const std::string typed = " {0} %s%n \"quoted\" ";
    panel->nameInputField->SetText(typed);
    Press("SubmitButton");
    // Saved in the frame of the press, before the lobby has loaded.
    EXPECT_EQ(FromJsonText<UserModel>(test::ReadPrefsFile(save.Path() / PrefsStore::FileName).at("user")).name, typed);
    // The press has saved the name but the lobby is still to come, which leaves a gap in which a
    // second press can land.
    EXPECT_EQ(Find<LobbyPage>(), nullptr);
    Press("SubmitButton");  // a second press loads no second lobby
    ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
    Frames(1);
    EXPECT_EQ(Find<LobbyPage>()->userNameText->text, typed);
    EXPECT_EQ(Find<LobbyPage>()->cupCountText->text, "0");
    EXPECT_EQ(Find<LobbyPage>()->levelText->text, "1");
    // The match count is still 0 here. A stored count of 1 would leave the player waiting in the
    // lobby.
    EXPECT_TRUE(Find<MatchmakingPage>()->IsSearching()) << "a player without a finished match goes into matchmaking";
}

// A name that breaks the rule stays on the panel with the reason on the screen; nothing is
// stored or submitted until the player types one that keeps it.
TEST_F(ProfileTest, NamesPastTheLengthOrWithUndrawableSignsAreRefusedWithAMessage) {
    // The first name is twenty characters but 33 bytes in UTF-8, so a limit counted in bytes would
    // refuse it. One more letter makes 21. The bytes EF BF BD are the UTF-8 form of U+FFFD, and
    // the tab is U+0009; the panel names either sign by its code point.
    const struct {
        const char* what;
        std::string typed;
        const char* message;  // a part of what the panel says; empty: taken
    } cases[] = {
        {"twenty characters in any script", "Łukasz Żółć Δημήτρης", ""},
        {"twenty-one characters", "Łukasz Żółć Δημήτρηςx", "21 characters; a name has at most 20"},
        {"a sign no font has", "Ann\xEF\xBF\xBD", "U+FFFD"},
        {"a control character", "A\tB", "U+0009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a directory of its own, each case is a first launch that begins at the terms and
        // sees no name stored by the case before.
        test::TempDir own;
        game.reset();
        MatchGameOptions options;
        options.saveDirectory = own.Path();
        game = std::make_unique<MatchGame>(options);
        Frames(2);
        Press("AcceptButton");
        auto* panel = Find<NameInputPanel>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->messageText, nullptr);
        EXPECT_NE(panel->messageText->text.find("Up to 20 characters"), std::string::npos) << "the rule is on the screen";
        // Without this the field would cut the text to its limit, and the panel's own check would
        // never see the 21st character.
        panel->nameInputField->characterLimit = 0;  // as a paste past the field's own limit would be
        panel->nameInputField->SetText(c.typed);
        Press("SubmitButton");
        Frames(2);
        // An empty message marks the name that is taken. The checks below it hold for refused
        // names.
        if (*c.message == '\0') {
            EXPECT_EQ(Profile().user->name, c.typed);
            continue;
        }
        EXPECT_NE(panel->messageText->text.find(c.message), std::string::npos) << panel->messageText->text;
        EXPECT_NE(Profile().user->name, c.typed);
        EXPECT_TRUE(panel->nameInputField->gameObject().ActiveSelf()) << "the field stays for another try";
        EXPECT_FALSE(Find<LoginManager>()->IsLoadingLobby());
    }
}

// The field counts characters, not bytes: a limit never cuts a letter in half.
TEST(NameFieldTest, TheLimitCountsCharacters) {
    // The field works without a scene or a game. Text past the limit is cut, not refused: of five
    // three-byte characters the first four stay whole, 12 bytes in all.
    UITextInput field;
    field.characterLimit = 4;
    field.SetText("Żółćx");
    EXPECT_EQ(field.text, "Żółć");
    field.SetText("桜井翔太郎");
    EXPECT_EQ(field.text, "桜井翔太");
}

TEST_F(ProfileTest, ReturningPlayerSkipsTheTermsAndWaitsInTheLobby) {
    // One finished match is enough to count as a returning player.
    StoreProfile(1, {3, 120}, {42});
    Start();
    ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
    Frames(2);
    auto* lobby = Find<LobbyPage>();
    EXPECT_EQ(lobby->userNameText->text, "Tester");
    EXPECT_EQ(lobby->cupCountText->text, "42");
    EXPECT_EQ(lobby->levelText->text, "3");
    EXPECT_FALSE(Find<MatchmakingPage>()->IsSearching());
    EXPECT_EQ(Find<LoginManager>(), nullptr);
    // Read back and saved again at once.
    EXPECT_EQ(test::ReadPrefsFile(save.Path() / PrefsStore::FileName).at("experience"), R"({"level":3,"exp":120})");
}

TEST_F(ProfileTest, AnotherModelVersionStartsANewProfileButKeepsTheMatchCount) {
    StoreProfile(7, {5, 10}, {99}, "Old");
    {
        // Only the version is overwritten, so the records beside it are still readable and the
        // reset comes from the version alone. The game's own version is 4, as a first launch
        // stores it.
        PrefsStore prefs(save.Path());
        prefs.SetInt(UserManager::ModelVersionKey, 3);
        prefs.Save();
    }
    Start();
    EXPECT_EQ(Profile().matchCount->Value(), 7);
    EXPECT_NE(Profile().user->name, "Old");
    // The new profile takes its id from the device, as on a first launch.
    EXPECT_EQ(Profile().user->id, game->DeviceId());
    EXPECT_EQ(Profile().experience->level, 1);
    EXPECT_EQ(Profile().league->cups, 0);
}

TEST_F(ProfileTest, CupsAddWithoutBoundsAndCountOneMatch) {
    StoreProfile(0, {}, {3});
    Start();
    // One call changes the cups, counts the match and saves both without waiting for a frame. Cups
    // may go below zero: 3 - 5 = -2.
    game->Users()->IncrementCup(-5);
    EXPECT_EQ(Profile().league->cups, -2);
    EXPECT_EQ(Profile().matchCount->Value(), 1);
    const auto stored = test::ReadPrefsFile(save.Path() / PrefsStore::FileName);
    EXPECT_EQ(stored.at("league"), R"({"cups":-2})");
    EXPECT_EQ(stored.at("match_count"), "1");

    // Sets the live model directly to get next to the edge. INT_MAX - 1 + 10 would overflow an
    // int, so the sum has to be limited.
    Profile().league->cups = INT_MAX - 1;
    game->Users()->IncrementCup(10);
    EXPECT_EQ(Profile().league->cups, INT_MAX) << "a sum past the range stops at its edge";
}

// One stored record to spoil: the preferences key and the text put under it. GoogleTest finds
// PrintTo by the argument's type, and the cut at 60 characters keeps the 5000-letter name out of
// the test output.
struct DamagedText {
    const char* name;
    const char* key;
    std::string text;
    friend void PrintTo(const DamagedText& c, std::ostream* out) { *out << c.key << " " << c.text.substr(0, 60); }
};

class DamagedProfileTest : public MatchGameFixture, public ::testing::WithParamInterface<DamagedText> {};

// A damaged record is kept aside and starts fresh; the other records and the match count stay.
TEST_P(DamagedProfileTest, IsKeptAsideAndStartsFresh) {
    const DamagedText& c = GetParam();
    // A sound profile goes in first and then one record is overwritten, so anything else that
    // changes was lost through that one record.
    StoreProfile(4, {2, 30}, {17}, "Kept");
    {
        PrefsStore prefs(save.Path());
        prefs.SetString(c.key, c.text);
        prefs.Save();
    }
    Start();
    const std::string key = c.key;
    EXPECT_EQ(Profile().matchCount->Value(), 4);
    // Each record falls back by itself. The values tell the two outcomes apart: 17 cups or 0,
    // level 2 or 1.
    EXPECT_EQ(Profile().league->cups, key == "league" ? 0 : 17);
    EXPECT_EQ(Profile().experience->level, key == "experience" ? 1 : 2);
    if (key == "user") {
        EXPECT_NE(Profile().user->name, "Kept");
        EXPECT_EQ(Profile().user->id, game->DeviceId());
    } else {
        EXPECT_EQ(Profile().user->name, "Kept");
    }
    const auto damaged = game->Prefs().Damaged();
    // Exactly one entry, so sound records are not set aside along with the damaged one, and its
    // text is kept unchanged.
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].key, c.key);
    EXPECT_EQ(damaged[0].text, c.text);
    // The fresh record is stored in its place, so the next launch reads it.
    const auto stored = test::ReadPrefsFile(save.Path() / PrefsStore::FileName);
    EXPECT_NE(stored.at(c.key), c.text);
    Frames(3);
    EXPECT_NE(Find<LobbyPage>(), nullptr) << "the returning player still reaches the lobby";
}

// The damage comes in several kinds: text that does not parse, JSON of the wrong shape or type,
// values that do not fit, such as 99999999999 in a 32-bit int, and values that fit but break a
// rule, such as level 0 or negative points. The lambda turns name into part of the test's name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, DamagedProfileTest,
    ::testing::Values(DamagedText{"UserNotJson", "user", "{\"id\":"},
                      DamagedText{"UserNotAnObject", "user", "[1,2]"},
                      DamagedText{"UserNameANumber", "user", R"({"id":"x","name":5})"},
                      DamagedText{"UserNameTooLong", "user", R"({"id":"x","name":")" + std::string(5000, 'a') + "\"}"},
                      DamagedText{"UserEmptyText", "user", ""},
                      DamagedText{"LeagueCupsAFraction", "league", R"({"cups":1.5})"},
                      DamagedText{"LeagueCupsPast32Bits", "league", R"({"cups":99999999999})"},
                      DamagedText{"LeagueNestedTooDeep", "league", R"({"cups":{"a":{"b":[[[1]]]}}})"},
                      DamagedText{"ExperienceLevelZero", "experience", R"({"level":0,"exp":0})"},
                      DamagedText{"ExperienceNegativePoints", "experience", R"({"level":2,"exp":-1})"},
                      DamagedText{"ExperienceMissingLevel", "experience", R"({"exp":5})"}),
    [](const ::testing::TestParamInfo<DamagedText>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dw
