#include "game/battle/BattleMapController.h"
#include "game/content/LateGame.h"
#include "game/content/RaftGame.h"
#include "game/content/StationTuning.h"
#include "game/player/OwnerController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "game/player/StackController.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StationUpgrade.h"
#include "game/stations/StoreController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/OwnedGold.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace dw {
namespace {

constexpr int FishSlot = 2;  // where the opening builds its first fish factory
constexpr int OpeningSteps = 16;

void WriteStations(const std::filesystem::path& dir) {
    PrefsStore prefs(dir);
    prefs.SetString(DataManager::StoreDataKey, R"({"list":[{"slotID":3,"stack":{"itemData":[]},"clients":[]}]})");
    prefs.SetString(DataManager::HireDataKey, R"({"list":[{"slotID":5,"crews":[]}]})");
    prefs.Save();
}

// A save as the game leaves it after the opening, before anything of the late game: one fish
// factory and gold on the counter, and no upgrade key at all.
void WriteSave(const std::filesystem::path& dir, int playerLevel, int gold) {
    PrefsStore prefs(dir);
    prefs.SetInt(DataManager::LoginKey, 0);
    prefs.SetInt(DataManager::PlayerLevelKey, playerLevel);
    prefs.SetInt(DataManager::PlayerGoldAmountKey, gold);
    prefs.SetString(DataManager::FactoryDataKey,
                    R"({"list":[{"slotID":2,"key":"FishFactory","stack":{"itemData":[]},)"
                    R"("itemData":{"type":"Fish","received":false,"collectableFromGround":false}}]})");
    prefs.Save();
}

// The shipped data with the late game switched on or off.
std::filesystem::path DataWithSwitch(const test::TempDir& dir, bool enabled) {
    std::filesystem::copy(DataDirectory(), dir.Path(), std::filesystem::copy_options::recursive);
    const auto file = dir.Path() / LateGameTuning::FileName;
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string on = "\"enabled\": true";
    const auto at = text.find(on);
    if (at == std::string::npos) throw std::runtime_error("the shipped late_game.json changed: update this test");
    text.replace(at, on.size(), enabled ? on : "\"enabled\": false");
    std::ofstream(file) << text;
    return dir.Path();
}

// The gold paid into upgrades so far, tiers bought and the one being paid.
long long PaidIntoUpgrades(const DataManager& data, const LateGameTuning& tuning) {
    long long paid = 0;
    for (const auto& upgrade : data.stationUpgrade->list) {
        const auto& tiers = tuning.stations.at(upgrade->key).tiers;
        for (int level = 0; level < upgrade->level; ++level) paid += tiers[static_cast<size_t>(level)].price;
        if (upgrade->level < static_cast<int>(tiers.size())) {
            paid += tiers[static_cast<size_t>(upgrade->level)].price - upgrade->unlockGoldAmount;
        }
    }
    return paid;
}

RaftGameOptions Options(const test::TempDir& save) {
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    return options;
}

// The player stands on the fish factory's pad once the late game has placed it.
StationUpgrade& StepOnFishPad(RaftGame& game) {
    for (int frame = 0; frame < 120 && !(game.Late() && game.Late()->PadIn(FishSlot)); ++frame) game.Frame();
    StationUpgrade* pad = game.Late() ? game.Late()->PadIn(FishSlot) : nullptr;
    if (!pad) throw std::runtime_error("no upgrade pad beside the fish factory");
    pad->OnTriggerEnter(game.Player()->gameObject());
    return *pad;
}

// An upgrade bought while the game is saved and read back at every frame of its payment, of
// the advert after it and of the next tier's payment: each save holds the gold exactly once,
// on the counter or in the upgrade, and a game started on it now and then holds it too.
TEST(StationUpgradeTest, PaymentSavedAtEveryFrameKeepsTheGoldOnce) {
    test::TempDir save;
    // Enough for the first tier and half the second.
    const std::vector<UpgradeTier> tiers = LateGameTuning::Load(DataDirectory()).stations.at("FishFactory").tiers;
    const int Gold = tiers[0].price + tiers[1].price / 2;
    WriteSave(save.Path(), OpeningSteps, Gold);
    const RaftGameOptions options = Options(save);
    auto game = std::make_unique<RaftGame>(options);
    const LateGameTuning& tuning = game->LateTuning();
    StationUpgrade& pad = StepOnFishPad(*game);
    const long long owned = test::OwnedGold(*game, true) + PaidIntoUpgrades(game->Data(), tuning);
    ASSERT_EQ(owned, Gold);

    bool sawPaidBeforeRise = false;
    for (int frame = 0; frame < 240; ++frame) {
        game->Frame();
        if (pad.Data()->level == 0 && pad.Data()->unlockGoldAmount == 0) sawPaidBeforeRise = true;
        ASSERT_EQ(test::OwnedGold(*game, true) + PaidIntoUpgrades(game->Data(), tuning), owned) << "frame " << frame;
        game->Data().SaveToPrefs();
        {
            PrefsStore prefs(save.Path());
            DataManager data(prefs);
            data.LoadFromPrefs();
            ASSERT_EQ(test::OwnedGold(data) + PaidIntoUpgrades(data, tuning), owned) << "the save at frame " << frame;
        }
        if (frame % 10 == 0) {
            {
                RaftGame loaded(options);
                for (int i = 0; i < 70; ++i) loaded.Frame();  // the pad is placed and a paid tier risen
                ASSERT_EQ(test::OwnedGold(loaded, true) + PaidIntoUpgrades(loaded.Data(), tuning), owned)
                    << "the game started on the save at frame " << frame;
                const StationUpgrade* again = loaded.Late() ? loaded.Late()->PadIn(FishSlot) : nullptr;
                ASSERT_NE(again, nullptr);
                EXPECT_GE(again->Data()->level, pad.Data()->level) << "a tier bought is never lost";
            }
            game->MakeCurrent();
        }
    }
    EXPECT_EQ(pad.Data()->level, 1) << "the first tier was bought";
    EXPECT_EQ(game->Data().playerGoldAmount->Value(), 0) << "and the rest paid into the second";
    EXPECT_TRUE(sawPaidBeforeRise) << "the window held the advert between the last coin and the rise";
}

// A payment broken off, by the player stepping off or by the counter running dry, goes on when
// the player stands on the pad again with gold, down to the last coin of the tier.
TEST(StationUpgradeTest, APaymentBrokenOffGoesOnWhenThePlayerComesBack) {
    struct Case {
        const char* name;
        int lacking;     // coins the counter lacks for the tier at the start
        int leaveAfter;  // frames on the pad before stepping off
    };
    const Case cases[] = {
        {"stepped off halfway", 0, 10},
        {"stepped off at once", 0, 1},
        {"the last coin lacking", 1, 60},
        {"several coins lacking", 7, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir save;
        const int price = LateGameTuning::Load(DataDirectory()).stations.at("FishFactory").tiers[0].price;
        WriteSave(save.Path(), OpeningSteps, price - c.lacking);
        RaftGame game(Options(save));
        StationUpgrade& pad = StepOnFishPad(game);
        GameObject& player = game.Player()->gameObject();
        for (int frame = 0; frame < c.leaveAfter; ++frame) game.Frame();
        pad.OnTriggerExit(player);
        game.RunSeconds(1.0);
        const int owed = pad.Data()->unlockGoldAmount;
        ASSERT_GT(owed, 0) << "the tier was bought before the player stepped off";
        game.RunSeconds(1.0);
        EXPECT_EQ(pad.Data()->unlockGoldAmount, owed) << "nothing is paid while nobody stands on the pad";
        game.Data().playerGoldAmount->SetValue(game.Data().playerGoldAmount->Value() + c.lacking);
        pad.OnTriggerEnter(player);
        game.RunSeconds(6.0);  // the payment, the advert after it and the rise
        EXPECT_EQ(pad.Data()->level, 1) << "the rest was paid and the tier bought";
        EXPECT_EQ(game.Data().playerGoldAmount->Value(), 0);
    }
}

struct EffectCase {
    const char* name;
    int slot;
    const char* key;
    // Checks the station after `level` tiers, against the tier bought last.
    std::function<void(RaftGame& game, const UpgradeTier& tier)> check;
    friend void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.name; }
};

class StationUpgradeEffectTest : public ::testing::TestWithParam<EffectCase> {};

// Two tiers bought: the station works as the second tier says, and a game started on the save
// comes back at that tier with the same effect.
TEST_P(StationUpgradeEffectTest, TwoTiersBoughtChangeTheStationAndComeBackAtTheNextStart) {
    const EffectCase c = GetParam();
    test::TempDir save;
    WriteSave(save.Path(), OpeningSteps, 0);
    WriteStations(save.Path());
    const RaftGameOptions options = Options(save);
    {
        RaftGame game(options);
        game.RunSeconds(1.5);
        StationUpgrade* pad = game.Late() ? game.Late()->PadIn(c.slot) : nullptr;
        ASSERT_NE(pad, nullptr);
        pad->OnLevelUp();
        pad->OnLevelUp();
        ASSERT_EQ(pad->Data()->level, 2);
        const auto& tiers = game.LateTuning().stations.at(c.key).tiers;
        EXPECT_EQ(pad->Data()->unlockGoldAmount, tiers[2].price) << "the third tier's price is asked next";
        c.check(game, tiers[1]);
    }
    RaftGame again(options);
    again.RunSeconds(1.5);
    const StationUpgrade* pad = again.Late() ? again.Late()->PadIn(c.slot) : nullptr;
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->Data()->level, 2);
    c.check(again, again.LateTuning().stations.at(c.key).tiers[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, StationUpgradeEffectTest,
    ::testing::Values(
        EffectCase{"FactoryMakesFaster", FishSlot, "FishFactory",
                   [](RaftGame& game, const UpgradeTier& tier) {
                       const auto* factory = game.GetScene().FindComponent<FactoryController>();
                       ASSERT_NE(factory, nullptr);
                       const float built = StationTuning::Load(DataDirectory()).Factory("FishFactory")->generateInterval;
                       ASSERT_TRUE(factory->generateInterval);
                       EXPECT_NEAR(factory->generateInterval->Value(), built / tier.speed, 1e-4f);
                   }},
        EffectCase{"StorePaysMoreAndHoldsMore", 3, "Store",
                   [](RaftGame& game, const UpgradeTier& tier) {
                       const auto* store = game.GetScene().FindComponent<StoreController>();
                       ASSERT_NE(store, nullptr);
                       EXPECT_FLOAT_EQ(store->paymentFactor, tier.pay);
                       EXPECT_EQ(store->clientStack->itemLimit.Value(), 3 + tier.queue);
                       EXPECT_EQ(store->paymentStack->itemLimit.Value(), 90 + tier.pile);
                   }},
        EffectCase{"RecruitsComeArmed", 5, "CrewHR",
                   [](RaftGame& game, const UpgradeTier& tier) {
                       EXPECT_EQ(game.Data().recruitWeapon, tier.recruitWeapon);
                       EXPECT_NE(tier.recruitWeapon, WeaponType::None);
                   }}),
    [](const ::testing::TestParamInfo<EffectCase>& param) { return std::string(param.param.name); });

struct SwitchCase {
    const char* name;
    bool enabled;
    int playerLevel;
    bool pads;  // upgrade pads stand and their key is saved
    friend void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }
};

class LateGameSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// A save from before the upgrades (no key of theirs) loads unchanged and plays on; the late game
// begins only after the opening's last step, and switched off it never begins.
TEST_P(LateGameSwitchTest, UpgradesComeOnlyAfterTheOpeningAndWithTheSwitchOn) {
    const SwitchCase c = GetParam();
    test::TempDir data;
    test::TempDir save;
    constexpr int Gold = 500;  // less than any tier: nothing is bought
    WriteSave(save.Path(), c.playerLevel, Gold);
    RaftGameOptions options = Options(save);
    options.dataDirectory = DataWithSwitch(data, c.enabled);
    {
        RaftGame game(options);
        EXPECT_EQ(game.Data().factory->list.size(), 1u) << "the old save's factory loads";
        EXPECT_TRUE(game.Data().stationUpgrade->list.empty());
        game.RunSeconds(3.0);
        EXPECT_EQ(game.Late() != nullptr, c.enabled);
        const StationUpgrade* pad = game.Late() ? game.Late()->PadIn(FishSlot) : nullptr;
        EXPECT_EQ(pad != nullptr, c.pads);
        if (pad) {
            EXPECT_EQ(pad->Data()->level, 0);
            EXPECT_EQ(pad->Data()->unlockGoldAmount, game.LateTuning().stations.at("FishFactory").tiers.front().price);
        }
        EXPECT_EQ(game.BattleMap() && game.BattleMap()->lateRaft != nullptr, c.pads);
        EXPECT_EQ(game.Data().playerGoldAmount->Value(), Gold);
        EXPECT_NE(game.GetScene().FindComponent<FactoryController>(), nullptr) << "and is built";
        game.End();
    }
    PrefsStore prefs(save.Path());
    EXPECT_EQ(prefs.HasKey(DataManager::StationUpgradeKey), c.pads);
    EXPECT_EQ(prefs.GetInt(DataManager::PlayerGoldAmountKey), Gold);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, LateGameSwitchTest,
    ::testing::Values(SwitchCase{"OnAfterTheOpening", true, OpeningSteps, true},
                      SwitchCase{"OnDuringTheOpening", true, OpeningSteps - 2, false},
                      SwitchCase{"OffAfterTheOpening", false, OpeningSteps, false}),
    [](const ::testing::TestParamInfo<SwitchCase>& param) { return std::string(param.param.name); });

// Chapter 2 is the smoothed design; from chapter 3 on each chapter has, on average, at least as
// many and as well armed enemies as the one before and pays more, and none is twice as strong.
TEST(LateGameChaptersTest, ChaptersGrowGentlyFromTheThird) {
    test::TempDir save;
    RaftGame game(Options(save));
    LateGame late;
    late.tuning = std::make_shared<LateGameTuning>(game.LateTuning());
    late.enemyCrewPlaces = 8;
    EXPECT_EQ(late.RaftFor(1, 0), nullptr) << "the first chapter stays the designer's";
    std::vector<size_t> second;
    for (int i = 0; i < 5; ++i) second.push_back(late.RaftFor(2, i)->crewData.size());
    EXPECT_EQ(second, (std::vector<size_t>{5, 6, 6, 7, 8}));

    Random::Seed(7);
    double lastStrength = 0, lastTreasure = 0;
    for (int chapter = 3; chapter <= 12; ++chapter) {
        double strength = 0, treasure = 0;
        for (int draw = 0; draw < 200; ++draw) {
            const auto raft = late.RaftFor(chapter, draw % 5);
            ASSERT_NE(raft, nullptr);
            ASSERT_GE(raft->crewData.size(), 1u);
            ASSERT_LE(raft->crewData.size(), 8u);
            for (const auto& enemy : raft->crewData) strength += 1.0 + static_cast<int>(enemy->weapon.type);
            treasure += static_cast<double>(raft->treasure.itemData.size());
        }
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        if (chapter > 3) {
            EXPECT_GE(strength, lastStrength * 0.98);
            EXPECT_LT(strength, lastStrength * 2.0);
            EXPECT_GT(treasure, lastTreasure);
        }
        lastStrength = strength;
        lastTreasure = treasure;
    }
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// Each damage to the late game's data stops the load with the file and the field named.
TEST(LateGameTuningTest, EachBrokenFieldStopsTheLoadNamingIt) {
    struct Edit {
        const char* file;
        std::string from, to;
        const char* mentioned;
    };
    const std::vector<Edit> edits = {
        {LateGameTuning::FileName, "\"enabled\": true", "\"enabled\": 1", "enabled"},
        {LateGameTuning::FileName, "{ \"price\": 700, \"pay\": 1.15,", "{ \"price\": 0, \"pay\": 1.15,", "price"},
        {LateGameTuning::FileName, "{ \"price\": 850, \"pay\": 1.3,", "{ \"price\": 100, \"pay\": 1.3,", "tiers[1].price"},
        {LateGameTuning::FileName, "{ \"price\": 550, \"speed\": 1.15 }", "{ \"price\": 550, \"speed\": 0.5 }", "speed"},
        {LateGameTuning::FileName, "\"recruitWeapon\": \"Sword\"", "\"recruitWeapon\": \"Axe\"", "recruitWeapon"},
        {LateGameTuning::FileName, "\"CrewHR\": {", "\"Hire\": {", "CrewHR"},
        {ChapterTuning::FileName, "\"first\": 6.0, \"perChapter\": 0.25, \"most\": 8.0", "\"first\": 6.0, \"perChapter\": 0.25, \"most\": 5.0",
         "most"},
        {ChapterTuning::FileName, "\"fromChapter\": 3", "\"fromChapter\": 2", "fromChapter"},
        {ChapterTuning::FileName, "\"secondChapter\": [", "\"secondChapter\": [ { \"crew\": [\"Sword\"], \"treasure\": 5 },",
         "secondChapter"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(std::string(edit.file) + ": " + edit.mentioned);
        test::TempDir dir;
        std::filesystem::copy(DataDirectory(), dir.Path(), std::filesystem::copy_options::recursive);
        std::string text;
        {
            std::ifstream in(dir.Path() / edit.file);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto at = text.find(edit.from);
        ASSERT_NE(at, std::string::npos) << "the shipped file changed: update this table";
        text.replace(at, edit.from.size(), edit.to);
        std::ofstream(dir.Path() / edit.file, std::ios::trunc) << text;
        try {
            LateGameTuning::Load(dir.Path());
            ADD_FAILURE() << "loaded a broken file";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(edit.file), std::string::npos) << message;
            EXPECT_NE(message.find(edit.mentioned), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace dw
