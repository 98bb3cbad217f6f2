/*
 * Remembers the player standing on the pad from trigger enter to exit, ignoring other objects.
 */
#include "game/stations/CoinPad.h"

#include "game/player/OwnerController.h"
#include "platform/core/GameObject.h"

namespace dw {

OwnerController* CoinPad::PlayerOf(GameObject& other) {
    if (other.tag != "Player") return nullptr;
    // Null too for a tagged object without the component.
    return other.GetComponent<OwnerController>();
}

void CoinPad::OnTriggerEnter(GameObject& other) {
    if (OwnerController* player = PlayerOf(other)) _owner = player;
}

void CoinPad::OnTriggerExit(GameObject& other) {
    if (PlayerOf(other)) _owner = nullptr;
}

}  // namespace dw
