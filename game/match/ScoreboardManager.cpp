/*
 * Runs the match scene's countdown and passes points to the two sides. Start needs a current
 * match: it subscribes to that match's begin and end, then fills in both names with zero scores.
 * The begin event starts the timer sequence and the end event stops it. The board only raises
 * OnTimeUp and computes a result; it does not end the match itself.
 */
#include "game/match/ScoreboardManager.h"

#include "game/match/Match.h"
#include "game/match/ScoreBoardUser.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {

void ScoreboardManager::Start() {
    _canvasGroup = gameObject().GetComponent<CanvasGroup>();
    // Hidden until Show fades it in, so a board without a usable match stays invisible.
    if (_canvasGroup) _canvasGroup->alpha = 0.0f;
    _remainingTime = ShownBeforeFirstTick;
    if (remainingTimeText) remainingTimeText->text = TimeText(_remainingTime);
    Match* match = Match::Instance();
    if (!match) {
        Log::Error("The scoreboard started without a match; it shows nothing");
        return;
    }
    Ref<ScoreboardManager> self = this;
    Listen(match->OnEnd, [self] {
        if (self) self->OnEndMatch();
    });
    Listen(match->OnBegin, [self] {
        if (self) self->OnBeginMatch();
    });
    Show();
}

void ScoreboardManager::Show() {
    const Match* match = Match::Instance();
    if (!match || match->Data.players.size() < 2) {
        Log::Error("The match does not hold two players; the scoreboard stays empty");
        return;
    }
    const auto& player = match->Data.players[0];
    const auto& opponent = match->Data.players[1];
    Init({player.UserID, player.Name, 0, true}, {opponent.UserID, opponent.Name, 0, false});
    if (auto* group = _canvasGroup.Get()) {
        scene().Tweens().Fade(*group, 1.0f, FadeInDuration).SetLink(gameObject());
    }
}

void ScoreboardManager::Init(ScoreBoardUserData blue, ScoreBoardUserData red) {
    if (blueUser) blueUser->Init(std::move(blue));
    if (redUser) redUser->Init(std::move(red));
}

void ScoreboardManager::OnBeginMatch() { StartTimer(); }

// Stopping the sequence also keeps OnTimeUp from being raised after a match that ended early.
void ScoreboardManager::OnEndMatch() { StopSequence(_timerProgress); }

void ScoreboardManager::StartTimer() {
    // Two countdowns at once would both take seconds from _remainingTime.
    StopSequence(_timerProgress);
    _timerProgress = StartSequence(TimerProgress());
}

Sequence ScoreboardManager::TimerProgress() {
    const Match* match = Match::Instance();
    _remainingTime = match ? match->Settings.MatchTime : 0;
    // Also below zero: a countdown that started there still ends.
    do {
        // Waits before counting: with a MatchTime of 3 the text reads 2s, 1s, 0s, and OnTimeUp
        // follows three seconds after the begin.
        co_await Wait(1.0);
        --_remainingTime;
        if (remainingTimeText) remainingTimeText->text = TimeText(_remainingTime);
    } while (_remainingTime > 0);
    OnTimeUp.Raise();
}

void ScoreboardManager::IncrementScore(Team team, int score, glm::vec3 hitPosition) {
    if (team == Team::Blue) {
        if (blueUser) blueUser->IncrementScore(score, hitPosition);
    } else if (redUser) {
        redUser->IncrementScore(score, hitPosition);
    }
}

MatchResultType ScoreboardManager::GetResult() const {
    // Taken from the data, not the text, so points still in flight count; a missing side counts as
    // 0.
    const int blue = blueUser ? blueUser->Data.Score : 0;
    const int red = redUser ? redUser->Data.Score : 0;
    if (blue > red) return MatchResultType::Win;
    if (blue < red) return MatchResultType::Lose;
    return MatchResultType::Draw;
}

}  // namespace dw
