/*
 * Makes one item from the pattern and hands it straight to the player's gold. The player and the
 * pattern are checked before anything is instantiated, so those failures leave nothing to undo;
 * only a template without a StackItem needs its object destroyed.
 */
#include "game/player/ItemGenerator.h"

#include "game/player/OwnerController.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dw {

void ItemGenerator::GenerateItem() {
    // Looked up on each call, so no reference to a player has to be kept between payouts.
    OwnerController* player = scene().FindComponent<OwnerController>();
    if (!player) {
        Log::Error("ItemGenerator on \"{}\": there is no player character to give an item to", gameObject().name);
        return;
    }
    if (!itemData) {
        Log::Error("ItemGenerator on \"{}\" has no itemData", gameObject().name);
        return;
    }
    GameObject* object = scene().Instantiate(itemData->type, &gameObject());
    StackItem* item = object ? object->GetComponent<StackItem>() : nullptr;
    if (!item) {
        Log::Error("ItemGenerator on \"{}\": the template \"{}\" makes no item", gameObject().name, itemData->type);
        if (object) scene().Destroy(object);
        return;
    }
    // The record is attached before AddGold, so the item already has its type when the player
    // receives it.
    item->data = itemData;
    // Lands on the player's gold stack and counts as a coin there.
    player->AddGold(item);
}

}  // namespace dw
