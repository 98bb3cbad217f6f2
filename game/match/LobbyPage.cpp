#include "game/match/LobbyPage.h"

#include "game/match/LeaderboardPanel.h"
#include "game/match/MatchmakingPage.h"
#include "platform/core/Scene.h"
#include "platform/services/ExternalLinks.h"

#include <string>

namespace dw {

void LobbyPage::Start() {
    // Bare numbers: the layout's own labels say what they count.
    if (userNameText && userModel) userNameText->text = userModel->name;
    if (cupCountText && leagueModel) cupCountText->text = std::to_string(leagueModel->cups);
    if (levelText && expModel) levelText->text = std::to_string(expModel->level);
    // Exactly 0 finished matches opens matchmaking without a press; without a counter the lobby
    // just waits.
    if (matchCountVariable && matchCountVariable->Value() == 0) ButtonPlay();
}

void LobbyPage::ButtonDiscord() {
    if (links.opener) links.opener->Open(links.communityInvite);
}

void LobbyPage::ButtonPlay() {
    // The search covers the lobby alone, not the board too.
    if (auto* board = scene().FindComponent<LeaderboardPanel>(); board && board->IsShown() && !board->IsJumping()) {
        board->Hide();
    }
    if (auto* page = scene().FindComponent<MatchmakingPage>()) page->Show();
}

void LobbyPage::ButtonLeaderboard() {
    if (auto* board = scene().FindComponent<LeaderboardPanel>()) board->Show();
}

}  // namespace dw
