/*
 * Pops the object up with a tween and hides it after a delay, both linked to that object.
 */
#include "game/stations/EmojiEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace dw {

void EmojiEffect::Play() {
    ++playCount;
    GameObject& object = gameObject();
    TweenManager& tweens = scene().Tweens();
    tweens.Kill(object);
    object.SetActive(true);
    // Starting from zero lets a replay pop fully even mid-show.
    object.SetLocalScale(glm::vec3(0.0f));
    tweens.Scale(object, glm::vec3(1.0f), popDuration).SetLink(object);
    Ref<GameObject> self = &object;
    tweens.DelayedCall(showDuration, [self] {
        if (self) self->SetActive(false);
    }).SetLink(object);
}

}  // namespace dw
