#pragma once

#include "game/match/MatchData.h"
#include "game/match/ProfileRecords.h"
#include "game/start/GameSettings.h"
#include "platform/core/Component.h"
#include "platform/observable/Variable.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIText.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class SceneLoader;

// The search for an opponent: random names and cup counts flicker past, the last one stays, and
// a match against it begins.
class MatchmakingPage : public Component {
public:
    static constexpr float FadeInDuration = 0.2f;  // s
    static constexpr float RoundSeconds = 0.1f;    // s each name is shown
    static constexpr float SettleSeconds = 1.0f;   // s the last name stays before the match
    static constexpr int FewestRounds = 20;
    static constexpr int MostRounds = 49;

    Ref<UIText> playerNameText;
    Ref<UIText> enemyNameText;
    Ref<UIText> playerCupText;
    Ref<UIText> enemyCupText;
    std::shared_ptr<LeagueModel> leagueModel;
    std::shared_ptr<UserModel> userModel;
    std::shared_ptr<IntVariable> matchCountVariable;
    std::string userNamePool;  // one opponent name per line

    SceneLoader* sceneLoader = nullptr;  // for the match it creates
    GameSettings gameSettings;          // the resource "GameSettings", for the match

    void Show();
    bool IsSearching() const { return IsSequenceRunning(_search); }

    // The range of opponent cups shown to a player with these cups, both ends included.
    static std::pair<int, int> EnemyCupRange(int playerCups);

private:
    Sequence MatchmakingProgress();
    void CreateMatch(const std::string& enemyName);

    std::vector<std::string> _enemyNames;
    int _playerCups = 0;
    int _enemyCups = 0;
    Ref<CanvasGroup> _canvasGroup;
    SequenceHandle _search;
};

}  // namespace dw
