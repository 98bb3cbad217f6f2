/*
 * Animation events call these three methods to show or hide the log and play the smoke; each does
 * nothing when its object is not set.
 */
#include "game/battle/HarpoonAnimationController.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleEffect.h"

namespace dw {

void HarpoonAnimationController::SetWoodActive() {
    if (GameObject* wood = woodPlaceholder.Get()) wood->SetActive(true);
}

void HarpoonAnimationController::SetWoodInactive() {
    if (GameObject* wood = woodPlaceholder.Get()) wood->SetActive(false);
}

void HarpoonAnimationController::PlayParticle() {
    if (ParticleEffect* smoke = smokeParticle.Get()) smoke->Play();
}

}  // namespace dw
