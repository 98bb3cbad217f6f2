/*
 * Runs an endless sequence that hands gold from a pile to the player, one coin per pass. The
 * trigger callbacks only set or clear the receiving player, which the sequence reads afresh after
 * each frame's wait, so leaving stops the flow at the next pass.
 */
#include "game/player/FreeStackController.h"

#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "platform/core/GameObject.h"

namespace dw {

void FreeStackController::Start() { StartSequence(FreeStackProgress()); }

Sequence FreeStackController::FreeStackProgress() {
    for (;;) {
        co_await NextFrame();
        StackController* pile = stack.Get();
        OwnerController* owner = _owner.Get();
        if (!pile || pile->items.empty() || !owner) continue;
        // Counted before the coin is taken, so the divisor below is at least 1; with two coins the
        // rest is 1 / 2 = 0, with one it is 1.
        const int landed = static_cast<int>(pile->items.size());
        if (StackItem* coin = pile->TakeLastItem("Gold")) owner->AddGold(coin);
        // Whole-number division: a second's rest after the last coin, none while more are left.
        co_await Wait(1 / landed);
    }
}

void FreeStackController::OnTriggerEnter(GameObject& other) {
    if (other.tag != "Player") return;
    if (auto* owner = other.GetComponent<OwnerController>()) _owner = owner;
}

void FreeStackController::OnTriggerExit(GameObject& other) {
    if (other.tag != "Player") return;
    if (other.GetComponent<OwnerController>()) _owner = nullptr;
}

}  // namespace dw
