/*
 * Drives the lobby, leaderboard, result, matchmaking and login screens the way a player does, by
 * pressing named buttons and advancing frames, then reads the state of their components. The board
 * tests write a profile and a leaderboard into the save directory and start the game on them
 * through StartWithFullBoard, which also looks up the panel and back controller that they use.
 * Those pointers belong to the running game and end with it. The terms tests store no profile, so
 * the game opens on the terms instead of the lobby.
 */
#include "game/match/BackController.h"
#include "game/match/LeaderboardItem.h"
#include "game/match/LeaderboardManager.h"
#include "game/match/LeaderboardPanel.h"
#include "game/match/LoginManager.h"
#include "game/match/MatchRewardPanel.h"
#include "game/match/MatchmakingPage.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/MatchGameFixture.h"

#include <vector>

namespace dw {
namespace {

// The lobby over a full board of thirty, the player at `selfRank`.
class MatchScreensTest : public test::MatchGameFixture {
protected:
    // The save has to be complete before Start, because the game reads it as it comes up. A match
    // count above zero keeps the lobby idle instead of sending the player into matchmaking.
    // selfRank must lie between 1 and 30, since it also indexes the board.
    void StartWithFullBoard(int selfRank) {
        LeaderboardData board;
        for (int rank = 1; rank <= 30; ++rank) {
            // Far apart, so the lobby visit's few cups reorder nobody.
            const int cups = (31 - rank) * 100;
            const bool self = rank == selfRank;
            board.users.push_back(std::make_shared<BoardUser>(
                BoardUser{self ? "self" : "fake1", rank, self ? "Me" : "Sailor" + std::to_string(rank), cups}));
        }
        // The profile gets the same cups as the player's row, for rank 15 (31 - 15) * 100 = 1600,
        // so both records agree on the player's place.
        StoreProfile(3, {}, {board.users[static_cast<size_t>(selfRank - 1)]->cup}, "Me");
        {
            // The block ends this store before Start opens the same directory.
            PrefsStore prefs(save.Path());
            prefs.SetString(LeaderboardManager::LeaderboardKey, ToJsonText(board));
            prefs.Save();
        }
        Start();
        ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
        Frames(1);
        panel = Find<LeaderboardPanel>();
        back = Find<BackController>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(back, nullptr);
    }
    // Ranks of the rows wholly inside the viewport.
    std::vector<int> VisibleRanks() {
        // The ranks come in the order of Items(), which is why callers can take front() as the top
        // row.
        std::vector<int> ranks;
        const GameObject* viewport = panel->Viewport();
        const float half = viewport->GetComponent<RectTransform>()->size.y * 0.5f;
        const float middle = viewport->Position().y;
        for (const auto& item : panel->Items()) {
            const float y = item->gameObject().Position().y;
            const float rowHalf = LeaderboardPanel::RowHeight * 0.5f;
            // Positions are row centres, so half a row is added and taken away to test both edges.
            // The 0.01 keeps a row that lies flush with the viewport's edge from being lost to
            // rounding.
            if (y + rowHalf <= middle + half + 0.01f && y - rowHalf >= middle - half - 0.01f) {
                ranks.push_back(item->Data()->rank);
            }
        }
        return ranks;
    }
    LeaderboardPanel* panel = nullptr;
    BackController* back = nullptr;
};

// The board opens on the player's row wherever it stands, without empty space past the ends,
// and every scroll reaches the whole board without running past it.
TEST_F(MatchScreensTest, TheBoardOpensOnThePlayerAndScrollsOverTheWholeList) {
    // Seven rows fit. Rank 15 sits in the middle of 12 to 18, while ranks 1 and 30 are held at the
    // ends, showing 1 to 7 and 24 to 30.
    const struct {
        int selfRank;
        int firstShown;  // rank at the top of the viewport when the board opens
    } opens[] = {{1, 1}, {15, 12}, {30, 24}};
    for (const auto& open : opens) {
        SCOPED_TRACE("the player at rank " + std::to_string(open.selfRank));
        StartWithFullBoard(open.selfRank);
        Press("LeaderboardButton");
        Frames(2);
        const std::vector<int> shown = VisibleRanks();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), open.firstShown);
        EXPECT_NE(std::find(shown.begin(), shown.end(), open.selfRank), shown.end()) << "the player's row is in view";
        // The next start writes to the same save directory, so the old game has to end first.
        // Until StartWithFullBoard looks them up again, panel and back point at nothing.
        game.reset();
    }

    StartWithFullBoard(30);
    Press("LeaderboardButton");
    Frames(2);
    // These run in order on one open board, so a step starts where the last one ended unless it
    // scrolls to the top itself. Three rows down from 1 gives 4, and half a row more cuts into
    // rank 4, leaving 5 as the first whole row. A page goes from 1 to 7, so the last of the seven
    // rows becomes the first.
    const struct {
        const char* input;
        std::function<void()> scroll;
        int firstShown;
    } scrolls[] = {
        {"to the top", [&] { panel->ScrollToTop(); }, 1},
        {"a row up past the top stays", [&] { panel->ScrollRows(-1); }, 1},
        {"three rows down", [&] { panel->ScrollRows(3); }, 4},
        {"a drag of half a row rounds to the rows fully shown", [&] { panel->ScrollBy(LeaderboardPanel::RowHeight * 0.5f); }, 5},
        {"a page down", [&] { panel->ScrollToTop(); panel->ScrollPages(1); }, 7},
        {"to the bottom", [&] { panel->ScrollToBottom(); }, 24},
        {"a page down past the bottom stays", [&] { panel->ScrollPages(1); }, 24},
    };
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.input);
        s.scroll();
        // No frame runs between the scroll and this reading, so the rows must have moved at once.
        const std::vector<int> shown = VisibleRanks();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), s.firstShown);
    }
    Press("CloseButton");
    // The last step left the board at the bottom, so a scroll that still worked would change this
    // offset.
    const float offset = panel->ScrollOffset();
    panel->ScrollToTop();
    EXPECT_EQ(panel->ScrollOffset(), offset) << "a closed board does not scroll";
}

// Esc goes back one screen at a time; the lobby asks before the window closes.
TEST_F(MatchScreensTest, BackClosesOneScreenAtATimeAndAsksBeforeQuitting) {
    StartWithFullBoard(10);
    Press("LeaderboardButton");
    Frames(2);
    back->Back();
    EXPECT_FALSE(panel->IsShown()) << "the board closes first";
    EXPECT_FALSE(back->IsAskingToQuit());
    back->Back();
    EXPECT_TRUE(back->IsAskingToQuit()) << "the lobby asks";
    // The question behaves like a screen of its own: Back dismisses it without requesting a quit,
    // so it has to be raised again before QuitButton can confirm it.
    back->Back();
    EXPECT_FALSE(back->IsAskingToQuit()) << "back again stays";
    EXPECT_FALSE(back->QuitRequested());
    back->Back();
    Press("QuitButton");
    EXPECT_TRUE(back->QuitRequested());
}

TEST_F(MatchScreensTest, BackFromTheNamePanelReturnsToTheTerms) {
    Start();
    Frames(2);
    Press("AcceptButton");
    auto* login = Find<LoginManager>();
    auto* backHere = Find<BackController>();
    ASSERT_NE(backHere, nullptr);
    // The terms are the first screen of a new player, so the next Back has no screen to return to
    // and asks about quitting instead.
    backHere->Back();
    EXPECT_TRUE(login->privacyPolicy->ActiveSelf());
    EXPECT_NE(Button("AcceptButton"), nullptr);
    backHere->Back();
    EXPECT_TRUE(backHere->IsAskingToQuit());
}

// Play again leaves the result panel wholly before matchmaking shows: never both at once.
TEST_F(MatchScreensTest, PlayAgainShowsOneScreenAtATime) {
    StartWithFullBoard(10);
    auto* result = Find<MatchRewardPanel>();
    result->Show(MatchResultType::Win);
    Seconds(1.5);
    Press("AgainButton");
    const CanvasGroup* resultGroup = result->gameObject().GetComponent<CanvasGroup>();
    auto* matchmaking = Find<MatchmakingPage>();
    const CanvasGroup* searchGroup = matchmaking->gameObject().GetComponent<CanvasGroup>();
    bool searched = false;
    // Stops at the first frame in which matchmaking shows, after checking that frame for an
    // overlap. If it has not come within 60 frames, the check after the loop fails.
    for (int frame = 0; frame < 60 && !searched; ++frame) {
        Frames(1);
        // An inactive page may still hold an alpha above zero, so being shown takes both
        // conditions.
        const bool searchShown = matchmaking->gameObject().ActiveSelf() && searchGroup->alpha > 0.0f;
        EXPECT_FALSE(searchShown && resultGroup->alpha > 0.0f) << "frame " << frame;
        searched = searchShown;
    }
    EXPECT_TRUE(searched) << "matchmaking follows";
}

// With no browser to start, the terms' addresses show with a copy button that copies them.
TEST_F(MatchScreensTest, WithoutABrowserTheTermsShowTheirAddressesToCopy) {
    std::string copied;
    MatchGameOptions options;
    options.saveDirectory = save.Path();
    options.openLinks = true;
    // Nothing exists at this path, so starting the opener fails and the login screen falls back to
    // showing the addresses.
    options.urlOpener = (save.Path() / "no-such-opener").string();
    // Takes the place of the clipboard, so the copied text can be compared.
    options.copyText = [&copied](const std::string& text) { copied = text; };
    game = std::make_unique<MatchGame>(options);
    Frames(2);
    Press("TermsButton");
    auto* login = Find<LoginManager>();
    ASSERT_TRUE(login->addressPanel->ActiveSelf());
    const std::string& shown = login->addressText->text;
    EXPECT_NE(shown.find(game->Tuning().termsOfService), std::string::npos) << shown;
    EXPECT_NE(shown.find(game->Tuning().privacyPolicy), std::string::npos) << shown;
    Press("CopyButton");
    // The copy is the whole text on the screen, with both addresses in it.
    EXPECT_EQ(copied, shown);
    Find<BackController>()->Back();
    EXPECT_FALSE(login->addressPanel->ActiveSelf()) << "Esc closes it";
    EXPECT_NE(Button("AcceptButton"), nullptr) << "the terms are still there to accept";
}

}  // namespace
}  // namespace dw
