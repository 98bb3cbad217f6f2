/*
 * Drives the current match from the scene: Start schedules its beginning and listens for the end
 * of the countdown. The time-out and the end button meet in MatchEnd, which takes the result from
 * the scoreboard and passes it to the match.
 */
#include "game/match/TestMatch.h"

#include "game/match/Match.h"
#include "game/match/ScoreboardManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dw {

ScoreboardManager* TestMatch::Scoreboard() const { return scene().FindComponent<ScoreboardManager>(); }

void TestMatch::Start() {
    Ref<TestMatch> self = this;
    scene().Tweens().DelayedCall(
        BeginDelay,
        [self] {
            if (!self) return;
            // Looked up when the delay ends, not in Start, so a match gone by then is simply not
            // begun.
            if (Match* match = Match::Instance()) match->Begin();
        },
        true);
    if (ScoreboardManager* board = Scoreboard()) {
        Listen(board->OnTimeUp, [self] {
            if (self) self->TimeOut();
        });
    }
    if (Match* match = Match::Instance()) {
        Listen(match->OnBegin, [self] {
            if (self) self->OnMatchBegin();
        });
    }
}

void TestMatch::TimeOut() { MatchEnd(); }

void TestMatch::ButtonEndMatch() { MatchEnd(); }

void TestMatch::MatchEnd() {
    ScoreboardManager* board = Scoreboard();
    Match* match = Match::Instance();
    if (!board || !match) {
        // Names one missing part; with both absent it is the scoreboard.
        Log::Error("The match cannot end: no {} in the match scene", board ? "match" : "scoreboard");
        return;
    }
    match->End(board->GetResult());
}

void TestMatch::ButtonBlueScoreIncrease() {
    if (ScoreboardManager* board = Scoreboard()) {
        // Without the button's object the position falls back to zero and the points still count.
        const glm::vec3 at = blueButtonTransform ? blueButtonTransform->Position() : glm::vec3(0.0f);
        board->IncrementScore(Team::Blue, PointsPerPress, at);
    }
}

void TestMatch::ButtonRedScoreIncrease() {
    if (ScoreboardManager* board = Scoreboard()) {
        const glm::vec3 at = blueButtonTransform ? blueButtonTransform->Position() : glm::vec3(0.0f);
        board->IncrementScore(Team::Red, PointsPerPress, at);
    }
}

}  // namespace dw
