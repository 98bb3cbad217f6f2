#pragma once

#include "game/match/MatchData.h"
#include "game/start/GameSettings.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <memory>

namespace dw {

class SceneLoader;

// One match: carries its data across the scene changes, loads the match scene, keeps the state
// and tells its listeners when the match begins and ends; at the end it loads the lobby again
// and hands the result to the result panel there.
class Match : public Component {
public:
    static constexpr const char* GameScene = "Game";
    static constexpr const char* LobbyScene = "Lobby";

    // The current match, from Init until its lobby has loaded; nullptr otherwise.
    static Match* Instance() { return _instance.Get(); }

    MatchData Data;
    GameSettings Settings;  // of it the match reads only MatchTime
    SceneLoader* sceneLoader = nullptr;

    Event<> OnBegin;
    Event<> OnEnd;

    MatchState State() const { return _state; }

    void Init(MatchData data, std::shared_ptr<IntVariable> matchCountVariable);
    void Begin();
    void End(MatchResultType result);

private:
    void SetState(MatchState state);
    void OnLobbyLoaded(MatchResultType result);

    static Ref<Match> _instance;
    MatchState _state = MatchState::Created;
    std::shared_ptr<IntVariable> _matchCountVariable;  // kept for the match, not used by it
    Connection _gameLoad;
    Connection _lobbyLoad;
    bool _lobbyLoading = false;
};

}  // namespace dw
