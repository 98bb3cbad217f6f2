/*
 * Runs the whole raft game from a save at a chosen tutorial step and checks what that step offers.
 * Most tests call SavedAtStep, then StartGame, then advance time to just before and just after the
 * expected moment. The outcome is read from three places: the pending unlock points, the design
 * events written to the save directory, and the step counter. The save has to be written before
 * StartGame, since the game is constructed on that directory.
 */
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/UnlockPointHolder.h"
#include "game/tutorial/OnBoardingController.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

class OnBoardingTest : public test::RaftGameFixture {
protected:
    // A device that has played up to `step` and holds nothing else.
    void SavedAtStep(int step) {
        // The store is local, so it is closed again before StartGame opens the same directory.
        PrefsStore prefs(save.Path());
        prefs.SetInt("login", 0);
        prefs.SetInt("playerLevel", step);
        prefs.Save();
    }
    size_t PendingPoints() { return Data().unlockPoint->list.size(); }
    // Looks for the holder's own record in the pending list, so a different point offered by
    // mistake does not pass.
    bool IsPending(const UnlockPointObject& point) {
        for (const auto& record : Data().unlockPoint->list) {
            if (record == point.data) return true;
        }
        return false;
    }
    int Step() { return Data().playerLevel->Value(); }
    UnlockPointHolder& Holder() { return Data().unlockPointHolder; }
};

TEST_F(OnBoardingTest, FishPointIsOfferedInTheFrameTheCounterReachesTen) {
    StartGame();
    Data().playerGoldAmount->SetValue(9);
    Seconds(2);
    EXPECT_EQ(PendingPoints(), 0u) << "nine coins offer nothing";
    EXPECT_EQ(Step(), 0);

    // One coin more and a single frame: the point, its event and the move from step 0 to 1 must
    // all come within that frame.
    Data().playerGoldAmount->SetValue(10);
    Frames(1);
    EXPECT_TRUE(IsPending(Holder().fishFactory));
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"unlock_fish"}));
    EXPECT_EQ(Step(), 1);
}

TEST_F(OnBoardingTest, StorePointIsOfferedOnceTheFirstCarriedItemHasLanded) {
    SavedAtStep(1);
    StartGame();
    Seconds(1);
    EXPECT_EQ(PendingPoints(), 0u);

    // The item goes through the bag's own GenerateItem and AddItem, so it really flies. One frame
    // is too short for the flight and one second is enough, which separates "added" from "landed".
    StackController& bag = *game->Player()->crewController->bagStack;
    auto record = std::make_shared<StackItemData>();
    record->type = "Wood";  // whatever the item
    ASSERT_TRUE(bag.AddItem(bag.GenerateItem(record)));
    Frames(1);
    EXPECT_EQ(PendingPoints(), 0u) << "an item still flying is not carried yet";
    Seconds(1);
    EXPECT_TRUE(IsPending(Holder().store));
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"unlock_store"}));
}

// The save holds the step number but no elapsed time, so the 4 s count from the start of the game.
// The checks at 3.9 s and 4.1 s bracket that moment.
TEST_F(OnBoardingTest, ResumedStepRunsItsFixedWaitFromTheBeginning) {
    SavedAtStep(2);  // all points bought, then 4 s, then the hiring platform
    StartGame();
    Seconds(3.9);
    EXPECT_EQ(PendingPoints(), 0u);
    Seconds(0.2);
    EXPECT_TRUE(IsPending(Holder().hr));
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"unlock_hr"}));
}

TEST_F(OnBoardingTest, FinishedTutorialStartsNothing) {
    SavedAtStep(OnBoardingController::StepCount);
    StartGame();
    // Long enough to outlast the 4 s wait of step 2, so a step started by mistake would have time
    // to show itself.
    Seconds(10);
    EXPECT_EQ(PendingPoints(), 0u);
    EXPECT_TRUE(DesignEvents().empty());
    EXPECT_EQ(Step(), OnBoardingController::StepCount);
}

TEST_F(OnBoardingTest, WoodStepWaitsForTheBattleToEndBeforeItsInterstitial) {
    SavedAtStep(7);
    StartGame();
    // Set before the first frame, so the step never sees a moment without a battle.
    game->Events().isBattleMode->SetValue(true);
    Seconds(10);
    EXPECT_EQ(game->Publishing().InterstitialsShown(), 0) << "no advert while a battle runs";
    EXPECT_EQ(PendingPoints(), 0u);

    game->Events().isBattleMode->SetValue(false);
    Frames(1);
    EXPECT_EQ(game->Publishing().InterstitialsShown(), 1);
    EXPECT_EQ(PendingPoints(), 0u) << "the offer follows the advert";
    // The offer waits until the advert has closed itself; the extra 0.1 s keeps the check off the
    // exact frame.
    Seconds(PublishingService::AutoCloseSeconds + 0.1);
    EXPECT_TRUE(IsPending(Holder().woodFactory));
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"unlock_wood"}));
}

TEST_F(OnBoardingTest, SecondStoreComesWithoutAnAdvertOnlyInTheRewardedSample) {
    struct Case {
        const char* name;
        std::vector<std::string> samples;
        AdsMode ads;
        int interstitials;
        double offeredAfter;  // s from the start
    };
    // The offer is due after 1 s, and a shown advert adds the time it takes to close. Each case is
    // checked 0.1 s before and 0.1 s after its moment, so an offer that is too early fails as well
    // as one too late.
    const Case cases[] = {
        {"in the sample", {"rewarded"}, AdsMode::Shown, 0, 1.0},
        {"outside, advert shown", {}, AdsMode::Shown, 1, 1.0 + PublishingService::AutoCloseSeconds},
        {"outside, no advert ready", {}, AdsMode::None, 0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The running game is destroyed before its directory is removed, and the new save is
        // written before the next start, so no case inherits points or progress from the one
        // before.
        game.reset();
        std::filesystem::remove_all(save.Path());
        SavedAtStep(6);
        StartGame(c.samples, c.ads);
        Seconds(c.offeredAfter - 0.1);
        EXPECT_FALSE(IsPending(Holder().secondStore));
        Seconds(0.2);
        EXPECT_TRUE(IsPending(Holder().secondStore));
        EXPECT_EQ(game->Publishing().InterstitialsShown(), c.interstitials);
    }
}

TEST_F(OnBoardingTest, SecondWoodIsARewardedPointTheTutorialDoesNotWaitForInTheSample) {
    SavedAtStep(9);
    StartGame({"rewarded"});
    Frames(1);  // the tutorial starts: the next step begins at once, the point a frame later
    EXPECT_FALSE(IsPending(Holder().secondWoodFactory));
    EXPECT_GE(Step(), 10);
    Frames(1);
    ASSERT_TRUE(IsPending(Holder().secondWoodFactory));
    EXPECT_TRUE(Holder().secondWoodFactory.data->rewarded);
    // Step 10 ignores rewarded points, so the client level rises without waiting for it.
    EXPECT_EQ(Data().clientLevel->Value(), 1);
    // At least, not exactly: once nothing holds the tutorial back, several steps may pass in one
    // frame. For the same reason only the first event is compared.
    EXPECT_GE(Step(), 11);
    EXPECT_EQ(DesignEvents().front(), "unlock_second_wood");
}

// The same save as the test above without the sample. The point is now unrewarded, so step 10
// holds until it is bought and the client level stays 0, where the sample reaches 1.
TEST_F(OnBoardingTest, SecondWoodIsAnOrdinaryPointAfterAnAdvertOutsideTheSample) {
    SavedAtStep(9);
    StartGame();
    Seconds(1.0 + PublishingService::AutoCloseSeconds + 0.1);
    ASSERT_TRUE(IsPending(Holder().secondWoodFactory));
    EXPECT_FALSE(Holder().secondWoodFactory.data->rewarded);
    Seconds(2);
    EXPECT_EQ(Step(), 10) << "the next step waits for the ordinary point to be bought";
    EXPECT_EQ(Data().clientLevel->Value(), 0);
}

}  // namespace
}  // namespace dw
