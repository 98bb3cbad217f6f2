#include "game/stations/StoreController.h"

#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/start/SaveLimits.h"
#include "game/stations/ClientController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dw {

void StoreController::Init(std::shared_ptr<StoreData> record) {
    if (!record) {
        Log::Error("Store \"{}\": Init was given no record; it will not open", gameObject().name);
        return;
    }
    if (!paymentStack || !clientStack) {
        Log::Error("Store \"{}\": the template gives it no gold pile or client queue; it will not open",
                   gameObject().name);
        return;
    }
    data = std::move(record);
    _insideCrews.clear();
    _insideOwner = nullptr;
    // Saved gold comes back on the pile; the queue itself is never saved as items, only as
    // client records, which are put back into it one by one.
    paymentStack->Init(std::shared_ptr<StackData>(data, &data->stack));
    clientStack->Init(std::make_shared<StackData>());
    std::vector<std::shared_ptr<ClientData>> saved = std::move(data->clients);
    std::erase(saved, nullptr);
    // Only a save made with a longer queue holds more clients than there are places; the rest
    // are dropped in one go (not one by one, which grows with the square of their number).
    const auto places = static_cast<size_t>(std::max(0, clientStack->itemLimit.Value()));
    if (saved.size() > places) {
        Log::Warn("Store \"{}\": the queue of {} is full; {} saved clients are dropped", gameObject().name, places,
                  saved.size() - places);
        saved.resize(places);
    }
    data->clients = saved;
    for (const auto& client : saved) GenerateClient(client);
    StartProgresses();
}

void StoreController::StartProgresses() {
    StopProgresses();
    _spawnProgress = StartSequence(SpawnProgress());
    _prepareOrderProgress = StartSequence(PrepareOrderProgress());
    _goldProgress = StartSequence(RePaymanetGold());
}

void StoreController::StopProgresses() {
    StopSequence(_spawnProgress);
    StopSequence(_prepareOrderProgress);
    StopSequence(_goldProgress);
    // Coins made for a payment that was cut short would lie about for ever.
    for (const Ref<StackItem>& coin : _unpaidCoins) {
        if (coin) scene().Destroy(&coin->gameObject());
    }
    _unpaidCoins.clear();
}

const ProductLevelData* StoreController::LevelEntry() {
    if (!orderLevelData || orderLevelData->Empty()) {
        if (!_warnedLevelPastTable) {
            Log::Error("Store \"{}\": no order level table; no client can be drawn", gameObject().name);
            _warnedLevelPastTable = true;
        }
        return nullptr;
    }
    const int count = static_cast<int>(orderLevelData->Count());
    const int level = clientLevel.Value();
    if ((level < 0 || level >= count) && !_warnedLevelPastTable) {
        Log::Warn("Store \"{}\": client level {} is outside the order table's {} levels; using the nearest one",
                  gameObject().name, level, count);
        _warnedLevelPastTable = true;
    }
    return &(*orderLevelData)[static_cast<size_t>(std::clamp(level, 0, count - 1))];
}

std::shared_ptr<ClientData> StoreController::CreateClientData() {
    const ProductLevelData* level = LevelEntry();
    if (!level) return nullptr;
    auto record = std::make_shared<ClientData>();
    // The price first, then the amounts in list order, so a seed replays the same clients.
    record->paymentGold = Random::Range(level->minPaymentAmount, level->maxPaymentAmount + 1);
    if (paymentFactor != 1.0f) {
        const double paid = std::round(static_cast<double>(record->paymentGold) * static_cast<double>(paymentFactor));
        record->paymentGold = static_cast<int32_t>(std::clamp(paid, 0.0, static_cast<double>(MaxPayment)));
    }
    for (const ProductLimitData& limit : level->data) {
        record->orderList.push_back({limit.type, Random::Range(limit.minAmount, limit.maxAmount + 1)});
    }
    return record;
}

void StoreController::GenerateClient(std::shared_ptr<ClientData> clientData) {
    if (!clientData || !clientStack) return;
    auto itemRecord = std::make_shared<StackItemData>();
    itemRecord->type = ClientItemType;
    StackItem* item = clientStack->GenerateItem(itemRecord);
    if (!item) return;
    auto* client = item->gameObject().GetComponent<ClientController>();
    if (!client) {
        Log::Error("Store \"{}\": the \"{}\" template has no ClientController", gameObject().name, ClientItemType);
        scene().Destroy(&item->gameObject());
        return;
    }
    if (spawnPoint) {
        item->gameObject().SetPosition(spawnPoint->Position());
        item->gameObject().SetRotation(spawnPoint->Rotation());
    }
    client->Init(clientData);
    if (!clientStack->AddItem(item)) {
        // Only a save made with a longer queue gets here; the surplus client is not kept waiting
        // out of sight.
        Log::Warn("Store \"{}\": the queue of {} is full; a saved client is dropped", gameObject().name,
                  clientStack->itemLimit.Value());
        scene().Destroy(&item->gameObject());
        std::erase(data->clients, clientData);
        return;
    }
    if (std::find(data->clients.begin(), data->clients.end(), clientData) == data->clients.end()) {
        data->clients.push_back(std::move(clientData));
    }
}

Sequence StoreController::SpawnProgress() {
    while (true) {
        // A full queue counts the clients still on their way to their place.
        co_await Until([this] { return clientStack && !clientStack->IsFull(); });
        if (!clientStack || clientStack->IsFull()) continue;
        GenerateClient(CreateClientData());
        co_await Wait(spawnInterval.Value());
    }
}

ClientController* StoreController::FirstClient() const {
    if (!clientStack) return nullptr;
    for (const Ref<StackItem>& item : clientStack->items) {
        if (item) return item->gameObject().GetComponent<ClientController>();
    }
    return nullptr;
}

Sequence StoreController::PrepareOrderProgress() {
    while (true) {
        co_await Wait(ServeCheckInterval);
        ClientController* first = FirstClient();
        if (!first || !first->data) continue;
        Ref<ClientController> client = first;
        const std::shared_ptr<ClientData> order = first->data;

        // Each pass takes at most one item from each member present, in order of entry.
        for (size_t i = 0; i < order->orderList.size(); ++i) {
            while (client && order->orderList[i].amount > 0) {
                const std::string type = order->orderList[i].type;
                const size_t needed = static_cast<size_t>(order->orderList[i].amount);
                std::vector<StackItem*> handOver;
                const std::vector<Ref<CrewController>> crews = _insideCrews;
                for (const Ref<CrewController>& crew : crews) {
                    if (handOver.size() >= needed) break;
                    if (!crew) continue;
                    if (StackItem* item = crew->TakeItem(type)) handOver.push_back(item);
                }
                if (handOver.empty()) break;  // nobody holds this one; try the next product
                client->AddToBaset(handOver);
                co_await Wait(ServePassInterval);
            }
        }
        if (!client) continue;
        // Finished rows leave the order (their views stay, showing done), so a save keeps only
        // what is still missing.
        std::erase_if(order->orderList, [](const Product& product) { return product.amount <= 0; });
        if (!order->orderList.empty()) {
            co_await NextFrame();
            continue;
        }

        if (orderCompleteEvent) orderCompleteEvent->Raise();
        client->PlayOrderCompleteEffect();
        co_await PayProgress(*client);
        co_await Wait(LeaveDelay);
        if (client) SendClientAway(*client);
        co_await NextFrame();
    }
}

Sequence StoreController::PayProgress(ClientController& client) {
    const std::shared_ptr<ClientData> record = client.data;
    if (!record) co_return;
    // A pile that is full when the order completes gets nothing: the client still leaves.
    if (!paymentStack || paymentStack->IsFull()) {
        record->paymentGold = 0;
        co_return;
    }
    const int paymentGold = record->paymentGold;
    for (StackItem* coin : client.Pay()) _unpaidCoins.emplace_back(coin);
    const double step = paymentGold > 0 ? PaymentDuration / paymentGold : 0.0;
    while (!_unpaidCoins.empty()) {
        const Ref<StackItem> coin = _unpaidCoins.front();
        _unpaidCoins.erase(_unpaidCoins.begin());
        if (!coin) continue;
        // The record owes only what has not reached the pile yet, so a save mid-payment (or a
        // battle cutting it short) never has the client pay a coin twice.
        if (record->paymentGold > 0) --record->paymentGold;
        if (paymentStack && paymentStack->AddItem(coin.Get())) {
            co_await Wait(step);
        } else {
            // The pile filled up: the rest of the payment is lost, without waiting.
            scene().Destroy(&coin->gameObject());
        }
    }
    record->paymentGold = 0;
}

void StoreController::SendClientAway(ClientController& client) {
    std::erase(data->clients, client.data);
    auto* item = client.gameObject().GetComponent<StackItem>();
    if (item && clientStack) clientStack->RemoveItem(item);  // the clients behind move up
    GameObject& boat = client.gameObject();
    if (!leavePoint) {
        scene().Destroy(&boat);
        return;
    }
    Ref<GameObject> ref = &boat;
    Scene* owner = &scene();
    scene().Tweens().Move(boat, leavePoint->Position(), LeaveDuration).OnComplete([ref, owner] {
        if (ref) owner->Destroy(ref.Get());
    });
}

Sequence StoreController::RePaymanetGold() {
    while (true) {
        co_await Until([this] { return paymentStack && !paymentStack->items.empty(); });
        co_await Wait(GoldRestDuration);
        if (!paymentStack || paymentStack->items.empty()) continue;
        // The pile present now passes in itemTransportDuration; later coins follow at the same pace.
        const double interval =
            static_cast<double>(itemTransportDuration.Value()) / static_cast<double>(paymentStack->items.size());
        while (true) {
            co_await Wait(interval);
            if (!_insideOwner || !paymentStack) break;
            StackItem* coin = paymentStack->TakeLastItem("Gold");
            if (!coin) break;
            _insideOwner->AddGold(coin);
        }
    }
}

bool StoreController::IsPlayerCantSatisfyOrder(const CrewController& owner) const {
    const ClientController* first = FirstClient();
    if (!first || !first->data) return true;
    const StackController* bag = owner.bagStack.Get();
    if (!bag || !bag->IsFull()) return true;
    for (const auto& carried : bag->data->itemData) {
        if (!carried) continue;
        for (const Product& product : first->data->orderList) {
            if (product.type == carried->type) return true;
        }
    }
    return false;
}

void StoreController::OnTriggerEnter(GameObject& other) {
    if (other.tag != "Player") return;
    auto* crew = other.GetComponent<CrewController>();
    if (!crew) return;
    _insideCrews.emplace_back(crew);
    if (!crew->IsOwner) return;
    _insideOwner = other.GetComponent<OwnerController>();
    const bool usedTrashBin = dataManager && dataManager->didUsedTrashBin;
    if (!usedTrashBin && !IsPlayerCantSatisfyOrder(*crew) && cantSellEvent) cantSellEvent->Raise();
}

void StoreController::OnTriggerExit(GameObject& other) {
    if (other.tag != "Player") return;
    auto* crew = other.GetComponent<CrewController>();
    if (!crew) return;
    if (auto it = std::find(_insideCrews.begin(), _insideCrews.end(), crew); it != _insideCrews.end()) {
        _insideCrews.erase(it);
    }
    if (crew->IsOwner) _insideOwner = nullptr;
}

void StoreController::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    if (!paymentStack) errors.push_back(fmt::format("StoreController on \"{}\": paymentStack is not set", name));
    if (!clientStack) errors.push_back(fmt::format("StoreController on \"{}\": clientStack is not set", name));
    if (!spawnPoint || !leavePoint) {
        errors.push_back(fmt::format("StoreController on \"{}\": spawnPoint and leavePoint must both be set", name));
    }
    if (!orderLevelData || orderLevelData->Empty()) {
        errors.push_back(fmt::format("StoreController on \"{}\": orderLevelData has no level", name));
    }
}

void StoreController::OnBattleStart() {
    StopProgresses();
    // Boats still on their way land where they are, so they count as in the queue.
    if (clientStack) clientStack->ClearForBattle();
    _battleClear.Kill();
    Ref<StoreController> self = this;
    _battleClear = scene()
                       .Tweens()
                       .DelayedCall(BattleClearDelay,
                                    [self] {
                                        if (!self) return;
                                        StoreController& store = *self;
                                        if (store.clientStack && store.leavePoint) {
                                            for (const Ref<StackItem>& item : store.clientStack->items) {
                                                if (!item) continue;
                                                store._battleMoves.push_back(store.scene().Tweens().Move(
                                                    item->gameObject(), store.leavePoint->Position(),
                                                    BattleLeaveDuration));
                                            }
                                        }
                                        if (store.deskMesh) store.deskMesh->SetActive(false);
                                    },
                                    true)
                       .SetLink(gameObject());
}

void StoreController::OnBattleEnd() {
    _battleClear.Kill();
    for (TweenHandle& move : _battleMoves) move.Kill();
    _battleMoves.clear();
    // The boats stayed in the queue while away; they are back at their places at once.
    if (clientStack) clientStack->ReOrder();
    if (deskMesh) deskMesh->SetActive(true);
    StartProgresses();
}

}  // namespace dw
