/*
 * Sets the sign's active state from the stack's fullness at start and on each Refresh; without a
 * stack it is hidden.
 */
#include "game/player/MaxSign.h"

#include "game/player/StackController.h"
#include "platform/core/GameObject.h"

namespace dw {

void MaxSign::Start() { Refresh(); }

void MaxSign::Refresh() {
    GameObject* sign = signObject.Get();
    const StackController* watched = stack.Get();
    if (sign) sign->SetActive(watched && watched->IsFull());
}

}  // namespace dw
