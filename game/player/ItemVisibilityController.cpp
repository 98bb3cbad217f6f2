/*
 * Switches an item's object on or off, or has the scene destroy it; the StackItem overloads reduce
 * the item to its game object and pass it to the GameObject ones.
 */
#include "game/player/ItemVisibilityController.h"

#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace dw {

namespace {
// Null stays null here, so the overloads below need no check of their own.
GameObject* ObjectOf(StackItem* item) { return item ? &item->gameObject() : nullptr; }
}  // namespace

void ItemVisibilityController::HideItem(StackItem* item) { HideItem(ObjectOf(item)); }
void ItemVisibilityController::ShowItem(StackItem* item) { ShowItem(ObjectOf(item)); }
void ItemVisibilityController::KillItem(StackItem* item) { KillItem(ObjectOf(item)); }

void ItemVisibilityController::HideItem(GameObject* item) {
    if (item) item->SetActive(false);
}

void ItemVisibilityController::ShowItem(GameObject* item) {
    if (item) item->SetActive(true);
}

void ItemVisibilityController::KillItem(GameObject* item) {
    if (item) scene().Destroy(item);
}

}  // namespace dw
