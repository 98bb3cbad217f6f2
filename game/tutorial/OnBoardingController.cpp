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
    StartCurrentStep();
}

void OnBoardingController::GoToNextStep() {
    playerLevel->SetValue(playerLevel->Value() + 1);
    StartCurrentStep();
}

void OnBoardingController::StartCurrentStep() {
    const int step = playerLevel->Value();
    if (step < 0 || step >= static_cast<int>(_onboardingStepList.size())) return;
    StartSequence(_onboardingStepList[static_cast<size_t>(step)]());
}

bool OnBoardingController::AllPointsBought() const { return dataManager->unlockPoint->list.empty(); }

bool OnBoardingController::AllOrdinaryPointsBought() const {
    const auto& list = dataManager->unlockPoint->list;
    return std::none_of(list.begin(), list.end(), [](const auto& point) { return !point->rewarded; });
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
    co_await Until([this] { return ownerGold->Value() > 9; });
    Offer(dataManager->unlockPointHolder.fishFactory, "unlock_fish");
    GoToNextStep();
}

Sequence OnBoardingController::ShowStoreUnlock() {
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
    co_await Until([this] { return !dataManager->crew->list.empty(); });
    co_await Wait(2.0);
    dataManager->CreateUnlockPoint(dataManager->unlockPointHolder.battleTrigger);
    dataManager->onBoarding = false;
    if (analytics) analytics->DesignEvent("unlock_battle");
    GoToNextStep();
}

Sequence OnBoardingController::IncrementClientLevelAfterUnlock() {
    co_await Until([this] { return AllOrdinaryPointsBought(); });
    clientLevel->SetValue(clientLevel->Value() + 1);
    GoToNextStep();
}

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
    if (IsInRewardedSample()) {
        offer();
    } else {
        AfterInterstitial(offer);
    }
}

Sequence OnBoardingController::ShowWoodUnlock() {
    co_await Until([this] { return AllOrdinaryPointsBought(); });
    co_await Wait(4.0);
    co_await Until([this] { return !isBattleMode || !isBattleMode->Value(); });
    AfterInterstitial([this] {
        Offer(dataManager->unlockPointHolder.woodFactory, "unlock_wood");
        GoToNextStep();
    });
}

Sequence OnBoardingController::ShowSecondWoodFactory() {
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
    AfterInterstitial([this] {
        Offer(dataManager->unlockPointHolder.metalFactory, "unlock_metal");
        GoToNextStep();
    });
}

Sequence OnBoardingController::ShowSecondMetalFactory() {
    co_await RewardedOffer(dataManager->unlockPointHolder.secondMetalFactory, "unlock_second_metal", false, true);
}

}  // namespace dw
