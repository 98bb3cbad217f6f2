#include "game/battle/CrewHRItem.h"

#include "game/battle/BotCrewController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "game/stations/OrderItemView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/PublishingService.h"

namespace dw {

void CrewHRItem::Init(std::shared_ptr<CrewHRItemData> crewData) {
    if (!crewData) {
        Log::Error("Crew offer \"{}\": Init was given no record; starting with a fresh one", gameObject().name);
        crewData = std::make_shared<CrewHRItemData>();
    }
    data = std::move(crewData);
    data->view = this;
    // Paid coins are never saved as items: the pile always starts empty.
    if (StackController* coins = goldStack.Get()) coins->Init(std::make_shared<StackData>());
    UpdatePrice();
}

void CrewHRItem::UpdatePrice() {
    if (OrderItemView* view = itemView.Get(); view && data) view->Init(Product{"Gold", data->payment});
}

void CrewHRItem::Take(StackItem* coin) {
    if (!data) return;
    if (data->payment <= 0) {
        // Only a second payer could get here; the offer is paid, the coin is not lost on it.
        Log::Error("Crew offer \"{}\" is already paid; a coin was handed to it anyway", gameObject().name);
        if (coin) scene().Destroy(&coin->gameObject());
        return;
    }
    --data->payment;
    if (OrderItemView* view = itemView.Get()) view->Decrease();
    StackController* coins = goldStack.Get();
    if (coin && !(coins && coins->AddItem(coin))) scene().Destroy(&coin->gameObject());
    if (data->payment == 0) StartHire();
}

void CrewHRItem::StartHire() {
    if (_hiring) return;
    _hiring = true;
    StartSequence(JoinToBoatProgress());
}

Sequence CrewHRItem::JoinToBoatProgress() {
    co_await Wait(JoinDelay);
    if (!dataManager) {
        Log::Error("Crew offer \"{}\" has no data manager: the paid member cannot be hired", gameObject().name);
        co_return;
    }
    BotCrewController* member = dataManager->CreateCrewData();
    onHired.Raise(this);
    if (GameObject* dummy = crewDummy.Get()) {
        if (member) member->gameObject().SetPosition(dummy->Position());
        scene().Destroy(dummy);
    }
    // The battle map hears this too and recolours its markers for the larger crew.
    if (crewGenerateEvent) crewGenerateEvent->Raise();
    // The member is on the crew list and the paid offer gone from its platform: keep it now.
    if (GameManager* director = GameManager::Instance()) director->Save();
    // The game neither waits for the advert nor cares how it ends: the hire is done.
    if (publishing) publishing->ShowInterstitial([] {}, -1, false);
    if (!member) co_return;  // the data store has named what stopped the member from being built

    _hired = member;
    if (GameObject* aboard = dataManager->GetCrewSpawnPoint(0)) {
        _walking = true;
        co_await member->MoveToPositionProgress(aboard->Position(), JoinOffset);
        _walking = false;
    }
}

void CrewHRItem::OnDestroy() {
    // A walk aboard cut short by the offer's end would leave the member heading on for ever.
    if (BotCrewController* member = _hired.Get(); member && _walking) member->ClearDirection();
}

}  // namespace dw
