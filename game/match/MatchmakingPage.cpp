/*
 * Stages a search for an opponent and then creates the match. Show fills the name list and the
 * player's cups, which the search sequence reads, so both must be set before it starts. The
 * sequence draws names and cups round by round and hands the last name to CreateMatch; the cups
 * drawn are for display.
 */
#include "game/match/MatchmakingPage.h"

#include "game/match/Match.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <climits>

namespace dw {

// For 100 cups the range is 85 to 114, for 10 it is 0 to 24. The sums run in 64 bits, and the top
// stays below INT_MAX because the caller adds 1 to it.
std::pair<int, int> MatchmakingPage::EnemyCupRange(int playerCups) {
    const int64_t cups = playerCups;
    const int64_t low = cups < 15 ? 0 : cups - 15;
    const int64_t high = std::max<int64_t>(low, cups + 14);
    return {static_cast<int>(low), static_cast<int>(std::min<int64_t>(high, INT_MAX - 1))};
}

void MatchmakingPage::Show() {
    // One search at a time: a second Show (the lobby's and a press of Play) starts no second match.
    if (IsSearching()) return;
    _canvasGroup = gameObject().GetComponent<CanvasGroup>();
    if (auto* group = _canvasGroup.Get()) {
        group->blocksRaycasts = true;
        scene().Tweens().Fade(*group, 1.0f, FadeInDuration).SetLink(gameObject());
    }
    // Every line is a name, an empty one too.
    _enemyNames.clear();
    size_t start = 0;
    for (size_t end; (end = userNamePool.find('\n', start)) != std::string::npos; start = end + 1) {
        _enemyNames.push_back(userNamePool.substr(start, end - start));
    }
    // The rest after the last line break, or the whole pool without one. It keeps the list from
    // being empty, which the random index relies on.
    _enemyNames.push_back(userNamePool.substr(start));

    gameObject().SetActive(true);
    _playerCups = leagueModel ? leagueModel->cups : 0;
    if (playerNameText && userModel) playerNameText->text = userModel->name;
    if (playerCupText) playerCupText->text = std::to_string(_playerCups);
    _search = StartSequence(MatchmakingProgress());
}

Sequence MatchmakingPage::MatchmakingProgress() {
    // The upper end is exclusive, hence the + 1: 20 to 49 rounds, so 2.0 to 4.9 seconds of
    // flicker.
    const int rounds = Random::Range(FewestRounds, MostRounds + 1);
    std::string name = "none";
    for (int i = 0; i < rounds; ++i) {
        name = _enemyNames[static_cast<size_t>(Random::Range(0, static_cast<int>(_enemyNames.size())))];
        if (enemyNameText) enemyNameText->text = name;
        const auto [low, high] = EnemyCupRange(_playerCups);
        _enemyCups = Random::Range(low, high + 1);
        if (enemyCupText) enemyCupText->text = std::to_string(_enemyCups);
        co_await Wait(RoundSeconds);
    }
    co_await Wait(SettleSeconds);
    CreateMatch(name);
}

void MatchmakingPage::CreateMatch(const std::string& enemyName) {
    MatchData data;
    data.players.push_back({userModel ? userModel->id : std::string{}, userModel ? userModel->name : std::string{}});
    data.players.push_back({"Bot", enemyName});
    GameObject& object = scene().CreateObject("MatchController");
    auto& match = object.AddComponent<Match>();
    // Init loads the match scene through this loader, so it must be set first.
    match.sceneLoader = sceneLoader;
    match.Settings = gameSettings;
    match.Init(std::move(data), matchCountVariable);
}

}  // namespace dw
