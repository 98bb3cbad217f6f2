/*
 * Instantiates the pattern's template, places it just above a target point and gives it a record
 * of its own. A template without a StackItem is destroyed again, so a failed call leaves no stray
 * object in the scene.
 */
#include "game/player/GenerateItem.h"

#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dw {

StackItem* GenerateItem::Do(GameObject* targetPoint) {
    if (!targetPoint || !itemData) {
        Log::Error("GenerateItem on \"{}\": no target point or no item pattern", gameObject().name);
        return nullptr;
    }
    GameObject* object = scene().Instantiate(itemData->type, parent.Get());
    StackItem* item = object ? object->GetComponent<StackItem>() : nullptr;
    if (!item) {
        Log::Error("GenerateItem on \"{}\": the template \"{}\" makes no item", gameObject().name, itemData->type);
        if (object) scene().Destroy(object);
        return nullptr;
    }
    object->SetPosition(targetPoint->Position() + glm::vec3(0.0f, DropHeight, 0.0f));
    // A copy rather than the shared pattern, so later changes to this item's record reach neither
    // the pattern nor other items.
    auto record = std::make_shared<StackItemData>();
    record->collectableFromGround = itemData->collectableFromGround;
    record->received = itemData->received;
    record->type = itemData->type;
    item->data = std::move(record);
    return item;
}

}  // namespace dw
