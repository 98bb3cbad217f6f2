/*
 * Shows or hides the swinging metal when called, and does nothing if the prop is unset or gone.
 */
#include "game/battle/CraneAnimationController.h"

#include "platform/core/GameObject.h"

namespace dw {

void CraneAnimationController::EnableProp() {
    if (GameObject* prop = metalObjectProp.Get()) prop->SetActive(true);
}

void CraneAnimationController::DisableProp() {
    if (GameObject* prop = metalObjectProp.Get()) prop->SetActive(false);
}

}  // namespace dw
