/*
 * Sells crew members through a queue of offers, run by two endless sequences. One adds offers
 * while there is room in the crew and the queue; the other takes coins from the player standing
 * inside and puts them into the first landed offer until nothing is left to pay. The records in
 * data are what is saved, the items in crewStack are what is seen, and Init rebuilds the second
 * from the first. A battle stops both sequences, and its end starts them again.
 */
#include "game/battle/CrewHRController.h"

#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/battle/CrewHRItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {

OwnerController* PlayerOf(GameObject& other) {
    // Both the tag and the OwnerController are needed, so crew or objects without them never count
    // as the payer.
    if (other.tag != "Player") return nullptr;
    return other.GetComponent<OwnerController>();
}

}  // namespace

void CrewHRController::Init(std::shared_ptr<CrewHRData> record) {
    if (!record) {
        Log::Error("Hiring platform \"{}\": Init was given no record; it will not hire", gameObject().name);
        return;
    }
    // The queue is checked before data is set, so a platform that failed to start keeps data empty
    // and OnBattleEnd leaves it alone.
    if (!crewStack) {
        Log::Error("Hiring platform \"{}\": the template gives it no offer queue; it will not hire", gameObject().name);
        return;
    }
    data = std::move(record);
    data->view = this;
    // Offers are never saved as items, only as records, which are put back one by one.
    crewStack->Init(std::make_shared<StackData>());
    _nextCrewSpawnTime = time().time + FirstSpawnDelay;

    // The loop runs over a copy because a hire erases its record from data->crews, which would
    // upset a loop over the list itself.
    const std::vector<std::shared_ptr<CrewHRItemData>> saved = data->crews;
    std::erase(data->crews, nullptr);
    for (const auto& offer : saved) {
        if (!offer) continue;
        if (offer->payment < 0) {
            // A hand-edited or damaged save: more than the price was paid, so the offer is paid.
            Log::Error("Hiring platform in slot {}: an offer saved with {} gold missing counts as paid",
                       data->slotID, offer->payment);
            offer->payment = 0;
        }
        GenerateCrew(offer);
        // Saved between the last coin and the member joining: the hire was paid for, so it happens now.
        if (offer->payment == 0) {
            // GenerateCrew has connected the hired event by now, so this hire drops its saved
            // record like any other.
            if (CrewHRItem* item = offer->view.Get()) item->StartHire();
        }
    }
    StartProgresses();
}

void CrewHRController::StartProgresses() {
    // Stopping first makes a second call harmless: there are never two coin loops charging the
    // same offer.
    StopProgresses();
    _spawnProgress = StartSequence(SpawnProgress());
    _paymentProgress = StartSequence(PreparePaymentProgress());
}

void CrewHRController::StopProgresses() {
    StopSequence(_spawnProgress);
    StopSequence(_paymentProgress);
}

int CrewHRController::HiredCount() const {
    return dataManager ? static_cast<int>(dataManager->crew->list.size()) : 0;
}

int CrewHRController::PriceFor(int hired) const {
    if (!crewPriceList || crewPriceList->Empty()) return 0;
    const int count = static_cast<int>(crewPriceList->Count());
    // The number of members already hired picks the price, held within the list. With prices 50,
    // 100 and 200, one member gives 100, and seven give 200. An empty list gives 0.
    return (*crewPriceList)[static_cast<size_t>(std::clamp(hired, 0, count - 1))];
}

std::shared_ptr<CrewHRItemData> CrewHRController::CreateCrewHRItemData() {
    const int hired = HiredCount();
    const int count = crewPriceList ? static_cast<int>(crewPriceList->Count()) : 0;
    // The flag limits the error to one report per platform, since every later offer would repeat
    // it.
    if (hired >= count && !_warnedPriceList) {
        Log::Error("Hiring platform \"{}\": the price list has {} prices and {} members are hired; the last price "
                   "is asked",
                   gameObject().name, count, hired);
        _warnedPriceList = true;
    }
    auto record = std::make_shared<CrewHRItemData>();
    record->payment = PriceFor(hired);
    return record;
}

// Builds the visible item for a record and queues it. Restored and new offers both come this way;
// the difference is only whether the record is already in the saved list.
void CrewHRController::GenerateCrew(std::shared_ptr<CrewHRItemData> crewData) {
    if (!crewData || !crewStack) return;
    auto itemRecord = std::make_shared<StackItemData>();
    itemRecord->type = CrewHRItem::ItemType;
    StackItem* item = crewStack->GenerateItem(itemRecord);
    if (!item) return;  // the stack has named the missing template
    auto* offer = item->gameObject().GetComponent<CrewHRItem>();
    if (!offer) {
        Log::Error("Hiring platform \"{}\": the \"{}\" template has no CrewHRItem", gameObject().name,
                   CrewHRItem::ItemType);
        scene().Destroy(&item->gameObject());
        return;
    }
    if (const GameObject* at = spawnPoint.Get()) {
        item->gameObject().SetPosition(at->Position());
        item->gameObject().SetRotation(at->Rotation());
    }
    offer->Init(crewData);
    // The callback holds a Ref, not a bare pointer, so a hire reported after the platform is
    // destroyed does nothing.
    Ref<CrewHRController> self = this;
    Listen(offer->onHired, [self](CrewHRItem* hired) {
        if (self) self->OnOfferHired(hired);
    });
    if (!crewStack->AddItem(item)) {
        // Only a save made with a longer queue gets here; the offer stays saved for a later start.
        Log::Warn("Hiring platform \"{}\": the queue of {} is full; a saved offer waits for the next start",
                  gameObject().name, crewStack->itemLimit.Value());
        scene().Destroy(&item->gameObject());
    }
    // A restored record is already listed, so only a new one is added and no offer is saved twice.
    if (std::find(data->crews.begin(), data->crews.end(), crewData) == data->crews.end()) {
        data->crews.push_back(std::move(crewData));
    }
}

void CrewHRController::OnOfferHired(CrewHRItem* offer) {
    // Only the record goes here. The item stays in the queue, keeping its place, until SendAway
    // removes it.
    if (offer && data) std::erase(data->crews, offer->data);
}

CrewHRItem* CrewHRController::FirstLandedOffer() const {
    if (!crewStack) return nullptr;
    for (const Ref<StackItem>& item : crewStack->items) {
        // The first living item decides, with destroyed ones skipped.
        if (item) return item->gameObject().GetComponent<CrewHRItem>();
    }
    return nullptr;
}

Sequence CrewHRController::SpawnProgress() {
    co_await Wait(SpawnStartWait);
    while (true) {
        co_await Until([this] { return !dataManager || HiredCount() < dataManager->GetMaxCrewNumber(); });
        // A full queue counts the offers still on their way to their place.
        co_await Until([this] { return crewStack && !crewStack->IsFull(); });
        co_await Until([this] { return time().time + Time::Epsilon >= _nextCrewSpawnTime; });
        // The limit is tested again because the waits for room and time may have lasted long
        // enough for another offer to be hired.
        if (!dataManager || HiredCount() >= dataManager->GetMaxCrewNumber()) continue;
        GenerateCrew(CreateCrewHRItemData());
        // The spawn time is not moved here. Once it has passed, offers follow at no more than one
        // a frame until the queue or the crew is full; a paid offer leaving sets the next time.
        co_await NextFrame();
    }
}

Sequence CrewHRController::PreparePaymentProgress() {
    while (true) {
        // Each pass begins with a frame's wait, so the early continues below cannot loop within
        // one frame.
        co_await NextFrame();
        CrewHRItem* first = FirstLandedOffer();
        if (!first || !first->data) continue;
        // Held as a Ref because the offer may be destroyed during the waits that follow.
        Ref<CrewHRItem> offer = first;

        // Worked out afresh before every coin: the more gold against the price left, the quicker
        // the coin; a whole itemDeliveryDelay before the last one or with no gold at all.
        const int payment = offer->data->payment;
        const int gold = goldValue ? goldValue->Value() : 0;
        const float delay = itemDeliveryDelay ? itemDeliveryDelay->Value() : 0.0f;
        // With a delay of 0.5 s, 9 gold and 50 left to pay, the share is 10 and the wait 0.05 s.
        // With 200 gold and 4 left it is 4 and 0.125 s; with 1 left, the full 0.5 s. Nothing left
        // gives 0 and no wait, which also avoids dividing by zero.
        const int share = std::min(gold + 1, payment);
        co_await Wait(share > 0 ? delay / static_cast<float>(share) : 0.0f);
        if (!offer || !offer->data) continue;

        if (offer->data->payment == 0) {
            // Paid: the member joins 1 s after the last coin (the offer's own hire drops its
            // record then); the empty stand leaves, and the next offer waits for it.
            offer->StartHire();  // paid some other way than by a last coin: the hire is owed all the same
            co_await Wait(PaidRestDelay);
            _nextCrewSpawnTime = time().time + spawnInterval.Value();
            if (offer) SendAway(*offer);
            co_await Wait(LeftRestDelay);
            continue;
        }
        // The player is looked up after the wait, so one who has stepped off in the meantime pays
        // nothing.
        OwnerController* owner = _insideOwner.Get();
        if (!owner) continue;
        // The loop never lowers the payment itself; it hands the coin to the offer and reads the
        // payment afresh on the next pass. No coin means no change.
        if (StackItem* coin = owner->TakeGold()) offer->Take(coin);
    }
}

void CrewHRController::SendAway(CrewHRItem& offer) {
    GameObject& object = offer.gameObject();
    // Without a place to leave for, the item goes at once. In both cases it is taken from the
    // queue before it is destroyed, so the queue does not keep a dead entry.
    if (!leavePoint) {
        if (crewStack) crewStack->RemoveItem(object.GetComponent<StackItem>());
        scene().Destroy(&object);
        return;
    }
    Ref<CrewHRController> self = this;
    Ref<GameObject> leaving = &object;
    scene()
        .Tweens()
        .Move(object, leavePoint->Position(), LeaveDuration)
        .SetLink(object)
        .OnComplete([self, leaving] {
            GameObject* gone = leaving.Get();
            if (!gone) return;
            // The slot is freed only when the slide is over, so a leaving offer still counts
            // towards a full queue.
            if (self && self->crewStack) self->crewStack->RemoveItem(gone->GetComponent<StackItem>());
            gone->GetScene().Destroy(gone);
        });
}

void CrewHRController::OnBattleStart() {
    if (crewStack) crewStack->ClearForBattle();
    Ref<CrewHRController> self = this;
    // A sweep still pending from an earlier start is dropped, so two starts cannot send the offers
    // away twice.
    _battleClear.Kill();
    _battleClear = scene().Tweens().DelayedCall(
        BattleClearDelay,
        [self] {
            CrewHRController* platform = self.Get();
            if (!platform || !platform->crewStack || !platform->leavePoint) return;
            const glm::vec3 away = platform->leavePoint->Position();
            // Goes over what is in the queue when the delay has run out, not what was there at the
            // start of the battle.
            for (const Ref<StackItem>& item : platform->crewStack->items) {
                if (!item) continue;
                TweenHandle move = platform->scene().Tweens().Move(item->gameObject(), away, BattleLeaveDuration);
                move.SetLink(item->gameObject());
                // The handles are kept so that OnBattleEnd can stop the slides halfway.
                platform->_battleMoves.push_back(move);
            }
        },
        true);
    _battleClear.SetLink(gameObject());
    StopProgresses();
}

void CrewHRController::OnBattleEnd() {
    if (!data) return;
    // The pending sweep and the running slides must end before ReOrder below, or they would go on
    // pulling the offers to the leave point after the battle.
    _battleClear.Kill();
    for (TweenHandle& move : _battleMoves) move.Kill();
    _battleMoves.clear();

    // Crew lost in the battle make the next member cheaper.
    if (CrewHRItem* first = FirstLandedOffer(); first && first->data) {
        const int price = PriceFor(HiredCount());
        // The price only ever falls. With 120 left to pay and a new price of 50, 50 is left; with
        // 30 left, it stays 30, so coins already paid are not asked for again.
        if (price < first->data->payment) {
            first->data->payment = price;
            first->UpdatePrice();
        }
    }
    const bool offerPresent = crewStack && !crewStack->data->itemData.empty();
    // With no crew and no offer, the earlier spawn time is replaced, so the wait for a first
    // member is counted from the end of the battle.
    if (HiredCount() == 0 && !offerPresent) _nextCrewSpawnTime = time().time + EmptyAfterBattleDelay;
    if (crewStack) crewStack->ReOrder();
    StartProgresses();
}

void CrewHRController::OnTriggerEnter(GameObject& other) {
    if (OwnerController* player = PlayerOf(other)) _insideOwner = player;
}

void CrewHRController::OnTriggerExit(GameObject& other) {
    // Forgetting the player stops the payments; the offer keeps what has been paid, and the next
    // visit goes on from there.
    if (PlayerOf(other)) _insideOwner = nullptr;
}

void CrewHRController::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    // Collects every missing field in one pass instead of stopping at the first, each with the
    // effect its absence has in play.
    auto require = [&](bool present, const char* field, const char* why) {
        if (!present) errors.push_back(fmt::format("CrewHRController on \"{}\": {} is not set; {}", name, field, why));
    };
    require(static_cast<bool>(crewStack), "crewStack", "offers have no queue");
    require(static_cast<bool>(dataManager), "dataManager", "nobody can be hired");
    require(static_cast<bool>(goldValue), "goldValue", "every coin waits as if the player had no gold");
    require(static_cast<bool>(itemDeliveryDelay), "itemDeliveryDelay", "coins are taken every frame");
    require(crewPriceList && !crewPriceList->Empty(), "crewPriceList", "every member would be free");
    require(static_cast<bool>(spawnPoint), "spawnPoint", "offers appear at the world's origin");
    require(static_cast<bool>(leavePoint), "leavePoint", "emptied offers vanish where they stand");
}

}  // namespace dw
