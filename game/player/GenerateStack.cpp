/*
 * Builds a pile in two stages: the stack object is made and initialised with empty data, then
 * items are made one at a time and added to it. Failure to make the stack returns nullptr, while
 * failure on an item ends the loop and returns the pile with what it already holds.
 */
#include "game/player/GenerateStack.h"

#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dw {

StackController* GenerateStack::Do(GameObject* targetPoint) {
    if (!targetPoint || !itemData) {
        Log::Error("GenerateStack on \"{}\": no target point or no item pattern", gameObject().name);
        return nullptr;
    }
    const glm::vec3 drop = targetPoint->Position() + glm::vec3(0.0f, DropHeight, 0.0f);
    GameObject* pileObject = scene().Instantiate(itemStackTemplate, parent.Get());
    StackController* pile = pileObject ? pileObject->GetComponent<StackController>() : nullptr;
    if (!pile) {
        Log::Error("GenerateStack on \"{}\": the template \"{}\" has no StackController", gameObject().name,
                   itemStackTemplate);
        if (pileObject) scene().Destroy(pileObject);
        return nullptr;
    }
    pileObject->SetPosition(drop);
    // Comes before the loop so the pile has its data when the first item is added.
    pile->Init(std::make_shared<StackData>());

    // An itemAmount of zero or less skips the loop and returns an empty pile.
    for (int32_t i = 0; i < itemAmount; ++i) {
        GameObject* object = scene().Instantiate(itemData->type, parent.Get());
        StackItem* item = object ? object->GetComponent<StackItem>() : nullptr;
        if (!item) {
            Log::Error("GenerateStack on \"{}\": the template \"{}\" makes no item", gameObject().name, itemData->type);
            if (object) scene().Destroy(object);
            break;
        }
        // Set before AddItem, since the flight into the pile starts from the item's current
        // position.
        object->SetPosition(drop);
        // Each item gets its own record, so changing one leaves its neighbours and the pattern
        // alone.
        auto record = std::make_shared<StackItemData>();
        record->collectableFromGround = itemData->collectableFromGround;
        record->received = itemData->received;
        record->type = itemData->type;
        item->data = std::move(record);
        // It flies from the drop point into its place.
        if (!pile->AddItem(item)) {
            // Here i equals the number of items already placed; the refused one belongs to no
            // stack and is destroyed.
            Log::Error("GenerateStack on \"{}\": the pile is full after {} items", gameObject().name, i);
            scene().Destroy(object);
            break;
        }
    }
    return pile;
}

}  // namespace dw
