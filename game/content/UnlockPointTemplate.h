#pragma once

#include "platform/observable/Event.h"

#include <memory>

namespace dw {

class DataManager;
class PublishingService;
class TemplateRegistry;
struct UnlockTuning;

// What the unlock point template connects to in the running game. Anything left empty stays
// unconnected (tests build points on their own).
struct UnlockPointContext {
    std::shared_ptr<DataManager> dataManager;          // builds the station, drops the point, saves
    PublishingService* publishing = nullptr;           // rewarded adverts
    std::shared_ptr<GameEvent<int>> onUnlock;          // raised by every point with its slot id
    std::shared_ptr<GameEvent<>> ownerTriggerEvent;    // raised by every point the player steps on
    std::shared_ptr<GameEvent<>> battleStartedEvent;   // points pause and hide
    std::shared_ptr<GameEvent<>> battleEndEvent;       // points show and start again
};

// "UnlockPoint": a flat pad with a trigger, its price, progress fill and icons on a world
// canvas above it, a coin pile and a focus camera.
void RegisterUnlockPointTemplate(TemplateRegistry& registry, const UnlockTuning& tuning,
                                 const UnlockPointContext& context = {});

}  // namespace dw
