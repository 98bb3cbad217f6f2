/*
 * Runs the tutorial as a chain of sequences picked by playerLevel. Start fills the step list,
 * brings back offers that a damaged save lost, then starts the current step. A step waits for its
 * conditions, offers an unlock point or raises the client level, and calls GoToNextStep, which
 * starts the following sequence. The order of the list is therefore tied to saved games: moving an
 * entry changes where a player resumes, and the step numbers in RestoreLostPoints must move with
 * it.
 */
#include "game/tutorial/OnBoardingController.h"

#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/UnlockPointHolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"

#include <algorithm>
#include <iterator>

namespace dw {

void OnBoardingController::Start() {
    if (!dataManager || !playerLevel || !clientLevel || !ownerGold) {
        Log::Error("The tutorial on \"{}\" is not wired (data store or variables missing); it will not run",
                   gameObject().name);
        return;
    }
    _onboardingStepList = {
        [this] { return ShowFishUnlock(); },
        [this] { return ShowStoreUnlock(); },
        [this] { return ShowHRUnlock(); },
        [this] { return ShowBattleTriggerUnlock(); },
        [this] { return IncrementClientLevelAfterUnlock(); },
        [this] { return ShowSecondFishUnlock(); },
        [this] { return ShowSecondStoreUnlock(); },
        [this] { return ShowWoodUnlock(); },
        [this] { return IncrementClientLevelAfterUnlock(); },
        [this] { return ShowSecondWoodFactory(); },
        [this] { return IncrementClientLevelAfterUnlock(); },
        [this] { return ShowWeaponGeneratorUnlock(); },
        [this] { return ShowMetalUnlock(); },
        [this] { return IncrementClientLevelAfterUnlock(); },
        [this] { return ShowSecondMetalFactory(); },
        [this] { return IncrementClientLevelAfterUnlock(); },
    };
    // Must come before the step starts: many steps wait until no points are left, so a lost point
    // has to be back in the list before they look.
    RestoreLostPoints();
    StartCurrentStep();
}

void OnBoardingController::RestoreLostPoints() {
    // Which step offers which definition; the second fish, wood and metal points are rewarded
    // in the sample "rewarded".
    struct Offered {
        int step;
        UnlockPointObject* point;
        bool rewardedInSample;
    };
    UnlockPointHolder& holder = dataManager->unlockPointHolder;
    // The numbers are indices into _onboardingStepList; 4, 8, 10, 13 and 15 are absent because
    // those steps only raise the client level. Keep the rows sorted by step, since the loop below
    // stops at the first one not yet reached.
    const Offered offers[] = {
        {0, &holder.fishFactory, false},        {1, &holder.store, false},         {2, &holder.hr, false},
        {3, &holder.battleTrigger, false},      {5, &holder.secondFishFactory, true}, {6, &holder.secondStore, false},
        {7, &holder.woodFactory, false},        {9, &holder.secondWoodFactory, true}, {11, &holder.weaponGenerator, false},
        {12, &holder.metalFactory, false},      {14, &holder.secondMetalFactory, true},
    };
    // Only a load that had to drop a damaged list can have lost a station; a save that simply
    // holds no such key has none.
    const char* lists[] = {DataManager::UnlockPointDataKey, DataManager::StoreDataKey, DataManager::FactoryDataKey,
                           DataManager::HireDataKey,        DataManager::WeaponGeneratorKey, DataManager::BattleTriggerKey};
    if (std::none_of(std::begin(lists), std::end(lists), [this](const char* key) { return dataManager->WasDamagedAtLoad(key); })) {
        return;
    }
    // With the point list read whole, an ordinary point that is gone from it was bought: only
    // its station's record was lost, so the point comes back paid and builds the station again.
    const bool pointsIntact = !dataManager->WasDamagedAtLoad(DataManager::UnlockPointDataKey);
    const auto& list = dataManager->unlockPoint->list;
    for (const Offered& offer : offers) {
        // At playerLevel 6 the rows for steps 0 to 5 are checked; the current step makes its own
        // offer.
        if (offer.step >= playerLevel->Value()) break;
        UnlockPointData& data = *offer.point->data;
        const bool onOffer = std::any_of(list.begin(), list.end(),
                                         [&](const auto& point) { return point && point->slotID == data.slotID; });
        if (onOffer || dataManager->SlotHasStation(data.slotID)) continue;
        data.rewarded = offer.rewardedInSample && IsInRewardedSample();
        // For a price of 200, an intact point list gives a paidAmount of 200. A damaged list gives
        // 0, because a missing point no longer proves a purchase. A rewarded point is not prepaid
        // in either case.
        const bool free = pointsIntact && !data.rewarded;
        data.paidAmount = free ? data.unlockGoldAmount : 0;
        Log::Warn("The \"{}\" point the tutorial offered at step {} is neither built nor on offer; it is offered "
                  "again{}",
                  data.unlockItemKey, offer.step, free ? ", already paid" : data.rewarded ? ", rewarded" : " at its price");
        dataManager->CreateUnlockPoint(*offer.point);
    }
}

void OnBoardingController::GoToNextStep() {
    // The level has to rise first, because StartCurrentStep picks the sequence by the new value.
    playerLevel->SetValue(playerLevel->Value() + 1);
    StartCurrentStep();
}

void OnBoardingController::StartCurrentStep() {
    const int step = playerLevel->Value();
    // After the last step playerLevel is 16, one past the final index, so nothing starts and the
    // tutorial is over. A negative value starts nothing either.
    if (step < 0 || step >= static_cast<int>(_onboardingStepList.size())) return;
    StartSequence(_onboardingStepList[static_cast<size_t>(step)]());
}

// A saved point for a slot the raft does not have can never be bought; it holds nothing back.
bool OnBoardingController::AllPointsBought() const {
    // Bought is inferred from absence, so an empty list counts as all bought.
    const auto& list = dataManager->unlockPoint->list;
    return std::none_of(list.begin(), list.end(),
                        [this](const auto& point) { return point && dataManager->HasSlot(point->slotID); });
}

// Rewarded points are left out, so one the player has not taken up does not hold back the steps
// that wait on this.
bool OnBoardingController::AllOrdinaryPointsBought() const {
    const auto& list = dataManager->unlockPoint->list;
    return std::none_of(list.begin(), list.end(), [this](const auto& point) {
        return point && !point->rewarded && dataManager->HasSlot(point->slotID);
    });
}

bool OnBoardingController::IsInRewardedSample() const {
    return publishing && publishing->IsInSample(RewardedSample);
}

void OnBoardingController::Offer(UnlockPointObject& point, const std::string& designEvent) {
    dataManager->CreateUnlockPoint(point);
    if (analytics) analytics->DesignEvent(designEvent);
}

void OnBoardingController::AfterInterstitial(std::function<void()> action) {
    if (!publishing) {
        // Without a service the action runs inside this call, so the next step may already have
        // started when AfterInterstitial returns.
        action();
        return;
    }
    // The service calls back once, possibly after this step's sequence is over; a tutorial
    // that is gone by then ignores it.
    Ref<OnBoardingController> self = this;
    publishing->ShowInterstitial([self, action = std::move(action)] {
        if (self) action();
    });
}

Sequence OnBoardingController::ShowFishUnlock() {
    // Ten gold is the first amount that passes.
    co_await Until([this] { return ownerGold->Value() > 9; });
    Offer(dataManager->unlockPointHolder.fishFactory, "unlock_fish");
    GoToNextStep();
}

Sequence OnBoardingController::ShowStoreUnlock() {
    // A missing player, crew controller or bag reads as an empty bag, so the step keeps waiting
    // instead of following a null pointer.
    co_await Until([this] {
        auto* player = owner.Get();
        auto* crew = player ? player->crewController.Get() : nullptr;
        auto* bag = crew ? crew->bagStack.Get() : nullptr;
        return bag && !bag->items.empty();
    });
    Offer(dataManager->unlockPointHolder.store, "unlock_store");
    GoToNextStep();
}

Sequence OnBoardingController::ShowHRUnlock() {
    co_await Until([this] { return AllPointsBought(); });
    co_await Wait(4.0);
    Offer(dataManager->unlockPointHolder.hr, "unlock_hr");
    GoToNextStep();
}

Sequence OnBoardingController::ShowBattleTriggerUnlock() {
    co_await Until([this] { return AllPointsBought(); });
    // Having bought the points is not enough: at least one crew record must exist before the
    // battle trigger is offered.
    co_await Until([this] { return !dataManager->crew->list.empty(); });
    co_await Wait(2.0);
    dataManager->CreateUnlockPoint(dataManager->unlockPointHolder.battleTrigger);
    dataManager->onBoarding = false;
    if (analytics) analytics->DesignEvent("unlock_battle");
    GoToNextStep();
}

Sequence OnBoardingController::IncrementClientLevelAfterUnlock() {
    co_await Until([this] { return AllOrdinaryPointsBought(); });
    // This sequence fills five places in the step list, so a full run raises the client level by
    // five.
    clientLevel->SetValue(clientLevel->Value() + 1);
    GoToNextStep();
}

// The point is held by reference across the waits, so it must outlive the sequence; callers pass
// members of the data store's unlockPointHolder. The event name is taken by value so that the
// sequence owns its copy.
Sequence OnBoardingController::RewardedOffer(UnlockPointObject& point, std::string designEvent, bool waitForAllPoints,
                                             bool withAdvert) {
    if (waitForAllPoints) {
        co_await Until([this] { return AllPointsBought(); });
    } else {
        co_await Until([this] { return AllOrdinaryPointsBought(); });
    }
    if (IsInRewardedSample()) {
        // The next step starts now; this one places its rewarded point a frame later.
        GoToNextStep();
        co_await NextFrame();
        point.data->rewarded = true;
        Offer(point, designEvent);
        co_return;
    }
    co_await Wait(1.0);
    // The advert may close after this sequence has ended, so the lambda copies designEvent, while
    // point refers to the holder's object. Advancing inside the lambda keeps the step current
    // until the offer is made.
    auto offer = [this, &point, designEvent] {
        point.data->rewarded = false;
        Offer(point, designEvent);
        GoToNextStep();
    };
    if (withAdvert) {
        AfterInterstitial(offer);
    } else {
        offer();
    }
}

Sequence OnBoardingController::ShowSecondFishUnlock() {
    co_await RewardedOffer(dataManager->unlockPointHolder.secondFishFactory, "unlock_second_fish", true, false);
}

Sequence OnBoardingController::ShowSecondStoreUnlock() {
    co_await Until([this] { return AllPointsBought(); });
    co_await Wait(1.0);
    auto offer = [this] {
        Offer(dataManager->unlockPointHolder.secondStore, "unlock_second_store");
        GoToNextStep();
    };
    // In the sample the store is offered without an advert; outside it both the offer and the
    // advance wait for the interstitial.
    if (IsInRewardedSample()) {
        offer();
    } else {
        AfterInterstitial(offer);
    }
}

Sequence OnBoardingController::ShowWoodUnlock() {
    co_await Until([this] { return AllOrdinaryPointsBought(); });
    co_await Wait(4.0);
    // Checked after the 4 s delay, so a battle begun in the meantime still holds the advert back.
    // With no isBattleMode wired the wait passes at once.
    co_await Until([this] { return !isBattleMode || !isBattleMode->Value(); });
    AfterInterstitial([this] {
        Offer(dataManager->unlockPointHolder.woodFactory, "unlock_wood");
        GoToNextStep();
    });
}

Sequence OnBoardingController::ShowSecondWoodFactory() {
    // The false lets this step start while a rewarded point is still on offer; the true puts an
    // advert before the ordinary offer outside the sample.
    co_await RewardedOffer(dataManager->unlockPointHolder.secondWoodFactory, "unlock_second_wood", false, true);
}

Sequence OnBoardingController::ShowWeaponGeneratorUnlock() {
    co_await Until([this] { return AllOrdinaryPointsBought(); });
    co_await Wait(1.0);
    AfterInterstitial([this] {
        Offer(dataManager->unlockPointHolder.weaponGenerator, "unlock_weapon");
        GoToNextStep();
    });
}

Sequence OnBoardingController::ShowMetalUnlock() {
    co_await Until([this] { return AllOrdinaryPointsBought(); });
    co_await Wait(2.0);
    // playerLevel rises only in the callback, so quitting during the advert resumes at this step.
    AfterInterstitial([this] {
        Offer(dataManager->unlockPointHolder.metalFactory, "unlock_metal");
        GoToNextStep();
    });
}

Sequence OnBoardingController::ShowSecondMetalFactory() {
    // The closing increment step waits for ordinary points only, so this factory must be bought
    // first outside the sample but not inside it.
    co_await RewardedOffer(dataManager->unlockPointHolder.secondMetalFactory, "unlock_second_metal", false, true);
}

}  // namespace dw
