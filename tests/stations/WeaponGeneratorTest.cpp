/*
 * Runs a weapon generator in simulated seconds and checks what it consumes, makes, hands out and
 * charges for its upgrades. The fixture holds a small tuning and a publishing service; a test
 * writes a saved record, Make turns it into a running station, and crew are put on its triggers by
 * hand. Tuning and advert mode have to be set before they are used, the tuning before the first
 * Make. Expected times come from the start delay, the check interval and the clip length. The last
 * test needs no station and feeds damaged files to the loader.
 */
#include "game/content/GeneratorTemplates.h"
#include "game/content/GeneratorTuning.h"
#include "game/player/WeaponController.h"
#include "game/stations/WeaponGenerator.h"
#include "game/stations/WeaponGeneratorUpgrade.h"
#include "platform/json/DataFile.h"
#include "platform/render/Animator.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/UIText.h"
#include "tests/support/StationFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <string>
#include <vector>

namespace dw {
namespace {

// Level 0: 2 wood + 1 metal make a sword; level 1: 1 wood, a shield; level 2 (top): 1 wood + 2 metal, a helmet.
// Upgrades cost 30 then 60.
class WeaponGeneratorTest : public test::StationFixture {
protected:
    WeaponGeneratorTest() {
        generator.generateInterval = 1.0f;
        generator.collectItemFrequency = 0.2f;
        generator.clipLength = 1.0f;
        generator.spawnFraction = 0.5f;
        // One price for each step between levels, so there is one fewer than there are recipes.
        generator.upgradeCost = {30, 60};
        generator.recipes = {
            {{{"Wood", 2}, {"Metal", 1}}, WeaponType::Sword},
            {{{"Wood", 1}}, WeaponType::SwordShield},
            {{{"Wood", 1}, {"Metal", 2}}, WeaponType::SwordShieldHelmet},
        };
        generator.ingredientPile = test::TestStack(8, 0.1f);
        generator.weaponPile = test::TestStack(3, 0.1f);
        generator.coinPile = test::TestStack(100, 0.1f);
        publishing.SetAdsMode(AdsMode::None);  // the level-up follows the last coin at once
        generatorContext.dataManager = dataManager;
        // The context keeps a plain pointer, so the service has to live as long as the stations;
        // both are members of the fixture.
        generatorContext.publishing = &publishing;
    }

    // The price is the gold still owed and counts down to 0, not the full cost. There are two
    // stacks whatever the level, wood at index 0 and metal at index 1, which is the order Pile
    // uses.
    static std::shared_ptr<WeaponGeneratorData> Saved(int level, int price, int wood = 0, int metal = 0) {
        auto record = std::make_shared<WeaponGeneratorData>();
        record->level = level;
        record->unlockGoldAmount = price;
        record->receivedItemStacks = {std::make_shared<StackData>(), std::make_shared<StackData>()};
        Fill(*record->receivedItemStacks[0], "Wood", wood);
        Fill(*record->receivedItemStacks[1], "Metal", metal);
        return record;
    }

    // Templates are registered on the first call alone, since tests that loop over cases call this
    // several times. The record joins the data manager's list before Init, and station and test
    // share it, so a test can read progress from g.data.
    WeaponGenerator& Make(std::shared_ptr<WeaponGeneratorData> record) {
        if (!_registered) {
            RegisterGeneratorTemplates(registry, generator, generatorContext);
            _registered = true;
        }
        auto* made = Build("WeaponGenerator").GetComponent<WeaponGenerator>();
        dataManager->weaponGenerator->list.push_back(record);
        made->Init(record);
        return *made;
    }

    static StackController& Pile(WeaponGenerator& g, int i) { return *g.receivedItemStacks[static_cast<size_t>(i)]; }
    static WeaponGeneratorUpgrade& Upgrade(WeaponGenerator& g) { return *g.upgradeController; }

    GeneratorTuning generator;
    GeneratorContext generatorContext;
    PublishingService publishing;

private:
    bool _registered = false;
};

TEST_F(WeaponGeneratorTest, TemplateLeavesNothingUnset) {
    Make(Saved(0, 30));
    for (const std::string& error : scene.Validate()) ADD_FAILURE() << error;
}

// Stocks are chosen to show over-consumption. Level 0 goes from 3 wood and 2 metal to 1 and 1, too
// little for a second sword. Level 1 keeps 3 wood, enough for more, so its numbers also show that
// just one round fits into the 4 s: check at 2.5 s, box at 3.0 s.
TEST_F(WeaponGeneratorTest, EachLevelConsumesExactlyItsRecipe) {
    struct Case {
        int level;
        int wood, metal;             // saved on the piles
        int woodLeft, metalLeft;     // after one weapon
        WeaponType made;
    };
    for (const Case c : {Case{0, 3, 2, 1, 1, WeaponType::Sword}, Case{1, 4, 0, 3, 0, WeaponType::SwordShield},
                         Case{2, 3, 3, 2, 1, WeaponType::SwordShieldHelmet}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The pile a level does not use is hidden; the saved stock is only loaded onto those in use.
        WeaponGenerator& g = Make(Saved(c.level, 30, c.wood, c.metal));
        RunSeconds(4.0);
        EXPECT_EQ(Landed(Pile(g, 0)), c.woodLeft);
        EXPECT_EQ(Landed(Pile(g, 1)), c.metalLeft);
        EXPECT_EQ(Count(*g.generatedItemStack), 1);
        EXPECT_EQ(g.Recipe().finalProduct, c.made);
        // Destroyed and stepped once, so the next case starts without this generator.
        scene.Destroy(&g.gameObject());
        Step();
    }
}

TEST_F(WeaponGeneratorTest, MissingIngredientHoldsProductionUntilItLands) {
    WeaponGenerator& g = Make(Saved(0, 30, 5, 0));
    // Long enough for the first check at 2.5 s and at least one more, each of which finds no
    // metal.
    RunSeconds(6.0);
    EXPECT_EQ(Landed(Pile(g, 0)), 5) << "5 wood and no metal must not start the animation";
    EXPECT_EQ(Count(*g.generatedItemStack), 0);

    // Metal completes the recipe, and fish, which no recipe uses, must stay in the bag.
    CrewController& bot = MakeCrew("Bot", false, 5, {"Metal", "Fish"});
    bot.data->weapon.type = WeaponType::SwordShieldHelmet;  // the box stays on the pile
    g.OnTriggerEnter(bot.gameObject());
    // The metal is taken within 0.6 s and the next check, at most 2 s later, uses it.
    RunSeconds(2.8);
    // One round takes 2 of the 5 wood and the single metal.
    EXPECT_EQ(Landed(Pile(g, 0)), 3);
    EXPECT_EQ(Landed(Pile(g, 1)), 0);
    EXPECT_EQ(Carried(bot), 1) << "only recipe goods leave the bag";
    // The metal is used by 2.6 s at the latest and the box follows 0.5 s later, well within the
    // 4.0 s now passed.
    RunSeconds(1.2);
    EXPECT_EQ(Count(*g.generatedItemStack), 1);
}

// 0.5 s delay and 2 s check, then a clip of clipLength × generateInterval that makes the box halfway.
struct TimingCase {
    // The box is due at 2.5 s plus half the interval: 3.0 s for an interval of 1 s, 3.5 s for 2 s.
    // The two times below lie on either side of that moment.
    float interval;  // s
    double notYet;   // s from Init
    double made;     // s from Init
    // GoogleTest finds this by its name and uses it to print the parameter; otherwise a failure
    // would show raw bytes.
    friend void PrintTo(const TimingCase& c, std::ostream* out) {
        *out << "interval " << c.interval << " s, not yet at " << c.notYet << " s, made by " << c.made << " s";
    }
};

class WeaponGeneratorTimingTest : public WeaponGeneratorTest, public ::testing::WithParamInterface<TimingCase> {
protected:
    // Runs after the base constructor, so it replaces the interval set there, and before Make
    // hands the tuning to the templates.
    WeaponGeneratorTimingTest() { generator.generateInterval = GetParam().interval; }
};

TEST_P(WeaponGeneratorTimingTest, BoxAppearsHalfwayThroughTheGenerateAnimation) {
    const TimingCase c = GetParam();
    // Exactly one recipe's worth, so a second box cannot blur the count.
    WeaponGenerator& g = Make(Saved(0, 30, 2, 1));
    // A clip of 1 s played at 1 / interval lasts as long as the interval, which keeps the
    // animation in step with production.
    EXPECT_FLOAT_EQ(g.factoryAnimator->GetFloat(WeaponGenerator::AnimationSpeedKey), 1.0f / c.interval);
    RunSeconds(2.4);
    EXPECT_EQ(Landed(Pile(g, 0)), 2) << "consumed only at the 2 s check";
    RunSeconds(0.2);
    EXPECT_EQ(Landed(Pile(g, 0)), 0);
    EXPECT_EQ(Landed(Pile(g, 1)), 0);
    // Works from the present time to a fixed moment, so the lengths of the earlier runs need not
    // be added up by hand.
    RunSeconds(c.notYet - Now());
    EXPECT_EQ(Count(*g.generatedItemStack), 0);
    RunSeconds(c.made - Now());
    EXPECT_EQ(Count(*g.generatedItemStack), 1);
}

// Test names may hold just letters, digits and underscores, so the interval is given in whole
// milliseconds: 1.0 becomes Every1000ms.
INSTANTIATE_TEST_SUITE_P(Interval, WeaponGeneratorTimingTest,
                         ::testing::Values(TimingCase{1.0f, 2.9, 3.15}, TimingCase{2.0f, 3.4, 3.65}),
                         [](const auto& testCase) { return "Every" + std::to_string(static_cast<int>(testCase.param.interval * 1000)) + "ms"; });

TEST_F(WeaponGeneratorTest, BoxGoesOnlyToWeakerWeapons) {
    struct Case {
        WeaponType worn;
        WeaponType after;
        int boxesLeft;
    };
    // Level 1 yields SwordShield.
    for (const Case c : {Case{WeaponType::None, WeaponType::SwordShield, 1}, Case{WeaponType::Sword, WeaponType::SwordShield, 1},
                         Case{WeaponType::SwordShield, WeaponType::SwordShield, 2},
                         Case{WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet, 2}}) {
        SCOPED_TRACE("worn " + std::to_string(static_cast<int>(c.worn)));
        auto record = Saved(1, 60);
        // Two boxes and no wood: after taking one the bot wears an equal weapon, so the second
        // must stay, and no new box can be made meanwhile.
        Fill(record->generatedItemStack, WeaponGenerator::WeaponBoxType, 2);
        WeaponGenerator& g = Make(record);
        CrewController& bot = MakeCrew("Bot", false, 5);
        bot.data->weapon.type = c.worn;
        auto& weapon = bot.gameObject().AddComponent<WeaponController>();
        // This pointer shares ownership of the bot's whole data but points at the weapon inside
        // it. A change by the controller therefore shows in bot.data, and the weapon cannot
        // outlive the record it is part of.
        weapon.Init(std::shared_ptr<WeaponData>(bot.data, &bot.data->weapon), "Sword", "Shield", "Helmet");
        bot.weaponController = &weapon;
        g.OnTriggerEnter(bot.gameObject());
        RunSeconds(1.5);
        EXPECT_EQ(bot.data->weapon.type, c.after);
        EXPECT_EQ(Count(*g.generatedItemStack), c.boxesLeft) << "one box per upgrade, none for an equal or better weapon";
        scene.Destroy(&g.gameObject());
        // The bot goes too, or it would still be there for the next case's generator.
        scene.Destroy(&bot.gameObject());
        Step();
    }
}

TEST_F(WeaponGeneratorTest, UpgradeTakesGoldCoinByCoinThenRaisesTheLevel) {
    // Wood without metal: nothing is produced during the payment, yet there is stock for the
    // level-up to destroy.
    WeaponGenerator& g = Make(Saved(0, 30, 2, 0));
    EXPECT_EQ(g.levelInfoText->text, "L.1");
    EXPECT_EQ(Upgrade(g).amountText->text, "30");
    CrewController& player = MakeCrew("Player", true, 5);
    dataManager->playerGoldAmount->SetValue(10);
    Upgrade(g).OnTriggerEnter(player.gameObject());

    RunSeconds(1.0);
    EXPECT_EQ(dataManager->playerGoldAmount->Value(), 0);
    EXPECT_EQ(g.data->unlockGoldAmount, 20) << "the record counts each coin as it is paid";
    EXPECT_EQ(Upgrade(g).amountText->text, "20");

    // The rest comes at the pace of the whole price: one coin per 0.5 / 30 s.
    dataManager->playerGoldAmount->SetValue(20);
    // At 60 coins a second about 12 of the 20 are gone after 0.2 s, so the amount lies between the
    // bounds; the last coin is paid after about 0.33 s.
    RunSeconds(0.2);
    EXPECT_GT(g.data->unlockGoldAmount, 0);
    EXPECT_LT(g.data->unlockGoldAmount, 20);
    RunSeconds(0.3);
    EXPECT_EQ(dataManager->playerGoldAmount->Value(), 0);
    EXPECT_EQ(g.data->level, 1);
    EXPECT_EQ(g.data->unlockGoldAmount, 60) << "the next price comes with the level: no record ever holds price 0 "
                                               "for a level already risen";

    // Past the 1 s restart that follows a level-up, after which the new looks are checked. With no
    // gold left, the price of 60 stays whole.
    RunSeconds(1.1);
    EXPECT_EQ(g.data->unlockGoldAmount, 60);
    EXPECT_EQ(Upgrade(g).amountText->text, "60");
    EXPECT_EQ(g.levelInfoText->text, "L.2");
    EXPECT_EQ(Count(Pile(g, 0)), 0) << "a level-up destroys the old recipe's ingredients";
    EXPECT_TRUE(g.level2Part->ActiveSelf());
    EXPECT_FALSE(g.plusIcon->ActiveSelf()) << "level 1 has one ingredient";
}

TEST_F(WeaponGeneratorTest, LevelWaitsForTheAdvertToClose) {
    // Replaces the mode from the constructor, under which the level would rise with the last coin.
    publishing.SetAdsMode(AdsMode::Shown);
    publishing.SetAutoClose(false);
    WeaponGenerator& g = Make(Saved(0, 30));
    CrewController& player = MakeCrew("Player", true, 5);
    dataManager->playerGoldAmount->SetValue(40);
    Upgrade(g).OnTriggerEnter(player.gameObject());
    RunSeconds(2.0);
    // Fully paid but not yet raised: a save made now holds price 0 at the old level, the state the
    // next test loads.
    EXPECT_EQ(g.data->unlockGoldAmount, 0);
    EXPECT_EQ(g.data->level, 0);
    EXPECT_EQ(dataManager->playerGoldAmount->Value(), 10) << "nothing is taken past the price";
    publishing.CloseAdvert(true);
    EXPECT_EQ(g.data->level, 1);
}

// A save between the last coin and the level-up comes back with a price of 0: the level-up is
// asked for at load instead of dividing by 0 and waiting for ever. Damaged levels are put in range.
TEST_F(WeaponGeneratorTest, SavedRecordsComeBackAsTheyShould) {
    struct Case {
        const char* name;
        int level, price;
        int levelAfter, priceAfter;  // once the 1 s restart is over
        bool upgradeShown;
    };
    // A price of 0 or less counts as paid and raises the level, which brings the next price: 60 on
    // reaching level 1, 0 at the top. A level of 7 becomes 2 and keeps its price of 5. At the top
    // the upgrade pad is hidden, whatever the price says.
    for (const Case c : {Case{"paid at level 0", 0, 0, 1, 60, true}, Case{"paid at level 1", 1, 0, 2, 0, false},
                         Case{"top level", 2, 0, 2, 0, false}, Case{"half paid", 0, 12, 0, 12, true},
                         Case{"level past the top", 7, 5, 2, 5, false}, Case{"negative price", 1, -4, 2, 0, false}}) {
        SCOPED_TRACE(c.name);
        WeaponGenerator& g = Make(Saved(c.level, c.price, 3, 1));
        RunSeconds(1.2);
        EXPECT_EQ(g.data->level, c.levelAfter);
        EXPECT_EQ(g.data->unlockGoldAmount, c.priceAfter);
        EXPECT_EQ(g.upgradeController->gameObject().ActiveSelf(), c.upgradeShown);
        // Levels count from 0 in the record and from 1 on the sign.
        EXPECT_EQ(g.levelInfoText->text, "L." + std::to_string(c.levelAfter + 1));
        EXPECT_EQ(g.level3Part->ActiveSelf(), c.levelAfter >= 2) << "the top level's looks stay";
        scene.Destroy(&g.gameObject());
        Step();
    }
}

TEST_F(WeaponGeneratorTest, BrokenDataFilesAreRejected) {
    // The part the cases have in common is valid and ends in a comma, so each tail can be joined
    // on. Its ingredient pile holds 4 items, which the case with 5 wood relies on.
    const std::string good = R"(
      "generateInterval": 2.0, "collectItemFrequency": 0.5, "clipLength": 1.0, "spawnFraction": 0.5,
      "ingredientPile": { "position": [0,0,0], "itemLimit": 4, "moveDuration": 0.3, "arcHeight": 0.5,
                          "grid": { "direction": "Y", "groundSize": [2, 2], "space": [0.4, 0.2, 0.4] } },
      "weaponPile": { "position": [0,0,0], "itemLimit": 4, "moveDuration": 0.3, "arcHeight": 0.5,
                      "grid": { "direction": "Y", "groundSize": [2, 2], "space": [0.4, 0.2, 0.4] } },
      "coinPile": { "position": [0,0,0], "itemLimit": 50, "moveDuration": 0.3, "arcHeight": 0.5,
                    "grid": { "direction": "Y", "groundSize": [1, 1], "space": [0, 0, 0] } },)";
    const std::string wood = R"({ "requirements": [ { "type": "Wood", "amount": 2 } ], "finalProduct": "Sword" })";
    struct Case {
        std::string tail;  // upgradeCost and recipes
        const char* field;
    };
    // The rules broken, in order: one more recipe than prices, a price above 0, a known weapon, an
    // amount that fits on the pile, a type that can be an ingredient, and no more ingredients than
    // the two piles can take.
    const std::vector<Case> cases = {
        {R"("upgradeCost": [30], "recipes": [)" + wood + "]", "recipes"},
        {R"("upgradeCost": [0], "recipes": [)" + wood + "," + wood + "]", "upgradeCost"},
        {R"("upgradeCost": [], "recipes": [{ "requirements": [], "finalProduct": "Axe" }])", "finalProduct"},
        {R"("upgradeCost": [], "recipes": [{ "requirements": [{ "type": "Wood", "amount": 5 }], "finalProduct": "Sword" }])",
         "amount"},
        {R"("upgradeCost": [], "recipes": [{ "requirements": [{ "type": "Gold", "amount": 1 }], "finalProduct": "Sword" }])",
         "type"},
        {R"("upgradeCost": [], "recipes": [{ "requirements": [{ "type": "Wood", "amount": 1 }, { "type": "Wood", "amount": 1 },
                                                              { "type": "Metal", "amount": 1 }], "finalProduct": "Sword" }])",
         "requirements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        test::TempDir data;
        std::ofstream(data.Path() / GeneratorTuning::FileName) << "{" << good << c.tail << "}";
        try {
            GeneratorTuning::Load(data.Path());
            ADD_FAILURE() << "a broken file loaded";
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.field), std::string::npos) << error.what();
        }
    }
    // The shipped file has to load and keep the same rule: n prices lead through n + 1 recipes.
    const GeneratorTuning shipped = GeneratorTuning::Load(DataDirectory());
    EXPECT_EQ(shipped.recipes.size(), shipped.upgradeCost.size() + 1);
}

}  // namespace
}  // namespace dw
