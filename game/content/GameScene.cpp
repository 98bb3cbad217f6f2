/*
 * Builds the match screen out of objects made in code: a canvas with three buttons, a scoreboard
 * with the clock and two player sides, and a driver object. The texts are created first and then
 * handed to the scoreboard's components, which find them through the pointers set here. Clicks
 * take the other road, from a button's onClick through the driver's listeners to a TestMatch
 * method.
 */
#include "game/content/MatchScenes.h"
#include "game/content/MatchUi.h"
#include "game/match/ScoreBoardUser.h"
#include "game/match/ScoreboardManager.h"
#include "game/match/TestMatch.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"

namespace dw::MatchScenes {

using namespace MatchUi;

namespace {

const glm::vec4 ArenaBackdrop{0.05f, 0.13f, 0.21f, 1.0f};

// Makes one half of the board and returns its component for the caller to hang on the scoreboard.
// The panel takes the side's colour at 0.30 alpha, while the score is drawn in the full colour.
// The name stays empty until something fills it in.
ScoreBoardUser& Side(Scene& scene, GameObject& board, const char* name, float x, glm::vec4 colour) {
    GameObject& side = Panel(scene, board, name, {x, 0.0f}, {900.0f, 420.0f}, {colour.x, colour.y, colour.z, 0.30f});
    auto& user = side.AddComponent<ScoreBoardUser>();
    user.playerNameText = &Text(scene, side, "Name", {0.0f, 130.0f}, {860.0f, 100.0f}, "", 64.0f, Ink, true);
    user.playerNameText->ellipsis = true;
    user.playerScoreText = &Text(scene, side, "Score", {0.0f, -60.0f}, {600.0f, 220.0f}, "0", 190.0f, colour, true);
    return user;
}

}  // namespace

void BuildGame(Scene& scene, const MatchContext& /*context*/) {
    GameObject& canvas = ScreenCanvas(scene, "MatchCanvas", ArenaBackdrop);

    // The buttons first: the flying "+10" of the scoreboard is drawn over them.
    UIButton& blue = Button(scene, canvas, "BlueButton", {-700.0f, -520.0f}, {620.0f, 170.0f}, "+10 Blue",
                            {0.45f, 0.70f, 1.0f, 1.0f});
    UIButton& end = Button(scene, canvas, "EndButton", {0.0f, -520.0f}, {480.0f, 150.0f}, "End match",
                           {0.75f, 0.78f, 0.82f, 1.0f});
    UIButton& red = Button(scene, canvas, "RedButton", {700.0f, -520.0f}, {620.0f, 170.0f}, "+10 Red",
                           {1.0f, 0.55f, 0.50f, 1.0f});

    // The sides are 900 wide at x -560 and 560, so they reach from 110 to 1010 either way of the
    // middle. That leaves 220 between them for the 200 wide "VS".
    GameObject& board = Element(scene, canvas, "Scoreboard", {0.0f, 160.0f}, {2300.0f, 800.0f});
    board.AddComponent<CanvasGroup>();
    auto& scoreboard = board.AddComponent<ScoreboardManager>();
    Panel(scene, board, "TimerPlate", {0.0f, 360.0f}, {420.0f, 170.0f}, Card);
    scoreboard.remainingTimeText =
        &Text(scene, board, "RemainingTime", {0.0f, 360.0f}, {400.0f, 160.0f}, "", 110.0f, Gold, true);
    scoreboard.blueUser = &Side(scene, board, "BlueUser", -560.0f, Blue);
    scoreboard.redUser = &Side(scene, board, "RedUser", 560.0f, Red);
    Text(scene, board, "Versus", {0.0f, 0.0f}, {200.0f, 120.0f}, "VS", 90.0f, Accent, true);

    GameObject& driver = scene.CreateObject("TestMatch");
    auto& testMatch = driver.AddComponent<TestMatch>();
    testMatch.blueButtonTransform = &blue.gameObject();
    // The handlers hold a Ref and test it, so a click that arrives once the driver is gone does
    // nothing.
    Ref<TestMatch> self = &testMatch;
    testMatch.Listen(blue.onClick, [self] {
        if (self) self->ButtonBlueScoreIncrease();
    });
    testMatch.Listen(red.onClick, [self] {
        if (self) self->ButtonRedScoreIncrease();
    });
    testMatch.Listen(end.onClick, [self] {
        if (self) self->ButtonEndMatch();
    });
}

}  // namespace dw::MatchScenes
