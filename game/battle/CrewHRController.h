#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/ObservableList.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class CrewHRItem;
class DataManager;
class GameObject;
class OwnerController;
class StackController;

// The hiring platform: crew members on offer queue here, each with a price read from the
// designer's list by how many are already hired. While the player stands on it, gold goes
// coin by coin into the first offer; a paid offer becomes a crew member and its empty stand
// leaves. No new offer comes while every crew place on the raft is taken.
class CrewHRController : public Component {
public:
    static constexpr double FirstSpawnDelay = 1.0;     // s from Init to the earliest first offer
    static constexpr double SpawnStartWait = 1.0;      // s before the offer sequence first looks
    static constexpr double PaidRestDelay = 2.0;       // s a paid offer waits before it leaves
    static constexpr float LeaveDuration = 2.0f;       // s, an emptied offer's way to leavePoint
    static constexpr double LeftRestDelay = 2.0;       // s after an emptied offer starts to leave
    static constexpr double EmptyAfterBattleDelay = 5.0;  // s from a battle's end to an offer, with no crew left
    static constexpr float BattleClearDelay = 0.1f;    // s, unscaled, from battle start to offers leaving
    static constexpr float BattleLeaveDuration = 1.0f; // s, offers' way off for a battle

    std::shared_ptr<FloatVariable> itemDeliveryDelay;  // s, the time base of one coin's wait
    std::shared_ptr<IntVariable> goldValue;            // the player's gold counter
    std::shared_ptr<DataManager> dataManager;          // hired crew and the number of crew places
    std::shared_ptr<CrewHRData> data;
    FloatReference spawnInterval{3.0f};                // s from a paid offer leaving to the earliest next
    Ref<GameObject> spawnPoint;                        // where a new offer appears
    Ref<GameObject> leavePoint;                        // where emptied offers go
    Ref<StackController> crewStack;                    // the offer queue; its item limit is the queue length
    std::shared_ptr<ObservableList<int>> crewPriceList;  // gold; entry n while n members are hired

    // Called once by the world builder.
    void Init(std::shared_ptr<CrewHRData> record);
    void OnBattleStart();
    void OnBattleEnd();

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    // Makes the offer's stand at spawnPoint and sends it to its queue place.
    void GenerateCrew(std::shared_ptr<CrewHRItemData> crewData);
    // A new offer at the price for the crew hired now.
    std::shared_ptr<CrewHRItemData> CreateCrewHRItemData();

    int HiredCount() const;
    // The price of an offer made while `hired` members are hired.
    int PriceFor(int hired) const;
    // The first offer that has landed in the queue, or none.
    CrewHRItem* FirstLandedOffer() const;
    OwnerController* InsideOwner() const { return _insideOwner.Get(); }

private:
    void StartProgresses();
    void StopProgresses();
    Sequence SpawnProgress();
    Sequence PreparePaymentProgress();
    void SendAway(CrewHRItem& offer);
    void OnOfferHired(CrewHRItem* offer);

    Ref<OwnerController> _insideOwner;   // the player while it stands here
    double _nextCrewSpawnTime = 0;       // s, game time before which no offer is made
    SequenceHandle _spawnProgress;
    SequenceHandle _paymentProgress;
    TweenHandle _battleClear;            // the delayed sending off of offers at battle start
    std::vector<TweenHandle> _battleMoves;
    bool _warnedPriceList = false;
};

}  // namespace dw
