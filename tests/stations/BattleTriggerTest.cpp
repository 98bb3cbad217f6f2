/*
 * Drives a battle platform built from its real template, calling its enter and exit handlers
 * directly and raising battle events by hand. Time moves only when a test runs the scene, so each
 * check falls at a known point of the 0.15 s fade. Flag, events and record are shared between the
 * fixture and the station through one context, which lets a test read what the station wrote. The
 * context must be filled before the templates are registered with it.
 */
#include "game/content/GeneratorTemplates.h"
#include "game/content/GeneratorTuning.h"
#include "game/stations/BattleTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

namespace dw {
namespace {

class BattleTriggerTest : public test::StationFixture {
protected:
    BattleTriggerTest() {
        generatorContext.dataManager = dataManager;
        generatorContext.inBattleTrigger = inBattleTrigger;
        generatorContext.battleStartedEvent = battleStarted;
        generatorContext.battleEndEvent = battleEnded;
        // Reads the fixture's flag at the time of the call, so a test can change targetSelected
        // after the station is built.
        generatorContext.isTargetSelected = [this] { return targetSelected; };
        RegisterGeneratorTemplates(registry, GeneratorTuning{}, generatorContext);
    }

    // Init comes before the first step, so the station has its record by the time the scene runs.
    // All stations made in one test share that record.
    BattleTrigger& Make() {
        auto* made = Build("BattleTrigger").GetComponent<BattleTrigger>();
        made->Init(record);
        Step();
        return *made;
    }
    // Adds to the crew already there, so a test that wants an exact number clears the list first.
    void Hire(int bots) {
        for (int i = 0; i < bots; ++i) dataManager->crew->list.push_back(std::make_shared<BotCrewData>());
    }
    static float Alpha(BattleTrigger& t) { return t.battleTriggerCanvas->alpha; }
    static bool PanelShown(BattleTrigger& t) { return t.battleTriggerCanvas->gameObject().ActiveSelf(); }
    static glm::vec4 Floor(BattleTrigger& t) { return t.battleAreaBackground->sharedMaterial->color; }

    std::shared_ptr<BattleTriggerData> record = std::make_shared<BattleTriggerData>();
    std::shared_ptr<BoolVariable> inBattleTrigger = MakeVariable<bool>("inBattleTrigger", false);
    std::shared_ptr<GameEvent<>> battleStarted = std::make_shared<GameEvent<>>("battleStarted");
    std::shared_ptr<GameEvent<>> battleEnded = std::make_shared<GameEvent<>>("battleEnded");
    bool targetSelected = false;
    GeneratorContext generatorContext;
};

TEST_F(BattleTriggerTest, TemplateLeavesNothingUnset) {
    Make();
    for (const std::string& error : scene.Validate()) ADD_FAILURE() << error;
}

TEST_F(BattleTriggerTest, PlayerOnThePadFadesThePanelInAndOut) {
    struct Case {
        int bots;
        bool noticeShown;
        bool buttonWorks;
    };
    // No bots gives the notice and a dead button; one is already enough to turn both round, and
    // three changes nothing more.
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{3, false, true}}) {
        SCOPED_TRACE(std::to_string(c.bots) + " bots");
        dataManager->crew->list.clear();
        Hire(c.bots);
        BattleTrigger& trigger = Make();
        EXPECT_EQ(trigger.data, record);
        EXPECT_FALSE(PanelShown(trigger));
        CrewController& player = MakeCrew("Player", true, 5);

        trigger.OnTriggerEnter(player.gameObject());
        EXPECT_TRUE(inBattleTrigger->Value());
        EXPECT_TRUE(PanelShown(trigger));
        EXPECT_EQ(trigger.needCrewInfo->ActiveSelf(), c.noticeShown);
        EXPECT_EQ(trigger.battleButton->interactable, c.buttonWorks);
        // 0.1 s is two thirds of the fade, so alpha must lie strictly between 0 and 1. The next
        // 0.1 s brings the total to 0.2 s, past the end.
        RunSeconds(0.1);
        EXPECT_GT(Alpha(trigger), 0.0f);
        EXPECT_LT(Alpha(trigger), 1.0f) << "the fade takes 0.15 s";
        RunSeconds(0.1);
        EXPECT_FLOAT_EQ(Alpha(trigger), 1.0f);
        // Exact comparison: the animation has to finish on the target itself, not just near it.
        // The colour below is held to the same.
        EXPECT_EQ(trigger.gameObject().LocalScale(), BattleTrigger::TargetScale);
        EXPECT_EQ(Floor(trigger), trigger.battleAreaOnEnterColor);

        trigger.OnTriggerExit(player.gameObject());
        EXPECT_FALSE(inBattleTrigger->Value());
        RunSeconds(0.1);
        EXPECT_TRUE(PanelShown(trigger)) << "hidden only once the fade is over";
        RunSeconds(0.1);
        EXPECT_FALSE(PanelShown(trigger));
        EXPECT_FLOAT_EQ(Alpha(trigger), 0.0f);
        EXPECT_EQ(trigger.gameObject().LocalScale(), glm::vec3(1.0f));
        EXPECT_EQ(Floor(trigger), trigger.battleAreaDefaultColor);
        // Station and player go before the next case, which makes its own pair and starts with a
        // closed panel.
        scene.Destroy(&trigger.gameObject());
        scene.Destroy(&player.gameObject());
        Step();
    }
}

TEST_F(BattleTriggerTest, OnlyThePlayerAndOnlyWithoutAChosenTargetOpensThePanel) {
    BattleTrigger& trigger = Make();
    CrewController& bot = MakeCrew("Bot", false, 5);
    trigger.OnTriggerEnter(bot.gameObject());
    EXPECT_FALSE(PanelShown(trigger)) << "a hired bot is no player";

    CrewController& player = MakeCrew("Player", true, 5);
    // The player would open the panel otherwise, so this flag alone is what keeps it shut. The bot
    // above was tried with the flag still false.
    targetSelected = true;
    trigger.OnTriggerEnter(player.gameObject());
    EXPECT_FALSE(PanelShown(trigger)) << "a battle is already on its way";
    EXPECT_FALSE(inBattleTrigger->Value());
}

// A fade still running when the player steps the other way must not win, or the panel would
// stay open off the pad, or vanish under the player's feet.
TEST_F(BattleTriggerTest, QuickStepsSettleOnTheLastFade) {
    BattleTrigger& trigger = Make();
    CrewController& player = MakeCrew("Player", true, 5);
    trigger.OnTriggerEnter(player.gameObject());
    // A third of the way into the fade, so the exit meets one that is still running. The 0.3 s
    // afterwards is twice a full fade, time enough for a stale one to show its effect.
    RunSeconds(0.05);
    trigger.OnTriggerExit(player.gameObject());
    RunSeconds(0.3);
    EXPECT_FALSE(PanelShown(trigger));
    EXPECT_EQ(trigger.gameObject().LocalScale(), glm::vec3(1.0f));

    // The other direction: this exit comes with the panel already closed, and the enter 0.05 s
    // later must still end with it open.
    trigger.OnTriggerExit(player.gameObject());
    RunSeconds(0.05);
    trigger.OnTriggerEnter(player.gameObject());
    RunSeconds(0.3);
    EXPECT_TRUE(PanelShown(trigger));
    EXPECT_FLOAT_EQ(Alpha(trigger), 1.0f);
}

TEST_F(BattleTriggerTest, BattleSwitchesTheStationOffUntilItEnds) {
    Hire(1);
    BattleTrigger& trigger = Make();
    CrewController& player = MakeCrew("Player", true, 5);
    trigger.OnTriggerEnter(player.gameObject());
    RunSeconds(0.2);

    // No exit is sent in this test, so the battle start itself has to clear the flag and close the
    // panel. Flag and collider change at once, while the panel is checked after 0.2 s, when its
    // fade is over.
    battleStarted->Raise();
    EXPECT_FALSE(inBattleTrigger->Value());
    EXPECT_FALSE(trigger.triggerCollider->Enabled());
    RunSeconds(0.2);
    EXPECT_FALSE(PanelShown(trigger));

    // The end gives back the collider only. The player hasn't moved, and the panel stays closed
    // until a new enter.
    battleEnded->Raise();
    EXPECT_TRUE(trigger.triggerCollider->Enabled());
    EXPECT_FALSE(PanelShown(trigger)) << "the panel waits for the player to step on again";
}

}  // namespace
}  // namespace dw
