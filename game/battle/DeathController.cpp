/*
 * Any change that leaves health at 0 or below sets the pose, then raises the event.
 */
#include "game/battle/DeathController.h"

#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

namespace dw {

void DeathController::OnHealthChange(int health) {
    if (health > 0) return;
    if (Animator* pose = animator.Get()) pose->SetBool("dead", true);
    OnDeath.Raise(&gameObject());
}

}  // namespace dw
