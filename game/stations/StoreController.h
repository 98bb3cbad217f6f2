#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/observable/ObservableList.h"
#include "platform/observable/Reference.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class ClientController;
class CrewController;
class DataManager;
class GameObject;
class OwnerController;
class RandomPositionSelector;
class StackController;
class StackItem;

// Where goods become gold. Clients arrive by boat and queue at the desk; whoever stands at the
// store hands over what the first client ordered; a complete order is paid in coins onto the
// store's gold pile, which passes to the player while the player stands here.
class StoreController : public Component {
public:
    static constexpr const char* ClientItemType = "Client";
    static constexpr double ServeCheckInterval = 0.1;  // s between two looks for a client to serve
    static constexpr double ServePassInterval = 0.2;   // s after each pass of hand-overs
    static constexpr double PaymentDuration = 0.4;     // s, a whole payment onto the gold pile
    static constexpr double LeaveDelay = 0.3;          // s from the payment to the client sailing off
    static constexpr float LeaveDuration = 3.0f;       // s, a served boat's way to leavePoint
    static constexpr double GoldRestDuration = 1.0;    // s before the gold pile starts passing to the player
    static constexpr float BattleClearDelay = 0.1f;    // s, unscaled, from battle start to boats leaving
    static constexpr float BattleLeaveDuration = 1.0f; // s, boats' way off for a battle

    std::shared_ptr<StoreData> data;
    std::shared_ptr<DataManager> dataManager;  // read for didUsedTrashBin
    IntReference clientLevel{0};               // index into orderLevelData
    FloatReference spawnInterval{5.0f};        // s between two clients spawned
    FloatReference itemTransportDuration{2.0f};  // s to pass the whole gold pile to the player
    Ref<RandomPositionSelector> botTargetPoint;  // where hired crew stand to deliver here
    Ref<GameObject> spawnPoint;   // where a new client boat appears
    Ref<GameObject> leavePoint;   // where served clients sail to
    Ref<GameObject> deskMesh;     // hidden during battles
    std::shared_ptr<GameEvent<>> orderCompleteEvent;
    std::shared_ptr<GameEvent<>> cantSellEvent;  // the player came with a full bag of nothing wanted
    std::shared_ptr<ObservableList<ProductLevelData>> orderLevelData;  // by client level
    float paymentFactor = 1.0f;  // clients pay this many times the order table's price (upgrades)
    Ref<StackController> paymentStack;  // the gold pile; its item limit caps the gold held
    Ref<StackController> clientStack;   // the queue of client boats; its item limit is the queue length

    // Called once by the world builder.
    void Init(std::shared_ptr<StoreData> record);
    void OnBattleStart();
    void OnBattleEnd();

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    // A new client's order and price, drawn from the table at the current client level.
    std::shared_ptr<ClientData> CreateClientData();
    // Makes the client's boat at spawnPoint and sends it to its queue place.
    void GenerateClient(std::shared_ptr<ClientData> clientData);
    // True when there is no reason to warn the player: no client waiting, room in the bag, or
    // something in the bag that the first client ordered.
    bool IsPlayerCantSatisfyOrder(const CrewController& owner) const;

    const std::vector<Ref<CrewController>>& InsideCrews() const { return _insideCrews; }
    OwnerController* InsideOwner() const { return _insideOwner.Get(); }

private:
    void StartProgresses();
    void StopProgresses();
    Sequence SpawnProgress();
    Sequence PrepareOrderProgress();
    Sequence PayProgress(ClientController& client);
    Sequence RePaymanetGold();
    // The landed client at queue place 0, or none.
    ClientController* FirstClient() const;
    const ProductLevelData* LevelEntry();
    void SendClientAway(ClientController& client);

    std::vector<Ref<CrewController>> _insideCrews;  // in order of entry; the player counts as one
    Ref<OwnerController> _insideOwner;               // the player while inside
    SequenceHandle _spawnProgress;
    SequenceHandle _prepareOrderProgress;
    SequenceHandle _goldProgress;
    TweenHandle _battleClear;                // the delayed sending off of boats at battle start
    std::vector<TweenHandle> _battleMoves;   // boats on their way off for the battle
    std::vector<Ref<StackItem>> _unpaidCoins;  // a payment's coins not yet on the pile
    bool _warnedLevelPastTable = false;
};

}  // namespace dw
