#pragma once

#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <memory>

namespace dw {

class DataManager;
class FreeStackController;
class GameObject;
class GoldView;
class OwnerController;
class StackController;
class StackItem;
class TemplateRegistry;
struct FighterTuning;
struct PlayerTuning;

// The player character ("Player") and the trash bin ("TrashBin"). With a fighter tuning the
// character also gets its weapon, attack, health and death; its health is then the given
// shared variable (the player-health variable others watch), when one is given.
void RegisterPlayerTemplates(TemplateRegistry& registry, const PlayerTuning& tuning,
                             std::shared_ptr<const FighterTuning> fighter = nullptr,
                             std::shared_ptr<IntVariable> playerHealth = nullptr);

// What a built "Player" needs from its scene. Link it before the character's first frame: its
// start step reads the data store.
struct PlayerLinks {
    std::shared_ptr<DataManager> dataManager;          // the saved state; its playerGoldAmount is the counter
    std::shared_ptr<GameEvent<>> firstTimeClickEvent;  // raised on the first press of a run
    GameObject* spawnPosition = nullptr;               // where the character appears
    std::shared_ptr<IntVariable> health;               // the shared player-health variable, if any
    std::shared_ptr<GameEvent<StackItem*>> itemTransferEvent;  // raised for every item landing on the character
};
OwnerController& LinkPlayer(GameObject& player, const PlayerLinks& links);

// A built "TrashBin" keeps its first use in the data store and shows its warning sign whenever
// a store raises its can't-sell event.
void LinkTrashBin(GameObject& bin, std::shared_ptr<DataManager> dataManager,
                  const std::shared_ptr<GameEvent<>>& cantSellEvent);

// Makes a pile give its gold to the player standing on it: a FreeStackController on the pile's
// object and a trigger circle around it.
FreeStackController& AddFreeGoldPile(StackController& pile, float triggerRadius);

// A gold counter on the object: a text that shows the counter and pulses when it changes.
GoldView& AddGoldView(GameObject& object, std::shared_ptr<IntVariable> gold);

}  // namespace dw
