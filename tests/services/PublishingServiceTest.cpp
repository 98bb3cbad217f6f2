/*
 * Drives PublishingService by hand through its adverts and checks what each caller is told. The
 * advert tests ask a new service for an advert with a callback that records its calls, move time
 * with RunFor or close the advert themselves, then count the records, since a callback must run
 * once and no more. No time passes in the service between Update calls, so a test can look at the
 * state before the first frame. The last two tests use temporary directories: one for the interval
 * read from a data file, one for the event log that Analytics appends to.
 */
#include "platform/json/DataFile.h"
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dw {
namespace {

// Steps the stand-in's clock the way the loop does, one 1/60 s frame at a time.
void RunFor(PublishingService& service, double seconds) {
    // The sum of many 1/60 steps is rounded, so the 1e-9 margin keeps a sum a hair below the
    // target from adding one frame too many: 1 s is 60 frames, 0.1 s is 6. Zero seconds runs no
    // frame at all.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) service.Update(1.0 / 60);
}

TEST(PublishingServiceTest, EveryCompletionActionRunsExactlyOnce) {
    // completesAtOnce speaks of the interstitial alone; rewardedResult is the value the rewarded
    // callback must receive. With no advert to show, the interstitial's callback still runs, so a
    // caller waiting on it can go on.
    struct Case {
        const char* name;
        AdsMode mode;
        bool completesAtOnce;
        bool rewardedResult;
    };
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
        // One second past the automatic close, long enough for a shown advert to finish and for a
        // wrong second call to be counted.
        RunFor(service, PublishingService::AutoCloseSeconds + 1);
        EXPECT_EQ(interstitialCalls, 1) << c.name;

        std::vector<bool> rewardedCalls;
        service.ShowRewarded([&](bool success) { rewardedCalls.push_back(success); });
        // Only the None mode is held to answering a rewarded request before the first frame. For
        // Fail the test asks just for one false answer by the end of the run.
        if (c.mode == AdsMode::None) {
            EXPECT_EQ(rewardedCalls.size(), 1u) << c.name << ": no advert ready fails at once";
        }
        RunFor(service, PublishingService::AutoCloseSeconds + 1);
        ASSERT_EQ(rewardedCalls.size(), 1u) << c.name;
        EXPECT_EQ(rewardedCalls[0], c.rewardedResult) << c.name;
    }
}

// The two runs stop 0.1 s before and 0.1 s after the closing time, six frames either side, so
// rounding in the clock cannot decide the result.
TEST(PublishingServiceTest, ShownAdvertCompletesOnlyAfterItsTime) {
    PublishingService service;
    int calls = 0;
    service.ShowInterstitial([&] { ++calls; });
    RunFor(service, PublishingService::AutoCloseSeconds - 0.1);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(service.Current());
    RunFor(service, 0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(service.Current());
}

TEST(PublishingServiceTest, RewardedAdvertClosedEarlyPaysNothing) {
    PublishingService service;
    // With automatic closing off the advert stays until CloseAdvert is called, whose argument
    // becomes the rewarded answer.
    service.SetAutoClose(false);
    std::vector<bool> results;
    service.ShowRewarded([&](bool success) { results.push_back(success); });
    RunFor(service, 10);
    EXPECT_TRUE(results.empty()) << "a window waits for the player to close it";
    service.CloseAdvert(false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    // Closes with true on purpose: a callback still held from the first close would now add a paid
    // result after the unpaid one.
    service.CloseAdvert(true);
    EXPECT_EQ(results.size(), 1u) << "closing twice calls nothing more";
}

// No frame runs here, so the first interstitial stays on screen and its callback is still pending.
// The single interstitial call counted is therefore the second request's, and the rewarded request
// gets false because it showed nothing.
TEST(PublishingServiceTest, SecondAdvertWhileOneIsShownIsAnsweredAtOnce) {
    PublishingService service;
    int interstitials = 0;
    std::vector<bool> rewarded;
    service.ShowInterstitial([&] { ++interstitials; });
    service.ShowInterstitial([&] { ++interstitials; });
    service.ShowRewarded([&](bool success) { rewarded.push_back(success); });
    EXPECT_EQ(interstitials, 1) << "the second interstitial completes at once";
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_FALSE(rewarded[0]);
}

// Interstitials are spaced by the interval counted from the close of the last one shown; one
// asked for sooner completes at once, unless forced.
TEST(PublishingServiceTest, InterstitialsAreSpacedByTheIntervalAfterTheLastClose) {
    struct Case {
        const char* name;
        double waitAfterClose;  // s
        bool force;
        bool shown;
    };
    // The 9.9 s case also tells the two ways of counting apart: the first advert is on screen for
    // 1 s, so counted from its opening 10.9 s would have passed and the second would wrongly be
    // shown.
    const Case cases[] = {
        {"at once", 0, false, false},
        {"just before the interval", 9.9, false, false},
        {"at the interval", 10, false, true},
        {"forced at once", 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishingService service;
        service.SetInterstitialInterval(10);
        service.ShowInterstitial([] {});
        ASSERT_TRUE(service.Current()) << "the first one is shown";
        RunFor(service, 1);  // shown for a while: the interval counts from its close
        service.CloseAdvert(true);
        RunFor(service, c.waitAfterClose);
        int calls = 0;
        service.ShowInterstitial([&] { ++calls; }, -1, c.force);
        // A shown advert holds its callback until it closes, so Current() being set goes with zero
        // calls, and an empty Current() with one.
        EXPECT_EQ(service.Current().has_value(), c.shown);
        EXPECT_EQ(calls, c.shown ? 0 : 1) << "one not shown completes at once";
        // The count includes the first advert and leaves out requests that were completed without
        // showing anything.
        EXPECT_EQ(service.InterstitialsShown(), c.shown ? 2 : 1);
    }
}

// The bool form of the callback gives false both for an advert closed early and for none to show.
// The RewardedResult form keeps them apart as Closed and Unavailable; the callback's parameter
// type picks the form.
TEST(PublishingServiceTest, RewardedResultTellsASkipFromNoAdvertToBeHad) {
    struct Case {
        const char* name;
        AdsMode mode;
        bool closeEarly;
        RewardedResult result;
    };
    const Case cases[] = {
        {"watched", AdsMode::Shown, false, RewardedResult::Watched},
        {"skipped", AdsMode::Shown, true, RewardedResult::Closed},
        {"none ready", AdsMode::None, false, RewardedResult::Unavailable},
        {"failing", AdsMode::Fail, false, RewardedResult::Unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishingService service;
        service.SetAdsMode(c.mode);
        std::vector<RewardedResult> results;
        service.ShowRewarded([&](RewardedResult result) { results.push_back(result); });
        // Closed before any frame has run. The clock is still moved past the closing time
        // afterwards, so a second answer from the automatic close would be caught.
        if (c.closeEarly) service.CloseAdvert(false);
        RunFor(service, PublishingService::AutoCloseSeconds + 1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
    }
}

// A key, click or pad button closes the advert on screen once it has played its time; before
// that only going back does, and only a rewarded one, unpaid.
TEST(PublishingServiceTest, DismissClosesAnAdvertOnceItMay) {
    struct Case {
        const char* name;
        bool rewarded;
        double shownFor;  // s
        bool back;
        bool closes;
        // Empty means that no answer may have come; a held false means an answer came and it was
        // unpaid.
        std::optional<bool> paid;  // a rewarded advert's answer
    };
    const double played = PublishingService::AutoCloseSeconds;
    const Case cases[] = {
        {"interstitial, early, Enter", false, 1, false, false, {}},
        {"interstitial, early, Esc", false, 1, true, false, {}},
        {"interstitial, played, Enter", false, played, false, true, {}},
        {"interstitial, played, Esc", false, played, true, true, {}},
        {"rewarded, early, Enter", true, 1, false, false, {}},
        {"rewarded, early, Esc", true, 1, true, true, false},
        {"rewarded, played, click", true, played, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishingService service;
        // Otherwise the advert could close by itself on reaching its time, and Dismiss would have
        // nothing left to close in the played cases.
        service.SetAutoClose(false);
        int interstitialCalls = 0;
        std::vector<bool> rewarded;
        if (c.rewarded) {
            service.ShowRewarded([&](bool success) { rewarded.push_back(success); });
        } else {
            service.ShowInterstitial([&] { ++interstitialCalls; });
        }
        RunFor(service, c.shownFor);
        EXPECT_EQ(service.Dismiss(c.back), c.closes);
        EXPECT_EQ(service.Current().has_value(), !c.closes);
        if (c.rewarded) {
            // Tests whether paid holds a value, not the value: the early Esc case holds false and
            // so expects one call, while the early Enter case is empty and expects none.
            ASSERT_EQ(rewarded.size(), c.paid ? 1u : 0u);
            if (c.paid) {
                EXPECT_EQ(rewarded[0], *c.paid);
            }
        } else {
            EXPECT_EQ(interstitialCalls, c.closes ? 1 : 0);
        }
    }
}

TEST(PublishingServiceTest, ShippedIntervalLoadsAndABadOneNamesTheField) {
    EXPECT_GT(PublishingService::DefaultInterstitialInterval(DataDirectory()), 0.0);
    test::TempDir dir;
    // All three are valid JSON, so the refusal must come from the check of the field: a negative
    // number, a number written as a string, and one too large.
    for (const char* value : {"-1", "\"60\"", "1e9"}) {
        SCOPED_TRACE(value);
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before the load reads it.
        std::ofstream(dir.Path() / PublishingService::DefaultsFile, std::ios::trunc)
            << R"({"defaultSamples": {}, "interstitialInterval": )" << value << "}";
        try {
            PublishingService::DefaultInterstitialInterval(dir.Path());
            // Reached only when the load threw nothing. An exception of another type than
            // DataError is not caught here and fails the test as well.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find("interstitialInterval"), std::string::npos) << error.what();
        }
    }
}

TEST(AnalyticsTest, DesignEventsAreAppendedAsJsonLinesWithGameTime) {
    test::TempDir dir;
    // Declared outside both blocks because Initialize takes its address; it must outlive each
    // Analytics that reads it. Its time is set by hand, which makes the logged 12.5 exact.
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
        // A second object on the same directory stands for a later run; it must add to the file
        // and not start it over.
        Analytics again(dir.Path());
        again.Initialize(&clock);
        again.DesignEvent("unlock_store");
    }
    std::ifstream in(dir.Path() / Analytics::FileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Four events were sent, but the one before Initialize leaves no line: two lines from the
    // first run and one from the second.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"event":"unlock_fish","time":12.5})");
    EXPECT_EQ(lines[1], R"({"event":"battle_end","time":12.5,"win":true})");
    EXPECT_EQ(lines[2], R"({"event":"unlock_store","time":12.5})") << "a later run appends";
}

}  // namespace
}  // namespace dw
