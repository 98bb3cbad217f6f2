/*
 * Periodically looks for colliders within a sphere and offers the matching items to a stack. An
 * object must carry the item tag, a StackItem with a record, the collectable flag and the wanted
 * type before it is offered.
 */
#include "game/player/ItemCollector.h"

#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <vector>

namespace dw {

void ItemCollector::Start() {
    if (!PhysicsWorld::Of(scene()))
        Log::Error("ItemCollector on \"{}\": the scene has no physics world; nothing will be collected",
                   gameObject().name);
    // Started even without a physics world; Sweep looks the world up each time and returns early
    // while there is none.
    StartSequence(CollectProgress());
}

Sequence ItemCollector::CollectProgress() {
    for (;;) {
        co_await Wait(SweepInterval);
        Sweep();
    }
}

void ItemCollector::Sweep() {
    const PhysicsWorld* world = PhysicsWorld::Of(scene());
    StackController* target = stack.Get();
    if (!world || !target) return;
    std::vector<const StackItem*> seen;  // an item with two colliders is offered once
    for (Collider* collider : world->OverlapSphere(gameObject().Position(), detectionRange)) {
        GameObject& object = collider->gameObject();
        if (object.tag != "Item") continue;
        auto* item = object.GetComponent<StackItem>();
        // An item without a record has no type or collectable flag to test, so it is passed over
        // until it gets one.
        if (!item || !item->data) continue;
        if (std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
        // Noted before the type test, so an unsuitable item with several colliders is also judged
        // just once per sweep.
        seen.push_back(item);
        if (!item->data->collectableFromGround || item->data->type != type) continue;
        Log::Error("ItemCollector");
        // A full stack refuses it; it stays where it lies, still collectable.
        target->AddItem(item);
    }
}

}  // namespace dw
