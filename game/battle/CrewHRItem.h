#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/sequence/Sequence.h"

#include <memory>

namespace dw {

class BotCrewController;
class DataManager;
class GameObject;
class OrderItemView;
class PublishingService;
class StackController;
class StackItem;

// One crew member on offer at the hiring platform: a figure and the gold still missing. When
// the last coin is in, the figure becomes a real crew member who walks aboard.
class CrewHRItem : public Component {
public:
    static constexpr const char* ItemType = "CrewHRItem";
    static constexpr double JoinDelay = 1.0;     // s from the last coin to the member standing there
    static constexpr float JoinOffset = 0.2f;    // m, how near crew place 0 the walk aboard ends

    std::shared_ptr<CrewHRItemData> data;          // the platform keeps it in its record's offers
    Ref<StackController> goldStack;                // paid coins fly here; never saved
    Ref<OrderItemView> itemView;                   // the price still missing
    std::shared_ptr<GameEvent<>> crewGenerateEvent;  // raised when the member is made
    std::shared_ptr<DataManager> dataManager;
    Ref<GameObject> crewDummy;                     // the figure shown until the hire
    PublishingService* publishing = nullptr;       // the interstitial offered after each hire

    // The member has been made (and is in the data store's crew list): the offer's record is
    // no longer owed, in the same step, so a save holds the hire exactly once.
    Event<CrewHRItem*> onHired;

    void Init(std::shared_ptr<CrewHRItemData> crewData);
    // One paid coin; the last one starts the hire.
    void Take(StackItem* coin);
    void UpdatePrice();
    // Starts the hire of a fully paid offer (the last coin does it; a paid offer read back from a
    // save needs it too). Once per offer.
    void StartHire();

    void OnDestroy() override;

private:
    Sequence JoinToBoatProgress();

    bool _hiring = false;
    bool _walking = false;             // the new member is on its way aboard
    Ref<BotCrewController> _hired;
};

}  // namespace dw
