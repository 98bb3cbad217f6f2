#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Variable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class Analytics;
class DataManager;
class OwnerController;
class PublishingService;
struct UnlockPointObject;

// The guided opening of the raft: sixteen steps, each waiting for the game to reach a point
// and then offering the next unlock point (or raising the stores' client level). The step
// index is the saved playerLevel, so a player who quits comes back to the same step.
class OnBoardingController : public Component {
public:
    static constexpr int StepCount = 16;
    static constexpr const char* RewardedSample = "rewarded";

    Ref<OwnerController> owner;
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<IntVariable> clientLevel;
    std::shared_ptr<IntVariable> ownerGold;
    std::shared_ptr<IntVariable> playerLevel;  // the current step
    std::shared_ptr<BoolVariable> isBattleMode;
    PublishingService* publishing = nullptr;
    Analytics* analytics = nullptr;

    void Start() override;

    Sequence ShowFishUnlock();
    Sequence ShowStoreUnlock();
    Sequence ShowHRUnlock();
    Sequence ShowBattleTriggerUnlock();
    Sequence ShowSecondFishUnlock();
    Sequence ShowSecondStoreUnlock();
    Sequence ShowWoodUnlock();
    Sequence ShowSecondWoodFactory();
    Sequence ShowWeaponGeneratorUnlock();
    Sequence ShowMetalUnlock();
    Sequence ShowSecondMetalFactory();
    Sequence IncrementClientLevelAfterUnlock();

private:
    // A station a step before this one has offered that stands neither built nor as a point
    // (its saved record was damaged) is offered again, so the tutorial is never stuck.
    void RestoreLostPoints();
    void GoToNextStep();
    void StartCurrentStep();

    bool AllPointsBought() const;
    bool AllOrdinaryPointsBought() const;
    bool IsInRewardedSample() const;
    // Offers a point and sends its design event.
    void Offer(UnlockPointObject& point, const std::string& designEvent);
    // Runs the action once the interstitial is over (at once when none is shown).
    void AfterInterstitial(std::function<void()> action);
    // Second fish, wood and metal: a rewarded point in the sample, an ordinary one outside it.
    Sequence RewardedOffer(UnlockPointObject& point, std::string designEvent, bool waitForAllPoints, bool withAdvert);

    std::vector<std::function<Sequence()>> _onboardingStepList;
};

}  // namespace dw
