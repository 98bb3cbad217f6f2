/*
 * Plays the match screens by looking at the scene afresh on each call of Steer and acting on the
 * first screen it finds. Each screen's method either waits under a label or presses a button found
 * by name. The label in _doing and its start time in _since are the one clock they share, so a
 * stage that dwells needs a label of its own. SteerMatch fills _current while a match exists, and
 * SteerLobby later adds the number and result and hands it to onResult. The count of reported
 * results against _matches ends the run.
 */
#include "game/autoplay/MatchAutoPlayer.h"

#include "game/match/LeaderboardPanel.h"
#include "game/match/LobbyPage.h"
#include "game/match/LoginManager.h"
#include "game/match/Match.h"
#include "game/match/MatchRewardPanel.h"
#include "game/match/MatchmakingPage.h"
#include "game/match/ScoreBoardUser.h"
#include "game/match/ScoreboardManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextInput.h"

namespace dw {
namespace {

// On screen and taking input: every canvas group above it shows it and lets presses through.
bool IsPressable(const UIButton& button) {
    // The walk starts at the button's own object, so a group placed on the button counts too. A
    // disabled group is passed over, and a panel that is fading counts as shown from half opacity.
    if (!button.IsActiveAndEnabled() || !button.interactable) return false;
    for (const GameObject* o = &button.gameObject(); o; o = o->Parent()) {
        if (const auto* group = o->GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled()) {
            if (!group->interactable || group->alpha < 0.5f) return false;
        }
    }
    return true;
}

}  // namespace

MatchAutoPlayer::MatchAutoPlayer(Scene& scene, int matches) : _scene(scene), _matches(matches) {}

UIButton* MatchAutoPlayer::FindButton(const std::string& buttonName) const {
    for (UIButton* button : _scene.FindComponents<UIButton>()) {
        // The pressable test is part of the search, so a hidden button does not mask a visible one
        // of the same name.
        if (button->gameObject().name == buttonName && !button->gameObject().IsPendingDestroy() && IsPressable(*button)) {
            return button;
        }
    }
    return nullptr;
}

bool MatchAutoPlayer::Press(const std::string& buttonName) {
    UIButton* button = FindButton(buttonName);
    if (!button) return false;
    button->Press();
    return true;
}

void MatchAutoPlayer::Wait(const std::string& doing) {
    // Repeating the current label must leave _since alone: callers pass it every frame, and
    // resetting it would keep a dwell from ever ending.
    if (_doing == doing) return;
    _doing = doing;
    _since = _scene.GetTime().time;
}

bool MatchAutoPlayer::DwellOver(const std::string& doing, double seconds) {
    Wait(doing);
    // The small allowance absorbs rounding in the game time, so a 1.0 s dwell that measures
    // 0.9999999 s ends on this frame and not the next.
    return _scene.GetTime().time - _since + 1e-6 >= seconds;
}

void MatchAutoPlayer::Steer() {
    if (_done) return;
    // A running match goes before the lobby, so the lobby's buttons are left alone while both
    // exist.
    if (Match* match = Match::Instance()) {
        SteerMatch(*match);
    } else if (LobbyPage* lobby = _scene.FindComponent<LobbyPage>()) {
        SteerLobby(*lobby);
    } else if (_scene.FindComponent<LoginManager>()) {
        SteerLogin();
    } else {
        Wait("waiting for a scene");
    }
}

void MatchAutoPlayer::SteerLogin() {
    if (FindButton("AcceptButton")) {
        if (DwellOver("reading the terms", PanelDwell)) Press("AcceptButton");
    } else if (const auto* field = _scene.FindComponent<UITextInput>();
               FindButton("SubmitButton") && field && field->IsActiveAndEnabled()) {
        if (DwellOver("keeping the name", PanelDwell)) Press("SubmitButton");
    } else {
        Wait("waiting for the lobby");
    }
}

void MatchAutoPlayer::SteerLobby(LobbyPage& lobby) {
    // Another LobbyPage object means a new visit, so the board may be opened and a result handled
    // once more.
    if (_lobby.Get() != &lobby) {
        _lobby = &lobby;
        _boardOpened = false;
        _resultHandled = false;
    }
    auto* result = _scene.FindComponent<MatchRewardPanel>();
    if (result && result->IsShown() && result->ShownResult() && !_resultHandled) {
        // DwellOver below sets this label in the same frame, so the match is counted and reported
        // only on the first frame of the dwell.
        if (_doing != "looking at the result") {
            ++_played;
            _current.number = _played;
            _current.result = *result->ShownResult();
            if (onResult) onResult(_current);
        }
        if (!DwellOver("looking at the result", ResultDwell)) return;
        _resultHandled = true;
        if (_played >= _matches) {
            _done = true;
            return;
        }
        // Either button will do. _resultHandled is already set, so a panel that stays up is not
        // counted again in this visit.
        if (Random::Value() < 0.5f) {
            Press("BackButton");
        } else {
            Press("AgainButton");
        }
        return;
    }
    auto* matchmaking = _scene.FindComponent<MatchmakingPage>();
    if (matchmaking && matchmaking->IsSearching()) {
        Wait("searching for an opponent");
        return;
    }
    auto* board = _scene.FindComponent<LeaderboardPanel>();
    if (board && board->IsJumping()) {
        Wait("watching the rank-up");
        return;
    }
    // A run of zero matches ends here, since no result panel ever brings it to the check above.
    if (_played >= _matches) {
        _done = true;
        return;
    }
    if (board && !board->IsShown() && !_boardOpened) {
        if (DwellOver("in the lobby", LobbyDwell)) {
            // A press that found no button leaves the flag down, and with the dwell already over
            // the next frame tries again.
            _boardOpened = Press("LeaderboardButton");
        }
        return;
    }
    if (DwellOver("reading the leaderboard", BoardDwell)) {
        Press("PlayButton");
        _boardOpened = false;
        return;
    }
    // A reader's eye goes up the ranks, a row at a time, to the top.
    const double now = _scene.GetTime().time;
    // _since is when the reading began, so rows move only from 1.0 s to 2.5 s: about 30 rows at
    // 0.05 s each, fewer when frames are longer than the gap.
    if (board && board->CanScroll() && now - _since >= BoardScrollAfter && now >= _nextScroll) {
        board->ScrollRows(-1.0f);
        _nextScroll = now + BoardScrollGap;
    }
}

void MatchAutoPlayer::SteerMatch(Match& match) {
    const double now = _scene.GetTime().time;
    // A new match starts a blank report and drops any end press still planned for the one before.
    if (_match.Get() != &match) {
        _match = &match;
        _current = {};
        _current.opponent = match.Data.players.size() > 1 ? match.Data.players[1].Name : "";
        _endAt = -1;
    }
    // Scores are read before the state check, so the report still follows them once the match has
    // ended.
    if (auto* board = _scene.FindComponent<ScoreboardManager>()) {
        if (board->blueUser) _current.blueScore = board->blueUser->Data.Score;
        if (board->redUser) _current.redScore = board->redUser->Data.Score;
    }
    if (match.State() != MatchState::Begin) {
        // Created and loading, loaded and waiting for the driver, or ended and loading the lobby.
        Wait(match.State() == MatchState::End ? "waiting for the lobby" : "waiting for the match to begin");
        return;
    }
    // The label differs only on the first frame of play, so the end and the first press are drawn
    // once a match.
    if (_doing != "playing the match") {
        Wait("playing the match");
        // Half the matches end by the end button, at a random moment; the others run out of time.
        const int length = match.Settings.MatchTime;
        // The upper bound is left out for whole numbers: a 60 s match ends 5 to 55 s in. Requiring
        // more than 10 s keeps the range from being empty.
        if (Random::Value() < 0.5f && length > 10) _endAt = now + Random::Range(5, length - 4);
        _nextPress = now + Random::Range(static_cast<float>(FewestPressGap), static_cast<float>(MostPressGap));
    }
    if (_endAt >= 0 && now + 1e-6 >= _endAt) {
        if (Press("EndButton")) _current.endedByButton = true;
        // The end press is tried once. If the button took no press, the match runs on to time-up
        // and endedByButton stays false.
        _endAt = -1;
        return;
    }
    if (now + 1e-6 >= _nextPress) {
        Press(Random::Value() < 0.5f ? "BlueButton" : "RedButton");
        // The gap counts from now, so a long frame gives one late press and not a burst.
        _nextPress = now + Random::Range(static_cast<float>(FewestPressGap), static_cast<float>(MostPressGap));
    }
}

}  // namespace dw
