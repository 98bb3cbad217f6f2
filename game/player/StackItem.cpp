/*
 * Treats received as a latch: Receive raises OnStacked once, then does nothing until Release
 * clears it.
 */
#include "game/player/StackItem.h"

namespace dw {

void StackItem::Receive() {
    if (!data || data->received) return;
    data->received = true;
    data->collectableFromGround = false;
    OnStacked.Raise();
}

void StackItem::Release() {
    if (data) data->received = false;
}

}  // namespace dw
