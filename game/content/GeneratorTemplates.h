#pragma once

#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <functional>
#include <memory>

namespace dw {

class DataManager;
class PublishingService;
class StackItem;
class TemplateRegistry;
struct GeneratorTuning;

// What the weapon generator and battle trigger templates connect to in the running game.
// Anything left empty stays unconnected (tests build stations on their own).
struct GeneratorContext {
    // Its weaponGeneratorUpgradeCost list takes the tuning's upgrade prices and is the
    // generators' levelUpPrize; its crew list enables the battle button.
    std::shared_ptr<DataManager> dataManager;
    PublishingService* publishing = nullptr;                   // the advert before a level-up
    std::shared_ptr<GameEvent<>> battleStartedEvent;           // the battle trigger switches off
    std::shared_ptr<GameEvent<>> battleEndEvent;               // and on again
    std::shared_ptr<GameEvent<StackItem*>> generateItemEvent;  // every generator's OnGenerateItem
    std::shared_ptr<BoolVariable> inBattleTrigger;             // the player stands on the battle trigger
    std::shared_ptr<GameEvent<>> battleButtonEvent;            // the battle button was pressed: open the map
    std::function<bool()> isTargetSelected;                    // the director's isTargetSelected
};

// "WeaponGenerator" with its upgrade point, its "WeaponBox" items and the level-up effect
// "WeaponGeneratorUpgradeParticle"; "BattleTrigger".
void RegisterGeneratorTemplates(TemplateRegistry& registry, const GeneratorTuning& tuning,
                                const GeneratorContext& context = {});

}  // namespace dw
