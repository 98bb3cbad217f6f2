/*
 * Checks when a fighter's health bar is visible and how its sliders move, stepping a scene in
 * fixed 0.02 s frames. MakeBar creates the fighter and its linked bar, and must run before a test
 * reads alpha or sliders. Tests then change health, flip the battle flag or raise the shared
 * battle events, and read the result at once or after a set number of frames. Timings are checked
 * on both sides of a deadline, so a shift of a few frames in a delay or fade can fail them.
 */
#include "game/battle/HealthBarController.h"
#include "game/battle/HealthController.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISlider.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// A fighter of 60 health with a real "HealthBar" linked to it the way the world builder does,
// on a 50 Hz clock.
class HealthBarControllerTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.02f;  // s

    HealthBarControllerTest() {
        tuning.crew.baseHealth = 60;
        tuning.crew.recoverDelay = 1000;  // no recovery gets in the way
        // The tests keep these same pointers, so setting the flag or raising an event later
        // reaches bars that already exist.
        context.isBattleMode = battleMode;
        context.battleStartedEvent = battleStarted;
        context.battleEndEvent = battleEnded;
        RegisterFighterTemplates(registry, tuning, context);
    }

    // Calling this again points fighter, barObject and bar at the new pair; it does not remove the
    // earlier pair from the scene.
    void MakeBar() {
        GameObject& body = scene.CreateObject("Fighter");
        body.SetLocalPosition({2.0f, 0.0f, 1.0f});
        fighter = std::make_unique<Fighter>(AddFighter(body, tuning));
        fighter->weapon.Init(std::make_shared<WeaponData>(), "Sword", "Shield", "Helmet");
        barObject = scene.Instantiate(HealthBarTemplate);
        LinkHealthBar(body, *barObject);
        bar = barObject->GetComponent<HealthBarController>();
        Step();
    }
    float Alpha() const { return bar->canvasGroup->alpha; }
    double Now() const { return static_cast<double>(scene.GetTime().frameCount) * FrameTime; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }
    // Rounds to the nearest frame, so 0.68 s gives 34 frames even if the float division lands
    // slightly off a whole number.
    void RunFor(double seconds) { Step(static_cast<int>(std::lround(seconds / FrameTime))); }

    FighterTuning tuning;
    FighterContext context;
    std::shared_ptr<BoolVariable> battleMode = MakeVariable<bool>("isBattleMode", false);
    std::shared_ptr<GameEvent<>> battleStarted = std::make_shared<GameEvent<>>("battleStarted");
    std::shared_ptr<GameEvent<>> battleEnded = std::make_shared<GameEvent<>>("battleEnded");
    TemplateRegistry registry;
    // Declared after registry, whose address it holds, so it is destroyed first.
    Scene scene{&registry};
    std::unique_ptr<Fighter> fighter;
    Ref<GameObject> barObject;
    // Unlike barObject, this plain pointer does not turn null when the bar is destroyed.
    HealthBarController* bar = nullptr;
};

TEST_F(HealthBarControllerTest, ABarIsHiddenOutsideBattlesAndFadesInDuringOne) {
    MakeBar();
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_NEAR(glm::distance(barObject->Position(), glm::vec3(2.0f, 2.2f, 1.0f)), 0.0f, 1e-5f)
        << "over its fighter from the first frame";

    battleMode->SetValue(true);
    MakeBar();  // a second bar, made during the battle
    // MakeBar already ran one frame, so 24 more make 25, which is 0.5 s. The fade is still short
    // of 1 at frame 50 and completes on frame 51.
    RunFor(0.48);  // 0.5 s after its start
    EXPECT_EQ(Alpha(), 0.0f) << "waits half a second";
    RunFor(0.5);
    EXPECT_LT(Alpha(), 1.0f);
    Step();
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(HealthBarControllerTest, TheFrontSliderShowsHealthAtOnceTheBackOneFollows) {
    MakeBar();
    UISlider& front = *bar->frontSlider;
    UISlider& back = *bar->backSlider;
    fighter->health.SetHealth(30);
    EXPECT_EQ(front.value, 0.5f);
    // 30 of 60 health is 0.5. After 34 frames the back slider is still above that; the 35th, at
    // 0.7 s, brings it there.
    RunFor(0.68);
    EXPECT_GT(back.value, 0.5f);
    RunFor(0.02);
    EXPECT_EQ(back.value, 0.5f) << "0.2 s delay plus 0.5 s move";
}

TEST_F(HealthBarControllerTest, InBattleTheBarHidesAtExactlyZeroAndReturnsAtFull) {
    struct Row {
        std::string name;
        int health;
        float alphaAtOnce;
        float alphaAfterASecond;
    };
    const std::vector<Row> rows = {
        {"exactly 0 hides it at once", 0, 0.0f, 0.0f},
        {"an overshoot below 0 keeps it", -5, 1.0f, 1.0f},
        {"a wound keeps it", 20, 1.0f, 1.0f},
    };
    battleMode->SetValue(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new pair, because zero health makes a bar disappear two seconds later.
        MakeBar();
        battleStarted->Raise();
        ASSERT_EQ(Alpha(), 1.0f);
        // Writes the value directly, which lets the second row go below zero.
        fighter->healthValue->SetValue(row.health);
        EXPECT_EQ(Alpha(), row.alphaAtOnce);
        RunFor(1.0);
        EXPECT_EQ(Alpha(), row.alphaAfterASecond);
    }

    // Back to full health: half a second, then half a second of fade.
    fighter->healthValue->SetValue(0);
    // This is the last row's fighter, taken from 20 to 0. The checks below end one second later,
    // before a dead fighter's bar would be removed.
    ASSERT_EQ(Alpha(), 0.0f);
    fighter->healthValue->SetValue(60);
    RunFor(0.5);
    EXPECT_EQ(Alpha(), 0.0f);
    RunFor(0.5);
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(HealthBarControllerTest, OutsideBattlesHealthChangesDoNotShowTheBar) {
    MakeBar();
    fighter->healthValue->SetValue(60);
    fighter->healthValue->SetValue(0);
    RunFor(1.0);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(HealthBarControllerTest, TheBattleEndFadesTheBarOutAfterASecond) {
    MakeBar();
    // The battle flag stays false here, so the event alone shows the bar.
    battleStarted->Raise();
    EXPECT_EQ(Alpha(), 1.0f) << "at once";
    battleEnded->Raise();
    RunFor(1.0);
    EXPECT_EQ(Alpha(), 1.0f);
    RunFor(0.5);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(HealthBarControllerTest, ANewBattleDuringTheFadeOutKeepsTheBarShown) {
    // The last battle's fade-out, still waiting, must not hide the bar in the new battle.
    MakeBar();
    battleStarted->Raise();
    battleEnded->Raise();
    RunFor(0.6);
    battleStarted->Raise();
    // The old fade-out would have run from 0.4 to 0.9 s into this wait, so a leftover one would
    // show as zero alpha.
    RunFor(2.0);
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(HealthBarControllerTest, TheBarGoesTwoSecondsAfterItsFighterDies) {
    MakeBar();
    fighter->healthValue->SetValue(0);
    // 99 frames leave the bar in place; the 100th reaches 2 s and removes it.
    RunFor(1.98);
    EXPECT_TRUE(barObject);
    Step();
    EXPECT_FALSE(barObject);
}

}  // namespace
}  // namespace dw
