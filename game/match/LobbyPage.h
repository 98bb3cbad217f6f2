#pragma once

#include "game/match/MatchLinks.h"
#include "game/match/ProfileRecords.h"
#include "platform/core/Component.h"
#include "platform/observable/Variable.h"
#include "platform/ui/UIText.h"

#include <memory>

namespace dw {

// The lobby: the player's name, cups and level, and the way into a match. A player who has
// never finished a match goes into matchmaking at once.
class LobbyPage : public Component {
public:
    Ref<UIText> userNameText;
    Ref<UIText> cupCountText;
    Ref<UIText> levelText;
    std::shared_ptr<UserModel> userModel;
    std::shared_ptr<LeagueModel> leagueModel;
    std::shared_ptr<ExperienceModel> expModel;
    std::shared_ptr<IntVariable> matchCountVariable;
    MatchLinks links;

    void Start() override;
    // Opens the community chat invite.
    void ButtonDiscord();
    // Starts matchmaking.
    void ButtonPlay();
    // Shows the leaderboard.
    void ButtonLeaderboard();
};

}  // namespace dw
