#include "game/autoplay/AutoPlayer.h"
#include "game/start/UnlockPointHolder.h"
#include "game/stations/BattleTrigger.h"
#include "game/battle/CrewHRController.h"
#include "game/tutorial/GoalGuide.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr int TutorialSteps = 16;
constexpr double ThreeHours = 3 * 3600.0;  // s of game time

// From any save, in any sample, whatever the adverts do, the autoplay demo (a player's hand on
// the joystick) goes on: the tutorial ends and chapters fall.
class NeverStrandedTest : public test::RaftGameFixture {
protected:
    void StartFresh(std::vector<std::string> samples, AdsMode ads, uint64_t seed) {
        brain.reset();
        game.reset();
        std::filesystem::remove_all(save.Path());
        StartGame(std::move(samples), ads, seed);
    }
    void Resume(std::vector<std::string> samples, AdsMode ads) {
        brain.reset();
        game.reset();
        StartGame(std::move(samples), ads);
    }
    // Plays until `done` holds (checked once a second of game time) or the time is up; whether
    // it held.
    bool PlayUntil(double seconds, const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        if (!brain) brain.emplace(game->GetScene(), &game->Publishing(), game->Fighters());
        const auto frames = static_cast<long long>(seconds / RaftGame::FrameTime);
        for (long long i = 0; i < frames; ++i) {
            brain->Steer();
            game->Frame();
            if (eachFrame) eachFrame();
            if (i % 60 == 0 && done()) return true;
        }
        return done();
    }
    int Step() { return Data().playerLevel->Value(); }
    int Chapter() { return Data().chapterStatus->chapterNumber; }

    std::optional<AutoPlayer> brain;
};

const char* AdsName(AdsMode ads) { return ads == AdsMode::Shown ? "shown" : ads == AdsMode::None ? "none" : "fail"; }

TEST_F(NeverStrandedTest, EverySampleAndAdvertAnswerEndsTheTutorialAndReachesChapterThree) {
    const std::vector<std::vector<std::string>> samples = {{}, {"rewarded"}, {"haptic"}};
    for (const auto& sample : samples) {
        for (const AdsMode ads : {AdsMode::Shown, AdsMode::None, AdsMode::Fail}) {
            for (const uint64_t seed : {1u, 2u}) {
                const std::string name = (sample.empty() ? std::string("no sample") : sample[0]) + ", ads " +
                                         AdsName(ads) + ", seed " + std::to_string(seed);
                SCOPED_TRACE(name);
                StartFresh(sample, ads, seed);
                // A goal is on screen at every look: the next offer, then the chapter's progress.
                int withoutGoal = 0, withoutProgress = 0, armedTargets = 0;
                const bool reached = PlayUntil(ThreeHours, [&] {
                    const Goal goal = CurrentGoal(game->GetScene());
                    if (goal.text.empty()) ++withoutGoal;
                    if (Step() >= TutorialSteps && goal.progress.empty()) ++withoutProgress;
                    if (goal.target) {
                        const auto* trigger = game->GetScene().FindComponent<BattleTrigger>();
                        const auto* platform = game->GetScene().FindComponent<CrewHRController>();
                        const bool toBattle = trigger && *goal.target == trigger->gameObject().Position();
                        const bool toHire = platform && *goal.target == platform->gameObject().Position();
                        EXPECT_TRUE(toBattle || toHire) << "the arrow leads to the battle, or to new crew";
                        if (toBattle) ++armedTargets;
                    }
                    return Step() >= TutorialSteps && Chapter() >= 3;
                });
                EXPECT_TRUE(reached) << "after " << Now() << " s: tutorial step " << Step() << ", chapter " << Chapter();
                EXPECT_EQ(withoutGoal, 0);
                EXPECT_EQ(withoutProgress, 0);
                EXPECT_GT(armedTargets, 0) << "an armed crew with nothing on offer is led to the battle trigger";
            }
        }
    }
}

// A game may end at any frame. In the rewarded sample the tutorial has two one-second gaps
// between offers: before the second store (while the rewarded second fish point is placed) and
// before the weapon generator. A game that ends in either, at any frame, still finishes the
// tutorial when no advert can be had.
TEST_F(NeverStrandedTest, GameEndedAtAnyFrameOfAnOfferGapStillEndsTheTutorial) {
    const std::vector<std::string> sample = {"rewarded"};
    for (const AdsMode ads : {AdsMode::None, AdsMode::Shown}) {
        SCOPED_TRACE(std::string("ads ") + AdsName(ads));
        StartFresh(sample, ads, 1);
        // One run through both gaps, its save taken at each of their frames.
        struct Snapshot {
            int step;
            std::filesystem::path dir;
        };
        std::vector<Snapshot> snapshots;
        test::TempDir kept;
        const bool passed = PlayUntil(
            ThreeHours, [this] { return Step() > 11; },
            [&] {
                if (Step() != 6 && Step() != 11) return;
                Data().SaveToPrefs(PrefsStore::PlayLockWaitMs, true);
                const auto dir = kept.Path() / std::to_string(snapshots.size());
                std::filesystem::copy(save.Path(), dir);
                snapshots.push_back({Step(), dir});
            });
        ASSERT_TRUE(passed) << "the first run reached step " << Step();
        const auto inGap = [&](int step) {
            return std::count_if(snapshots.begin(), snapshots.end(), [step](const Snapshot& s) { return s.step == step; });
        };
        ASSERT_GE(inGap(6), 60) << "a second of frames";
        ASSERT_GE(inGap(11), 60);

        for (const Snapshot& snapshot : snapshots) {
            SCOPED_TRACE("ended at frame " + snapshot.dir.filename().string() + ", step " + std::to_string(snapshot.step));
            brain.reset();
            game.reset();
            std::filesystem::remove_all(save.Path());
            std::filesystem::copy(snapshot.dir, save.Path());
            StartGame(sample, ads);
            // Past the gap's offer the game is on the path every run takes; the last snapshot of
            // each gap goes on to the tutorial's end.
            const bool last = &snapshot == &snapshots.back() ||
                              (&snapshot + 1)->step != snapshot.step;
            const bool done = PlayUntil(ThreeHours, [&] { return Step() > snapshot.step + (last ? TutorialSteps : 0); });
            EXPECT_TRUE(done || (last && Step() >= TutorialSteps)) << "after " << Now() << " s at step " << Step();
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A save at the first step with under ten gold and no coins to pick up (edited or damaged)
// still leads to the first station.
TEST_F(NeverStrandedTest, FirstStationIsReachableFromAnyGoldBeforeIt) {
    struct Case {
        int gold;
        int floorCoins;
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{9, 0}, Case{4, 2}, Case{12, 0}}) {
        SCOPED_TRACE("gold " + std::to_string(c.gold) + ", floor coins " + std::to_string(c.floorCoins));
        brain.reset();
        game.reset();
        std::filesystem::remove_all(save.Path());
        {
            PrefsStore prefs(save.Path());
            prefs.SetInt("login", 0);
            prefs.SetInt("playerLevel", 0);
            prefs.SetInt("playerGoldAmount", c.gold);
            StackData floor;
            for (int i = 0; i < c.floorCoins; ++i) floor.itemData.push_back(std::make_shared<StackItemData>(StackItemData{"Gold"}));
            prefs.SetString("groundGoldStack", ToJsonText(floor));
            prefs.Save();
        }
        StartGame();
        const long long owned = static_cast<long long>(Data().playerGoldAmount->Value()) +
                                static_cast<long long>(Data().groundGoldStack->itemData.size());
        EXPECT_EQ(owned, std::max(c.gold + c.floorCoins, DataManager::InitialGroundGold)) << "only what is missing is put back";
        EXPECT_TRUE(PlayUntil(60, [this] { return !Data().factory->list.empty(); })) << "the fish factory is bought";
    }
}

// The demo on a rewarded point whose advert never answers walks on and keeps earning.
TEST_F(NeverStrandedTest, AutoplayWalksOnFromARewardedPointThatNeverOpens) {
    StartFresh({"rewarded"}, AdsMode::Shown, 1);
    ASSERT_TRUE(PlayUntil(300, [this] { return Step() >= 3; }));
    // An advert that stays on screen for good: its completion never comes.
    game->Publishing().SetAutoClose(false);
    UnlockPointObject& point = Data().unlockPointHolder.secondFishFactory;
    point.data->rewarded = true;
    ASSERT_NE(Data().CreateUnlockPoint(point), nullptr);
    long long earned = 0;
    Connection earnings = Data().playerGoldAmount->changedWithHistory.Connect([&](int now, int before) {
        if (now > before) earned += now - before;
    });
    PlayUntil(30, [] { return false; });
    ASSERT_TRUE(game->Publishing().Current()) << "the demo stood on the point and its advert came up";
    earned = 0;
    PlayUntil(120, [] { return false; });
    EXPECT_GT(earned, 0) << "clients kept paying";
}

}  // namespace
}  // namespace dw
