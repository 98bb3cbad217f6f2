/*
 * Plays the battle map through the real game fixture and compares three layers: the chapter data,
 * the markers that show it and the chapter saved in prefs. Most map tests start a game, change
 * chapter data or beat rafts through the map's handler, then read markers or the running raft.
 * Expected values come from the tuning loaded out of the data folder, so a designed raft can
 * change there without an edit here. The parameterised suite walks the fifth raft through its
 * advert outcomes. The last two tests need no game: they feed a damaged chapter status and damaged
 * tuning text straight to the code that handles them.
 */
#include "game/content/ChapterTuning.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UIText.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/DataFileEdits.h"
#include "tests/support/SqliteReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dw {
namespace {

class BattleMapTest : public test::BattleFixture {
protected:
    // Loaded afresh for each test from the folder that also holds the game's data, so the
    // expectations follow the chapters file.
    ChapterTuning tuning = ChapterTuning::Load(DataDirectory());

    // Beats raft `index` as its last enemy's death does, through the map's own handler.
    void Beat(int index) {
        // The handler gets a bare raft with nothing but its index set. It is destroyed right
        // after, so these stand-alone rafts do not pile up in the scene over the fifteen defeats
        // of the chapter test.
        GameObject& object = game->GetScene().CreateObject("BeatenRaft");
        auto& raft = object.AddComponent<EnemyRaftController>();
        raft.index = index;
        Map().SetShipAsDefeated(raft);
        game->GetScene().Destroy(&object);
    }
    void SetCrew(int raft, int enemies) {
        // Changes the data only. A marker keeps its old text and colour until SetEnemyInfos runs,
        // and `raft` has to be a valid index into the dealt rafts.
        auto& crew = Chapter().enemyRaftData[static_cast<size_t>(raft)]->crewData;
        crew.clear();
        for (int i = 0; i < enemies; ++i) crew.push_back(std::make_shared<EnemyCrewData>());
    }
    std::string SavedChapter() const {
        // Reads the file on disk instead of the live chapter, so it shows what a restart would
        // find. A key that was never written makes at() throw and fails the test.
        return test::ReadPrefsFile(save.Path() / PrefsStore::FileName).at(DataManager::ChapterStatusKey);
    }
};

TEST_F(BattleMapTest, FirstStartDealsChapterOneAndEveryMarkerIsOpen) {
    StartGame();
    Frames(1);
    ASSERT_EQ(Chapter().chapterNumber, 1);
    ASSERT_EQ(Chapter().enemyRaftData.size(), 5u);
    ASSERT_EQ(Map().Markers().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Chapter numbers start at 1 and the tuning list at 0, so chapter 1 is chapters[0].
        const DesignedRaft& designed = tuning.chapters[0][static_cast<size_t>(i)];
        const EnemyRaftData& dealt = *Chapter().enemyRaftData[static_cast<size_t>(i)];
        // Fatal on a mismatch, because the loop below indexes both crews with the same counter.
        ASSERT_EQ(dealt.crewData.size(), designed.crew.size());
        for (size_t e = 0; e < designed.crew.size(); ++e) EXPECT_EQ(dealt.crewData[e]->weapon.type, designed.crew[e]);
        EXPECT_EQ(static_cast<int>(dealt.treasure.itemData.size()), designed.treasure);
        EXPECT_FALSE(Chapter().enemyDefeatStatuses[static_cast<size_t>(i)]);
        EXPECT_FALSE(Marker(i).cross->ActiveSelf());
        EXPECT_EQ(Marker(i).CountText()->text, std::to_string(designed.crew.size()));
        EXPECT_EQ(Marker(i).GoldText()->text, std::to_string(designed.treasure));
    }
}

TEST_F(BattleMapTest, EnemyCountIsColouredAgainstThePlayersSide) {
    StartWithCrew({WeaponType::None, WeaponType::None, WeaponType::None});  // the side is 4 with the player
    // The side is three bots plus the player, 4 in all: 5 enemies outnumber it and get the danger
    // colour, 4 equal it and stay white, 3 are fewer and get the safe colour.
    const struct {
        int enemies;
        glm::vec4 color;
    } cases[] = {{5, Marker(0).dangerColor}, {4, glm::vec4(1.0f)}, {3, Marker(0).safeColor}};
    for (int i = 0; i < 3; ++i) SetCrew(i, cases[i].enemies);
    Map().SetEnemyInfos();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].enemies);
        EXPECT_EQ(Marker(i).CountText()->text, std::to_string(cases[i].enemies));
        EXPECT_EQ(Marker(i).CountText()->color, cases[i].color);
    }
}

// One way the fifth marker's press can go. `fightsMarker4` is the expected result, and the other
// fields set up the sample, the advert supply and whether the player cuts the advert short.
struct RewardCase {
    const char* name;
    bool inSample;
    AdsMode ads;
    bool fightsMarker4;
    bool skipsAdvert = false;  // the player closes the shown advert before its end
};

// GoogleTest finds this overload by argument lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const RewardCase& c, std::ostream* out) { *out << c.name; }

class RewardRaftTest : public test::BattleFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardRaftTest, OnlyTheSampleCutsTheFifthRaftAndAsksForAnAdvert) {
    const RewardCase& c = GetParam();
    std::vector<std::string> samples;
    if (c.inSample) samples.push_back("rewarded");
    StartWithCrew({WeaponType::None}, samples, c.ads);
    // This suite derives from the plain fixture and not from BattleMapTest, so it loads its own
    // tuning.
    const ChapterTuning tuning = ChapterTuning::Load(DataDirectory());
    const auto& designed = tuning.chapters[0][4];
    const auto& raft = *Chapter().enemyRaftData[4];
    // In the sample the crew is cut to 1 whatever its designed size; outside it the designed crew
    // is dealt unchanged.
    const size_t enemies = c.inSample ? 1u : designed.crew.size();
    ASSERT_EQ(raft.crewData.size(), enemies);
    EXPECT_EQ(static_cast<int>(raft.treasure.itemData.size()), designed.treasure) << "the treasure stays whole";
    if (c.inSample) {
        EXPECT_EQ(raft.crewData.front()->weapon.type, designed.crew.back()) << "the last enemy is the one kept";
        EXPECT_TRUE(Marker(4).adInfoObject->ActiveSelf());
        EXPECT_FALSE(Marker(4).infoObject->ActiveSelf());
    }
    EXPECT_EQ(Marker(4).CountText()->text, std::to_string(enemies));

    // Has to be set before the press, or the advert could close by itself as watched before the
    // test closes it as skipped.
    if (c.skipsAdvert) game->Publishing().SetAutoClose(false);
    Marker(4).StartBattle();
    if (c.skipsAdvert) {
        ASSERT_TRUE(game->Publishing().Current());
        // false marks the advert as not watched to its end, which is the one case here that must
        // leave the player without a battle.
        game->Publishing().CloseAdvert(false);
    }
    // Long enough for an advert that closes itself, plus two seconds for the raft to turn up. The
    // cases without an advert wait just as long, so one check serves them all.
    Seconds(PublishingService::AutoCloseSeconds + 2.0);
    EXPECT_EQ(Raft() != nullptr, c.fightsMarker4);
    if (Raft()) {
        EXPECT_EQ(Raft()->Crew().size(), enemies);
    }
}

// The lambda turns each case's name into the test's suffix. GoogleTest requires these to be unique
// and made of letters, digits and underscores, so a new case must not have spaces in its name.
INSTANTIATE_TEST_SUITE_P(Samples, RewardRaftTest,
                         ::testing::Values(RewardCase{"OutsideTheSample", false, AdsMode::Shown, true},
                                           RewardCase{"OutsideTheSampleWithoutAdverts", false, AdsMode::None, true},
                                           RewardCase{"InTheSampleWithAWatchedAdvert", true, AdsMode::Shown, true},
                                           RewardCase{"InTheSampleWithTheAdvertSkipped", true, AdsMode::Shown, false, true},
                                           // No advert to be had: fought without one, or the chapter never ends.
                                           RewardCase{"InTheSampleWithNoAdvertReady", true, AdsMode::None, true},
                                           RewardCase{"InTheSampleWithAFailedAdvert", true, AdsMode::Fail, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(BattleMapTest, EachCompletedChapterRaisesTheNumberByOneAndDealsTheNext) {
    StartGame();
    Frames(1);
    // Three rounds, begun in chapters 1, 2 and 3, leave the game in chapter 4, which the random
    // checks after the loop rely on.
    for (int chapter = 1; chapter <= 3; ++chapter) {
        SCOPED_TRACE(chapter);
        ASSERT_EQ(Chapter().chapterNumber, chapter);
        for (int i = 0; i < 5; ++i) {
            Beat(i);
            // Saved after every defeat: the flag (or the next chapter) is on disk already.
            const Json saved = Json::parse(SavedChapter());
            // The first four defeats leave their flag in the same chapter. The fifth deals the
            // next chapter within the same call, so by then the saved flags belong to the new
            // chapter and only the raised number can be checked.
            if (i < 4) {
                EXPECT_TRUE(saved.at("enemyDefeatStatuses").at(i).get<bool>());
                EXPECT_EQ(saved.at("chapterNumber"), chapter);
            } else {
                EXPECT_EQ(saved.at("chapterNumber"), chapter + 1);
            }
        }
        EXPECT_EQ(Chapter().chapterNumber, chapter + 1);
        // The defeats must not carry over: a flag left true would put a cross on a raft nobody has
        // fought yet.
        EXPECT_EQ(Chapter().enemyDefeatStatuses, std::vector<bool>(5, false));
        ASSERT_EQ(Chapter().enemyRaftData.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(Marker(i).cross->ActiveSelf());
    }
    // Past the two designed chapters every raft is random.
    ASSERT_EQ(tuning.chapters.size(), 2u);
    for (const auto& raft : Chapter().enemyRaftData) {
        const int enemies = static_cast<int>(raft->crewData.size());
        EXPECT_GE(enemies, tuning.minimumCrewCount);
        EXPECT_LE(enemies, tuning.maximumCrewCount);
        // Gold follows the rolled crew, so a raft of 4 must hold exactly four times
        // goldAmountPerCrewMember.
        EXPECT_EQ(static_cast<int>(raft->treasure.itemData.size()), enemies * tuning.goldAmountPerCrewMember);
        for (const auto& enemy : raft->crewData) EXPECT_EQ(enemy->weapon.type, tuning.randomCrewWeapon);
    }
}

TEST_F(BattleMapTest, BeatenMarkerShowsItsCrossAndIgnoresPresses) {
    StartWithCrew({WeaponType::None});
    Beat(2);
    EXPECT_TRUE(Marker(2).cross->ActiveSelf());
    EXPECT_FALSE(Marker(2).infoObject->ActiveSelf());
    Marker(2).StartBattle();
    // Gives a battle started by mistake time to bring its raft, so the null check does not pass
    // merely because it came too early.
    Seconds(3.0);
    EXPECT_EQ(Raft(), nullptr);
    EXPECT_FALSE(Director().isTargetSelected);
}

TEST_F(BattleMapTest, SecondPickWhileABattleRunsStartsNothing) {
    StartWithCrew({WeaponType::None});
    PickAndDock(0);
    EnemyRaftController* first = Raft();
    // Tries both ways in: the marker's own press and the director's handler called directly.
    // Blocking only the first would still let a second battle start.
    Marker(1).StartBattle();
    Director().ButtonStartBattle(Marker(1));
    Seconds(3.0);
    // The same pointer shows that the raft was not replaced; the single battle event shows that no
    // second start was announced.
    EXPECT_EQ(Raft(), first);
    EXPECT_EQ(BattleEvents().size(), 1u);
}

TEST_F(BattleMapTest, TreasureStaysShutUntilTheLastEnemyFalls) {
    StartWithCrew({WeaponType::None});
    PickAndDock(3);
    EnemyRaftController* raft = Raft();
    int wholeCrew = 0;
    // The handler holds a reference to the local counter, so it is disconnected at the end, before
    // that counter goes out of scope.
    Connection died = game->Events().wholeCrewDied->Connect([&] { ++wholeCrew; });
    // A copy of the list, so the loop does not depend on what the raft does with its own crew as
    // they fall.
    std::vector<EnemyCrewController*> enemies = raft->Crew();
    // With a single enemy the loop would never see the treasure stay shut after a death.
    ASSERT_GE(enemies.size(), 2u);
    for (size_t i = 0; i < enemies.size(); ++i) {
        // Checked before each fall, so the last pass proves the pile is still shut with one enemy
        // left.
        EXPECT_FALSE(raft->treasureCollider->Enabled()) << "open with " << enemies.size() - i << " enemies left";
        Fell(*enemies[i]->healthController);
        Frames(1);
    }
    EXPECT_TRUE(raft->treasureCollider->Enabled());
    EXPECT_EQ(wholeCrew, 1);
    EXPECT_TRUE(Chapter().enemyDefeatStatuses[3]);
    died.Disconnect();
}

TEST_F(BattleMapTest, MapOpenedAgainSoonAfterClosingKeepsItsMarkers) {
    StartGame();
    Frames(1);
    // The first spawn point stands for the whole set of markers.
    const auto shown = [this] { return Map().enemyUnitSpawnPoints.front()->ActiveSelf(); };
    game->Events().openBattleMap->Raise();
    EXPECT_TRUE(shown());
    game->Events().closeBattleMap->Raise();
    // Still inside the half second that the close waits before hiding the markers.
    Seconds(0.2);
    EXPECT_TRUE(shown()) << "the markers go half a second after the close";
    game->Events().openBattleMap->Raise();
    // Runs past the moment when the first close, now 1.2 seconds old, would have hidden the
    // markers.
    Seconds(1.0);
    EXPECT_TRUE(shown()) << "the earlier close must not hide the open map's markers";
    game->Events().closeBattleMap->Raise();
    Seconds(1.0);
    EXPECT_FALSE(shown());
}

TEST(ChapterStatusRepairTest, SavedChapterThatDoesNotFitTheMapIsMadeToFit) {
    // Builds one status with many kinds of damage: a number below 1, too few flags, too many
    // rafts, a null raft, a crowd of nine, an unknown weapon and an item that is not gold.
    ChapterStatus status;
    status.chapterNumber = -3;
    status.enemyDefeatStatuses = {true, false};
    for (int i = 0; i < 7; ++i) status.enemyRaftData.push_back(std::make_shared<EnemyRaftData>());
    status.enemyRaftData[1] = nullptr;
    // The checks at the end read through this reference, so the repair has to fix raft 2 in place
    // and not swap in a new object.
    auto& crowded = *status.enemyRaftData[2];
    for (int i = 0; i < 9; ++i) crowded.crewData.push_back(std::make_shared<EnemyCrewData>());
    crowded.crewData[0]->weapon.type = static_cast<WeaponType>(77);
    for (const char* type : {"Gold", "Fish", "Gold"}) {
        auto item = std::make_shared<StackItemData>();
        item->type = type;
        crowded.treasure.itemData.push_back(item);
    }
    BattleMapController::RepairChapterStatus(status, 6, 1000);

    EXPECT_EQ(status.chapterNumber, 1);
    // The two saved flags keep their values and the missing three are filled with false.
    EXPECT_EQ(status.enemyDefeatStatuses, (std::vector<bool>{true, false, false, false, false}));
    ASSERT_EQ(status.enemyRaftData.size(), 5u);
    for (const auto& raft : status.enemyRaftData) ASSERT_NE(raft, nullptr);
    // Both rafts come in without enemies. Raft 0 is flagged beaten and may stay so; raft 1 was
    // null and is unbeaten, so it gets one enemy, since an empty raft could never be beaten.
    EXPECT_EQ(status.enemyRaftData[0]->crewData.size(), 0u) << "a beaten raft stays empty";
    EXPECT_EQ(status.enemyRaftData[1]->crewData.size(), 1u) << "an unbeaten raft always has someone to fight";
    // Nine enemies are cut to the 6 passed as the second argument.
    EXPECT_EQ(crowded.crewData.size(), 6u);
    EXPECT_EQ(crowded.crewData[0]->weapon.type, WeaponType::None);
    EXPECT_EQ(crowded.treasure.itemData.size(), 2u) << "only gold can be collected from the pile";
}

TEST(ChapterTuningTest, BrokenChaptersFileStopsWithTheField) {
    // Each row holds text from the file, its replacement and the field the error should name. The
    // edits step just over a limit: index 5 where the last raft is 4, a minimum of 7 over the
    // maximum of 6, a maximum of 2 under the minimum of 3. A facing that points straight up is
    // rejected as well.
    test::ExpectEachEditRejected(ChapterTuning::FileName,
                                 {
                                     {R"("rewardRaftIndex": 4)", R"("rewardRaftIndex": 5)", "rewardRaftIndex"},
                                     {R"("minimumCrewCount": 3)", R"("minimumCrewCount": 7)", "minimumCrewCount"},
                                     {R"("maximumCrewCount": 6)", R"("maximumCrewCount": 2)", "maximumCrewCount"},
                                     {R"({ "crew": ["Sword", "Sword", "Sword"], "treasure": 40 },)", "", "rafts"},
                                     {R"("crew": ["Sword", "Sword", "Sword"])",
                                      R"("crew": ["Sword", "Sword", "Sword", "Sword", "Sword", "Sword", "Sword", "Sword", "Sword"])",
                                      "crew"},
                                     {R"("crew": ["Sword", "Sword", "Sword"])", R"("crew": [])", "crew"},
                                     {R"("treasure": 40)", R"("treasure": 0)", "treasure"},
                                     {R"("facing": [-1.0, 0.0, 0.0])", R"("facing": [0.0, 1.0, 0.0])", "facing"},
                                 },
                                 [](const std::filesystem::path& dir) { ChapterTuning::Load(dir); });
}

}  // namespace
}  // namespace dw
