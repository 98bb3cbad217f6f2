#include "game/match/Match.h"

#include "game/match/MatchRewardPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

namespace dw {

Ref<Match> Match::_instance;

const char* ToString(MatchResultType result) {
    switch (result) {
        case MatchResultType::Win: return "Win";
        case MatchResultType::Lose: return "Lose";
        case MatchResultType::Draw: return "Draw";
    }
    return "Draw";
}

void Match::Init(MatchData data, std::shared_ptr<IntVariable> matchCountVariable) {
    _instance = this;
    Data = std::move(data);
    _matchCountVariable = std::move(matchCountVariable);
    if (!sceneLoader) {
        Log::Error("The match has no scene loader to load \"{}\" with", GameScene);
        return;
    }
    sceneLoader->DontDestroyOnLoad(gameObject());
    if (auto load = sceneLoader->LoadSceneAsync(GameScene)) {
        Ref<Match> self = this;
        _gameLoad = load->completed.Connect([self] {
            if (self) self->SetState(MatchState::Loaded);
        });
    }
}

void Match::Begin() {
    // A begin that comes late, once the match has ended (the driver's delayed call), changes nothing.
    if (_state == MatchState::End) return;
    SetState(MatchState::Begin);
}

void Match::End(MatchResultType result) {
    SetState(MatchState::End);
    // The match object goes once its lobby has loaded: a second end asks for no second lobby.
    if (_lobbyLoading || !sceneLoader) return;
    auto load = sceneLoader->LoadSceneAsync(LobbyScene);
    if (!load) return;
    _lobbyLoading = true;
    Ref<Match> self = this;
    _lobbyLoad = load->completed.Connect([self, result] {
        if (self) self->OnLobbyLoaded(result);
    });
}

void Match::OnLobbyLoaded(MatchResultType result) {
    if (auto* panel = scene().FindComponent<MatchRewardPanel>()) {
        panel->Show(result);
    } else {
        Log::Error("The lobby has no match result panel to show the {} in", ToString(result));
    }
    if (_instance.Get() == this) _instance = nullptr;
    scene().Destroy(&gameObject());
}

void Match::SetState(MatchState state) {
    if (_state == state) return;
    // A loaded scene after the match began (or ended) does not take the match back.
    if (state == MatchState::Loaded && _state != MatchState::Created) return;
    _state = state;
    if (state == MatchState::Begin) OnBegin.Raise();
    if (state == MatchState::End) OnEnd.Raise();
}

}  // namespace dw
