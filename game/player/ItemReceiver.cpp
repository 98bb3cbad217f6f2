/*
 * Moves items from the player's bag into its own stack, at most one per listed entry each
 * interval. The trigger callbacks keep the list of members inside, and the sequence walks a copy
 * of it, serving only those marked as owner. A full stack or an empty bag simply means nothing
 * moves in that pass.
 */
#include "game/player/ItemReceiver.h"

#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace dw {

void ItemReceiver::Start() {
    _insideCrews.clear();
    if (StackController* target = stack.Get()) {
        // The stack starts with new, empty data, so it has a record before the first hand-over.
        target->Init(std::make_shared<StackData>());
    } else {
        Log::Error("ItemReceiver on \"{}\" has no stack; it will take nothing", gameObject().name);
    }
    StartSequence(ReceiveProgress());
}

Sequence ItemReceiver::ReceiveProgress() {
    for (;;) {
        co_await Wait(ReceiveInterval);
        // Members may leave while we hand over; walk the ones inside now.
        const std::vector<Ref<CrewController>> inside = _insideCrews;
        for (const auto& ref : inside) {
            // The reference may have gone empty since the member entered, so it is resolved and
            // tested on each pass.
            CrewController* crew = ref.Get();
            if (crew && crew->IsOwner) ReceiveItemFromCrew(crew);
        }
    }
}

void ItemReceiver::ReceiveItemFromCrew(CrewController* crew) {
    StackController* target = stack.Get();
    StackController* bag = crew ? crew->bagStack.Get() : nullptr;
    if (!target || !bag || bag->items.empty()) return;
    // Checked first: an item taken out of the bag must have somewhere to go.
    if (target->IsFull()) return;
    // No type is given, so the last item is taken whatever it is.
    if (StackItem* item = bag->TakeLastItem()) target->AddItem(item);
}

void ItemReceiver::OnTriggerEnter(GameObject& other) {
    if (other.tag != "Player") return;
    if (auto* crew = other.GetComponent<CrewController>()) _insideCrews.emplace_back(crew);
}

void ItemReceiver::OnTriggerExit(GameObject& other) {
    if (other.tag != "Player") return;
    auto* crew = other.GetComponent<CrewController>();
    if (!crew) return;
    auto it = std::find(_insideCrews.begin(), _insideCrews.end(), Ref<CrewController>(crew));
    // Removes one entry only, matching the one added per enter: a member listed twice stays listed
    // until its second exit.
    if (it != _insideCrews.end()) _insideCrews.erase(it);
}

}  // namespace dw
