#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace dw {

class ScoreboardManager;

// The match scene's driver: begins the match two seconds after the scene starts, ends it when
// the countdown runs out, and offers a button for each side's points and one to end the match.
class TestMatch : public Component {
public:
    static constexpr float BeginDelay = 2.0f;  // s of real time after the scene starts
    static constexpr int PointsPerPress = 10;

    Ref<GameObject> blueButtonTransform;  // where the player's points fly from

    void Start() override;
    // Connected to the scoreboard's OnTimeUp.
    void TimeOut();
    void ButtonEndMatch();
    void ButtonBlueScoreIncrease();
    // Red's points use the blue button's place too; red shows no flight.
    void ButtonRedScoreIncrease();
    void OnMatchBegin() {}

private:
    void MatchEnd();
    ScoreboardManager* Scoreboard() const;
};

}  // namespace dw
