/*
 * Keeps a marker object on whatever the watched fighter is striking and switches its child ring on
 * and off to match.
 */
#include "game/battle/TargetPointer.h"

#include "game/battle/AttackController.h"
#include "platform/core/GameObject.h"

namespace dw {

void TargetPointer::LateUpdate() {
    GameObject* ring = pointer.Get();
    if (!ring) return;
    const AttackController* attack = attackController.Get();
    GameObject* target = attack ? attack->Target() : nullptr;
    if (!target) {
        // Only the child is switched, because a hidden marker would get no further LateUpdate in
        // which to show the ring again. Asking ActiveSelf first keeps SetActive to real changes.
        if (ring->ActiveSelf()) ring->SetActive(false);
        return;
    }
    if (!ring->ActiveSelf()) ring->SetActive(true);
    gameObject().SetPosition(target->Position());
}

void TargetPointer::OnValidate(std::vector<std::string>& errors) const {
    if (!pointer) errors.push_back("TargetPointer: pointer is not set; no target is ever marked");
    if (pointer.Get() == &gameObject()) {
        errors.push_back("TargetPointer: pointer must be a child of the marker, not the marker itself (hiding it would stop the marker)");
    }
    if (!attackController) errors.push_back("TargetPointer: attackController is not set; the ring never shows");
}

}  // namespace dw
