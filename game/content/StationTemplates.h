#pragma once

#include "platform/observable/Event.h"

#include <memory>

namespace dw {

class DataManager;
class StackItem;
class TemplateRegistry;
struct StationTuning;

// What the station templates connect to in the running game. Anything left empty stays
// unconnected (tests build stations on their own).
struct StationContext {
    std::shared_ptr<DataManager> dataManager;              // the trash-bin flag and the shared client level
    std::shared_ptr<GameEvent<>> battleStartedEvent;       // stores pause and send their boats off
    std::shared_ptr<GameEvent<>> battleEndEvent;           // stores call their boats back and resume
    std::shared_ptr<GameEvent<>> orderCompleteEvent;       // raised by every store
    std::shared_ptr<GameEvent<>> cantSellEvent;            // raised by every store; the trash bin's sign listens
    std::shared_ptr<GameEvent<StackItem*>> generateItemEvent;  // every factory's OnGenerateItem
};

// Order row: "OrderItemView". Factories: "FishFactory", "WoodFactory", "MetalFactory" and their
// goods "Fish", "Wood", "Metal". Stores: "Store" and its "Client" boats.
void RegisterStationTemplates(TemplateRegistry& registry, const StationTuning& tuning,
                              const StationContext& context = {});

}  // namespace dw
