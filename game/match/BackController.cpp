/*
 * Handles one thing per back press: the checks in Back run in a fixed order and the first that
 * applies ends the call. The quit question opens when none does, and ButtonQuit only sets a flag
 * for QuitRequested to report.
 */
#include "game/match/BackController.h"

#include "game/match/LeaderboardPanel.h"
#include "game/match/MatchRewardPanel.h"
#include "game/match/MatchmakingPage.h"

namespace dw {

void BackController::Back() {
    if (IsAskingToQuit()) {
        ButtonStay();
        return;
    }
    if (addressPanel && addressPanel->ActiveSelf()) {
        addressPanel->SetActive(false);
        return;
    }
    // A match is about to begin: there is no screen behind the search to go back to.
    if (matchmaking && matchmaking->IsSearching()) return;
    if (resultPanel && resultPanel->IsShown()) {
        resultPanel->Hide();
        return;
    }
    if (leaderboard && leaderboard->IsShown()) {
        // During the flight the press is used up: the board stays open and no quit question
        // appears.
        if (!leaderboard->IsJumping()) leaderboard->Hide();
        return;
    }
    if (namePanel && namePanel->ActiveSelf() && termsPanel) {
        namePanel->SetActive(false);
        termsPanel->SetActive(true);
        return;
    }
    if (quitPanel) quitPanel->SetActive(true);
}

void BackController::ButtonStay() {
    if (quitPanel) quitPanel->SetActive(false);
}

void BackController::ButtonQuit() { _quit = true; }

}  // namespace dw
