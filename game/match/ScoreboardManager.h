#pragma once

#include "game/match/MatchData.h"
#include "game/match/ScoreBoardUserData.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIText.h"

#include <glm/vec3.hpp>

namespace dw {

class ScoreBoardUser;

// The match scene's two-team scoreboard and countdown. It counts while the match runs, calls
// OnTimeUp when the countdown reaches zero, and tells the result from the player's side.
class ScoreboardManager : public Component {
public:
    static constexpr int ShownBeforeFirstTick = 60;  // s the board reads until the countdown begins
    static constexpr float FadeInDuration = 0.5f;     // s

    Ref<UIText> remainingTimeText;
    Ref<ScoreBoardUser> blueUser;
    Ref<ScoreBoardUser> redUser;
    Event<> OnTimeUp;

    void Start() override;
    // Connected to the match's OnBegin and OnEnd.
    void OnBeginMatch();
    void OnEndMatch();

    void IncrementScore(Team team, int score, glm::vec3 hitPosition);
    MatchResultType GetResult() const;

    int RemainingTime() const { return _remainingTime; }
    bool IsCounting() const { return IsSequenceRunning(_timerProgress); }

    static std::string TimeText(int seconds) { return std::to_string(seconds) + "s"; }

private:
    void Show();
    void Init(ScoreBoardUserData blue, ScoreBoardUserData red);
    void StartTimer();
    Sequence TimerProgress();

    Ref<CanvasGroup> _canvasGroup;
    int _remainingTime = 0;  // s left
    SequenceHandle _timerProgress;
};

}  // namespace dw
