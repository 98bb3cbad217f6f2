/*
 * Writes the shortened gold value to the label and pulses it, at start and on each UpdateView
 * call.
 */
#include "game/player/GoldView.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIText.h"

namespace dw {

std::string GoldView::GetShorthandedVersion(int64_t amount) {
    // Larger unit first, or 2500000 would read 2500K; negative amounts print in full.
    if (amount >= 1'000'000) return std::to_string(amount / 1'000'000) + "M";
    if (amount >= 1'000) return std::to_string(amount / 1'000) + "K";
    return std::to_string(amount);
}

void GoldView::Start() { UpdateView(); }

void GoldView::UpdateView() {
    UIText* label = text.Get();
    if (label && goldValues) label->text = GetShorthandedVersion(goldValues->Value());

    GameObject& counter = label ? label->gameObject() : gameObject();
    TweenManager& tweens = scene().Tweens();
    // The shrink starts only once the growth completes, so the callback looks the counter up again
    // and skips a null.
    Ref<GameObject> target = &counter;
    tweens.Scale(counter, glm::vec3(PulseScale), PulseDuration).OnComplete([&tweens, target] {
        if (GameObject* o = target.Get()) tweens.Scale(*o, glm::vec3(1.0f), PulseDuration);
    });
}

}  // namespace dw
