/*
 * Keeps one side's score and brings its text up to date by animation. IncrementScore changes
 * Data.Score first, so readers of the data get the new total while the text still lags. The other
 * side counts up at once; the player's own points start counting when the flying label lands.
 */
#include "game/match/ScoreBoardUser.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIText.h"

#include <spdlog/fmt/fmt.h>
#include <algorithm>
#include <climits>
#include <string>

namespace dw {

void ScoreBoardUser::Init(ScoreBoardUserData data) {
    Data = std::move(data);
    if (playerNameText) playerNameText->text = Data.Name;
    if (playerScoreText) playerScoreText->text = std::to_string(Data.Score);
}

void ScoreBoardUser::CountUp(int from, int to) {
    Ref<UIText> text = playerScoreText;
    scene().Tweens()
        .To<int>([from] { return from; },
                 [text](const int& value) {
                     if (text) text->text = std::to_string(value);
                 },
                 to, CountDuration)
        .SetLink(gameObject());
}

void ScoreBoardUser::IncrementScore(int score, glm::vec3 hitPosition) {
    const int old = Data.Score;
    // Added in 64 bits and clamped, so a sum past INT_MAX stays at INT_MAX instead of overflowing.
    Data.Score = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(old) + score, INT_MIN, INT_MAX));
    if (!Data.IsMine) {
        CountUp(old, Data.Score);
        return;
    }
    // Without the template the points skip the flight and count up directly.
    GameObject* flying = scene().Instantiate(HitPointTemplate, &gameObject());
    if (!flying) {
        CountUp(old, Data.Score);
        return;
    }
    flying->SetActive(true);
    auto* label = flying->GetComponentInChildren<UIText>();
    if (label) label->text = fmt::format("+{}", score);
    flying->SetPosition(hitPosition);

    TweenManager& tweens = scene().Tweens();
    tweens.Scale(*flying, glm::vec3(FlightEndScale), FlightDuration).SetEase(Ease::InCirc);
    Ref<UIText> fading = label;
    const glm::vec4 startColour = label ? label->color : glm::vec4(1.0f);
    // Blends to white with zero alpha: opaque red is a half-transparent pink (1, 0.5, 0.5, 0.5) at
    // t = 0.5.
    tweens.Value(0.0f, 1.0f, FlightDuration, [fading, startColour](float t) {
        if (fading) fading->color = startColour + (glm::vec4(1.0f, 1.0f, 1.0f, 0.0f) - startColour) * t;
    }).SetEase(Ease::InCirc).SetLink(*flying);
    const glm::vec3 target = playerScoreText ? playerScoreText->gameObject().Position() : gameObject().Position();
    Ref<ScoreBoardUser> self = this;
    Ref<GameObject> flyer = flying;
    // Data.Score already holds the new total, so the start of the count travels along as old.
    tweens.Move(*flying, target, FlightDuration).SetEase(Ease::InCirc).OnComplete([self, flyer, old] {
        if (!self) return;
        // Up to the total at landing: flights that overlap each count their own part.
        self->CountUp(old, self->Data.Score);
        if (flyer) self->scene().Destroy(flyer.Get(), LandedLifetime);
    });
}

}  // namespace dw
