/*
 * Builds the lobby as one canvas holding four pages: the lobby card, the leaderboard, matchmaking
 * and the match result. A builder for each page creates the widgets, adds the page's controller
 * component and hands it the widgets together with models from the shared match profile. Button
 * clicks go to methods of those controllers. BuildLobby runs the builders first and then adds the
 * layout and back controllers, which look the pages up in the scene and so depend on that order.
 */
#include "game/content/MatchScenes.h"
#include "game/content/MatchUi.h"
#include "game/match/BackController.h"
#include "game/match/LeaderboardPanel.h"
#include "game/match/LobbyLayoutController.h"
#include "game/match/LobbyPage.h"
#include "game/match/MatchRewardPanel.h"
#include "game/match/MatchmakingPage.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace dw::MatchScenes {

using namespace MatchUi;

namespace {

const glm::vec4 LobbyBackdrop{0.08f, 0.19f, 0.30f, 1.0f};
const glm::vec4 Dim{0.0f, 0.02f, 0.05f, 0.62f};
const glm::vec4 QuietButton{0.55f, 0.70f, 0.85f, 1.0f};
constexpr float DimSide = 20000.0f;  // canvas units: over the whole window
constexpr float LobbyBesideBoardX = -700.0f;  // canvas units: the lobby card beside the open board

// The name, cup count and level texts are created empty and handed to LobbyPage along with the
// models; nothing here writes a value into them.
void BuildLobbyPage(Scene& scene, GameObject& canvas, const MatchContext& context) {
    const MatchProfile& profile = *context.profile;
    // In the middle; the layout moves it aside while the leaderboard is open.
    GameObject& card = Panel(scene, canvas, "LobbyPage", {0.0f, 0.0f}, {1000.0f, 1240.0f}, Card);
    auto& lobby = card.AddComponent<LobbyPage>();
    Text(scene, card, "Welcome", {0.0f, 520.0f}, {900.0f, 70.0f}, "Welcome aboard", 46.0f, MutedInk);
    lobby.userNameText = &Text(scene, card, "UserName", {0.0f, 420.0f}, {900.0f, 110.0f}, "", 84.0f, Ink, true);
    lobby.userNameText->ellipsis = true;

    Icon(scene, card, "CupIcon", {-300.0f, 230.0f}, 120.0f, "Icons/Trophy");
    // Positions are box centres, so left-aligned text begins half a width to the left: -60 - 150 =
    // -210, just right of the cup icon, whose edge is at -300 + 60 = -240.
    Text(scene, card, "CupLabel", {-60.0f, 260.0f}, {300.0f, 60.0f}, "Cups", 44.0f, MutedInk, false, UIText::Align::Left);
    lobby.cupCountText =
        &Text(scene, card, "CupCount", {-60.0f, 195.0f}, {300.0f, 80.0f}, "", 70.0f, Gold, true, UIText::Align::Left);
    Icon(scene, card, "LevelIcon", {160.0f, 230.0f}, 120.0f, "Icons/Star");
    Text(scene, card, "LevelLabel", {370.0f, 260.0f}, {260.0f, 60.0f}, "Level", 44.0f, MutedInk, false,
         UIText::Align::Left);
    lobby.levelText =
        &Text(scene, card, "Level", {370.0f, 195.0f}, {260.0f, 80.0f}, "", 70.0f, Gold, true, UIText::Align::Left);

    UIButton& play = Button(scene, card, "PlayButton", {0.0f, -80.0f}, {760.0f, 190.0f}, "Play");
    UIButton& board = Button(scene, card, "LeaderboardButton", {0.0f, -320.0f}, {760.0f, 130.0f}, "Leaderboard",
                             QuietButton);
    UIButton& community = Button(scene, card, "CommunityButton", {0.0f, -490.0f}, {760.0f, 120.0f},
                                 "Join the community", QuietButton);

    lobby.userModel = profile.user;
    lobby.leagueModel = profile.league;
    lobby.expModel = profile.experience;
    lobby.matchCountVariable = profile.matchCount;
    // Filled by position, so the order here must follow the order in which the fields are
    // declared.
    lobby.links = {context.links, context.tuning->termsOfService, context.tuning->privacyPolicy,
                   context.tuning->communityInvite};
    // The click handlers keep a Ref and test it before each call; a plain reference could not tell
    // them that the page is gone.
    Ref<LobbyPage> page = &lobby;
    lobby.Listen(play.onClick, [page] {
        if (page) page->ButtonPlay();
    });
    lobby.Listen(board.onClick, [page] {
        if (page) page->ButtonLeaderboard();
    });
    lobby.Listen(community.onClick, [page] {
        if (page) page->ButtonDiscord();
    });
}

// Built in full but hidden through its CanvasGroup, not switched off. The object stays active, and
// LeaderboardPanel receives the group so that it can change that state.
void BuildLeaderboard(Scene& scene, GameObject& canvas, const MatchContext& context) {
    GameObject& root = Panel(scene, canvas, "Leaderboard", {560.0f, 0.0f}, {1300.0f, 1300.0f}, Card);
    auto& group = root.AddComponent<CanvasGroup>();
    // Alpha alone would not be enough. The panel spans x from -90 to 1210 and is drawn after the
    // lobby card, which spans -500 to 500 when centred, so an invisible board that still took
    // input would cover part of the Play button.
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    auto& panel = root.AddComponent<LeaderboardPanel>();
    Text(scene, root, "Heading", {-120.0f, 570.0f}, {900.0f, 110.0f}, "Leaderboard", 76.0f, Gold, true);
    UIButton& close = Button(scene, root, "CloseButton", {500.0f, 570.0f}, {220.0f, 100.0f}, "Close", QuietButton);

    // The viewport is the window the rows are seen through: its RectMask cuts off whatever lies
    // outside 1220 by 1120.
    GameObject& viewport = Element(scene, root, "Viewport", {0.0f, -50.0f}, {1220.0f, 1120.0f});
    viewport.AddComponent<RectMask>();
    // Placed at 560, half the viewport's height, which is its top edge. The height starts at 0
    // because there are no rows yet.
    GameObject& content = Element(scene, viewport, "Content", {0.0f, 560.0f}, {1200.0f, 0.0f});
    content.AddComponent<VerticalLayoutGroup>();
    // A sibling of the content and not a child, so the content's layout group does not arrange
    // what is put under it.
    GameObject& jump = Element(scene, viewport, "JumpParent", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Exactly one row high, taken from the panel's own constant so that the two stay equal if the
    // row height changes.
    GameObject& spacer = Element(scene, jump, "Spacer", {0.0f, 0.0f}, {0.0f, LeaderboardPanel::RowHeight});
    GameObject& centre = Element(scene, viewport, "CenterPoint", {0.0f, 0.0f}, {0.0f, 0.0f});

    panel.contextPanel = &content;
    // No rows are made here; the panel gets the container above and the names of two templates
    // instead.
    panel.selfItemTemplate = "Leaderboard/SelfItem";
    panel.otherItemTemplate = "Leaderboard/OtherItem";
    panel.canvasGroup = &group;
    panel.centerPoint = &centre;
    panel.jumpObjectParent = &jump;
    panel.emptyObject = &spacer;
    panel.leagueModel = context.profile->league;
    panel.userModel = context.profile->user;
    panel.prefs = context.prefs;
    panel.usernames = context.tuning->usernames;
    Ref<LeaderboardPanel> self = &panel;
    panel.Listen(close.onClick, [self] {
        if (self) self->Hide();
    });
}

// The root has no size of its own; the dim layer and the card carry theirs. The status texts are
// fixed, while both names and cup counts start empty and are filled through the pointers given to
// MatchmakingPage.
void BuildMatchmaking(Scene& scene, GameObject& canvas, const MatchContext& context) {
    GameObject& page = Element(scene, canvas, "Matchmaking", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& group = page.AddComponent<CanvasGroup>();
    // Only the alpha is set, unlike on the leaderboard and result panels, because this page is
    // also switched off once it is built.
    group.alpha = 0.0f;
    // Added before the card so that it is drawn behind it.
    Panel(scene, page, "Dim", {0.0f, 0.0f}, {DimSide, DimSide}, Dim);
    GameObject& card = Panel(scene, page, "Card", {0.0f, 0.0f}, {1800.0f, 900.0f}, Card);
    Text(scene, card, "Heading", {0.0f, 340.0f}, {1600.0f, 110.0f}, "Looking for an opponent...", 72.0f, Gold, true);
    auto& matchmaking = page.AddComponent<MatchmakingPage>();
    matchmaking.playerNameText = &Text(scene, card, "PlayerName", {-460.0f, 80.0f}, {760.0f, 100.0f}, "", 64.0f, Ink, true);
    matchmaking.playerNameText->ellipsis = true;
    Icon(scene, card, "PlayerCupIcon", {-540.0f, -60.0f}, 90.0f, "Icons/Trophy");
    matchmaking.playerCupText =
        &Text(scene, card, "PlayerCups", {-360.0f, -60.0f}, {260.0f, 90.0f}, "", 60.0f, Gold, true, UIText::Align::Left);
    Text(scene, card, "Versus", {0.0f, 20.0f}, {200.0f, 120.0f}, "VS", 90.0f, Accent, true);
    // The enemy's side is the player's side moved 920 units to the right: the name from -460 to
    // 460, the cup icon from -540 to 380, the count from -360 to 560. Move both sides together to
    // keep them matched.
    matchmaking.enemyNameText = &Text(scene, card, "EnemyName", {460.0f, 80.0f}, {760.0f, 100.0f}, "", 64.0f, Ink, true);
    matchmaking.enemyNameText->ellipsis = true;
    Icon(scene, card, "EnemyCupIcon", {380.0f, -60.0f}, 90.0f, "Icons/Trophy");
    matchmaking.enemyCupText =
        &Text(scene, card, "EnemyCups", {560.0f, -60.0f}, {260.0f, 90.0f}, "", 60.0f, Gold, true, UIText::Align::Left);
    Text(scene, card, "Hint", {0.0f, -300.0f}, {1600.0f, 70.0f}, "The match begins as soon as a crew is found", 42.0f,
         MutedInk);
    matchmaking.leagueModel = context.profile->league;
    matchmaking.userModel = context.profile->user;
    matchmaking.matchCountVariable = context.profile->matchCount;
    matchmaking.userNamePool = context.tuning->opponentNames;
    matchmaking.sceneLoader = context.loader;
    // Dereferenced here, so the context must carry settings by the time the lobby is built; the
    // same holds for its profile.
    matchmaking.gameSettings = *context.settings;
    // Done last, when the page has its widgets and models.
    page.SetActive(false);
}

// Stays active and hidden through its CanvasGroup, like the leaderboard. Its dim layer covers the
// whole window, so leaving blocksRaycasts on would let an unseen panel stand in front of the
// lobby's buttons.
void BuildResultPanel(Scene& scene, GameObject& canvas, const MatchContext& context) {
    GameObject& root = Element(scene, canvas, "ResultPanel", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& group = root.AddComponent<CanvasGroup>();
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    auto& panel = root.AddComponent<MatchRewardPanel>();
    Panel(scene, root, "Dim", {0.0f, 0.0f}, {DimSide, DimSide}, Dim);
    GameObject& card = Panel(scene, root, "Card", {0.0f, 0.0f}, {1400.0f, 1120.0f}, Card);

    // The three titles share one spot and start inactive, since two shown together would overlap.
    // The lambda returns the address of the text's own game object, not of a local copy, so the
    // panel may keep it.
    auto title = [&](const char* name, const char* text, glm::vec4 colour) {
        GameObject& object = Text(scene, card, name, {0.0f, 410.0f}, {1200.0f, 160.0f}, text, 130.0f, colour, true)
                                 .gameObject();
        object.SetActive(false);
        return &object;
    };
    panel.winTitle = title("WinTitle", "VICTORY", Gold);
    panel.loseTitle = title("LoseTitle", "DEFEAT", Red);
    panel.drawTitle = title("DrawTitle", "DRAW", MutedInk);

    Icon(scene, card, "CupIcon", {-130.0f, 200.0f}, 130.0f, "Icons/Trophy");
    panel.currentCupCountText =
        &Text(scene, card, "CupsWon", {90.0f, 210.0f}, {260.0f, 120.0f}, "", 96.0f, Gold, true, UIText::Align::Left);
    Text(scene, card, "CupsLabel", {0.0f, 100.0f}, {800.0f, 60.0f}, "cups won", 44.0f, MutedInk);

    Icon(scene, card, "LevelBadge", {-520.0f, -50.0f}, 190.0f, "Icons/Star");
    // Shares the star's x and is created after it, so the number is drawn on top; hence the dark
    // ink in place of the gold used on the card.
    panel.levelText = &Text(scene, card, "Level", {-520.0f, -55.0f}, {160.0f, 100.0f}, "", 70.0f,
                            {0.20f, 0.12f, 0.02f, 1.0f}, true);
    GameObject& bar = Element(scene, card, "ExpBar", {90.0f, -30.0f}, {880.0f, 64.0f});
    auto& slider = bar.AddComponent<UISlider>();
    slider.value = 0.0f;
    slider.fillColor = {0.98f, 0.78f, 0.20f, 1.0f};
    slider.backgroundColor = {0.05f, 0.09f, 0.13f, 1.0f};
    panel.expBar = &slider;
    panel.expPercentText = &Text(scene, card, "ExpText", {90.0f, -120.0f}, {880.0f, 70.0f}, "", 48.0f, Ink);

    UIButton& again = Button(scene, card, "AgainButton", {-300.0f, -400.0f}, {520.0f, 150.0f}, "Play again");
    UIButton& back = Button(scene, card, "BackButton", {300.0f, -400.0f}, {520.0f, 150.0f}, "Back", QuietButton);
    panel.leagueModel = context.profile->league;
    panel.experienceModel = context.profile->experience;
    Ref<MatchRewardPanel> self = &panel;
    panel.Listen(again.onClick, [self] {
        if (self) self->ButtonAgain();
    });
    panel.Listen(back.onClick, [self] {
        if (self) self->ButtonBack();
    });
}

}  // namespace

// The context's profile, tuning and settings are read without a check, so they must be set before
// this is called.
void BuildLobby(Scene& scene, const MatchContext& context) {
    GameObject& canvas = ScreenCanvas(scene, "LobbyCanvas", LobbyBackdrop);
    // Drawn in this order: the lobby, its leaderboard, then the pages that cover them.
    BuildLobbyPage(scene, canvas, context);
    BuildLeaderboard(scene, canvas, context);
    BuildMatchmaking(scene, canvas, context);
    BuildResultPanel(scene, canvas, context);

    auto& layout = canvas.AddComponent<LobbyLayoutController>();
    // The lookups here and on the next line are dereferenced at once, which is sound only because
    // the builders above have already added both components.
    layout.card = &scene.FindComponent<LobbyPage>()->gameObject();
    layout.board = scene.FindComponent<LeaderboardPanel>()->gameObject().GetComponent<CanvasGroup>();
    // With the board open, the card spans -1200 to -200 and the board starts at -90, which leaves
    // a gap of 110 units. Changing either width or the board's position means working this out
    // again.
    layout.besideX = LobbyBesideBoardX;

    auto& back = canvas.AddComponent<BackController>();
    back.leaderboard = scene.FindComponent<LeaderboardPanel>();
    back.resultPanel = scene.FindComponent<MatchRewardPanel>();
    back.matchmaking = scene.FindComponent<MatchmakingPage>();
    // Needs the back controller, so it comes after it; being added to the canvas last also puts it
    // above the pages.
    QuitPanel(scene, canvas, back);
}

}  // namespace dw::MatchScenes
