#pragma once

#include "game/match/ScoreBoardUserData.h"
#include "platform/core/Component.h"
#include "platform/ui/UIText.h"

#include <glm/vec3.hpp>

namespace dw {

// One side of the scoreboard: a name and a score that counts up. A point of the player's own
// flies as "+N" from where it was scored to the score first.
class ScoreBoardUser : public Component {
public:
    static constexpr const char* HitPointTemplate = "ScoreHitPoint";
    static constexpr float FlightDuration = 1.5f;    // s, the "+N" to the score
    static constexpr float FlightEndScale = 0.3f;    // times its size on landing
    static constexpr float CountDuration = 0.5f;     // s, the score counting up
    static constexpr float LandedLifetime = 0.1f;    // s the landed "+N" stays

    Ref<UIText> playerNameText;
    Ref<UIText> playerScoreText;
    ScoreBoardUserData Data;

    void Init(ScoreBoardUserData data);
    // The score changes at once; its text follows.
    void IncrementScore(int score, glm::vec3 hitPosition);

private:
    void CountUp(int from, int to);
};

}  // namespace dw
