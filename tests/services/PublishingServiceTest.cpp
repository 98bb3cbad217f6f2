/*
 * Drives an advert service through simulated frames and checks the event log that analytics writes
 * as JSON lines. Adverts see time pass only through Update, so several seconds run without real
 * waiting, and the tests count callback calls both right after the request and after stepping.
 * Analytics takes its time from a clock the test sets by hand, and it must be initialized with
 * that clock before events are recorded.
 */
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace dw {
namespace {

// Steps the stand-in's clock the way the loop does, one 1/60 s frame at a time.
void RunFor(PublishingService& service, double seconds) {
    // The small margin absorbs rounding in the summed t. For 0.2 seconds, 12 frames are due; if
    // their sum came out a hair under 0.2, the loop would otherwise run a 13th.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) service.Update(1.0 / 60);
}

TEST(PublishingServiceTest, EveryCompletionActionRunsExactlyOnce) {
    struct Case {
        const char* name;
        AdsMode mode;
        bool completesAtOnce;
        bool rewardedResult;
    };
    // completesAtOnce is about the interstitial before any Update; rewardedResult is the value the
    // rewarded callback must finally receive.
    const Case cases[] = {
        {"shown", AdsMode::Shown, false, true},
        {"none ready", AdsMode::None, true, false},
        {"failing", AdsMode::Fail, true, false},
    };
    for (const auto& c : cases) {
        PublishingService service;
        service.SetAdsMode(c.mode);
        int interstitialCalls = 0;
        service.ShowInterstitial([&] { ++interstitialCalls; });
        EXPECT_EQ(interstitialCalls, c.completesAtOnce ? 1 : 0) << c.name;
        // Runs a second past the closing time, so a shown advert has finished and a repeated call
        // in the other modes would be counted.
        RunFor(service, PublishingService::AutoCloseSeconds + 1);
        EXPECT_EQ(interstitialCalls, 1) << c.name;

        std::vector<bool> rewardedCalls;
        service.ShowRewarded([&](bool success) { rewardedCalls.push_back(success); });
        // Only the mode without adverts is held to an immediate answer; for a failing advert the
        // test asks just that the answer arrives within the run below.
        if (c.mode == AdsMode::None) {
            EXPECT_EQ(rewardedCalls.size(), 1u) << c.name << ": no advert ready fails at once";
        }
        RunFor(service, PublishingService::AutoCloseSeconds + 1);
        ASSERT_EQ(rewardedCalls.size(), 1u) << c.name;
        EXPECT_EQ(rewardedCalls[0], c.rewardedResult) << c.name;
    }
}

TEST(PublishingServiceTest, ShownAdvertCompletesOnlyAfterItsTime) {
    PublishingService service;
    int calls = 0;
    service.ShowInterstitial([&] { ++calls; });
    // Stops 0.1 seconds short of the closing time; the 0.2 seconds further down then carry it 0.1
    // seconds past.
    RunFor(service, PublishingService::AutoCloseSeconds - 0.1);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(service.Current());
    RunFor(service, 0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(service.Current());
}

TEST(PublishingServiceTest, RewardedAdvertClosedEarlyPaysNothing) {
    PublishingService service;
    service.SetAutoClose(false);
    std::vector<bool> results;
    service.ShowRewarded([&](bool success) { results.push_back(success); });
    RunFor(service, 10);
    EXPECT_TRUE(results.empty()) << "a window waits for the player to close it";
    service.CloseAdvert(false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    // Claims success on purpose: a late close must not turn the unpaid advert into a paid one.
    service.CloseAdvert(true);
    EXPECT_EQ(results.size(), 1u) << "closing twice calls nothing more";
}

TEST(PublishingServiceTest, SecondAdvertWhileOneIsShownIsAnsweredAtOnce) {
    PublishingService service;
    int interstitials = 0;
    std::vector<bool> rewarded;
    service.ShowInterstitial([&] { ++interstitials; });
    // No Update runs between the requests, so the first advert is still open and the single
    // counted call belongs to this one.
    service.ShowInterstitial([&] { ++interstitials; });
    service.ShowRewarded([&](bool success) { rewarded.push_back(success); });
    EXPECT_EQ(interstitials, 1) << "the second interstitial completes at once";
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_FALSE(rewarded[0]);
}

TEST(AnalyticsTest, DesignEventsAreAppendedAsJsonLinesWithGameTime) {
    test::TempDir dir;
    // Handed over by pointer, so it is declared outside both blocks and outlives the two Analytics
    // objects.
    Time clock;
    {
        Analytics analytics(dir.Path());
        analytics.DesignEvent("before_start");  // dropped with a warning
        analytics.Initialize(&clock);
        clock.time = 12.5;
        analytics.DesignEvent("unlock_fish");
        analytics.DesignEvent("battle_end", Json{{"win", true}});
    }
    {
        // The first object is gone by now, so its lines must be in the file and opening it again
        // must not empty it.
        Analytics again(dir.Path());
        again.Initialize(&clock);
        again.DesignEvent("unlock_store");
    }
    std::ifstream in(dir.Path() / Analytics::FileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Four events were sent; the one before Initialize is neither written nor caught up on later.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"event":"unlock_fish","time":12.5})");
    EXPECT_EQ(lines[1], R"({"event":"battle_end","time":12.5,"win":true})");
    EXPECT_EQ(lines[2], R"({"event":"unlock_store","time":12.5})") << "a later run appends";
}

}  // namespace
}  // namespace dw
