/*
 * Checks the two things a fighter's health does by itself: it refills some time after the last
 * hit, and it reports death when it reaches zero or less. One fighter with an Animator is built
 * per test, and its health is changed either through the controller or directly on the shared
 * value. Time is counted in frames, so the recovery can be pinned to a single frame.
 */
#include "game/battle/DeathController.h"
#include "game/battle/HealthController.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// A fighter of 60 health that recovers after 3 s untouched, on a 50 Hz clock.
class HealthControllerTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.02f;  // s

    HealthControllerTest() {
        tuning.crew.baseHealth = 60;
        tuning.crew.recoverDelay = 3;
        RegisterFighterTemplates(registry, tuning);
        GameObject& body = scene.CreateObject("Fighter");
        animator = &body.AddComponent<Animator>();
        fighter = std::make_unique<Fighter>(AddFighter(body, tuning));
        fighter->weapon.Init(std::make_shared<WeaponData>(), "Sword", "Shield", "Helmet");
    }

    // Takes a time on the scene's clock, not a duration: 13.0 runs until frame 650. A time that
    // has already passed runs nothing.
    void RunTo(double t) {
        const auto last = static_cast<int64_t>(std::lround(t / FrameTime));
        while (scene.GetTime().frameCount < last) scene.Frame(FrameTime);
    }

    FighterTuning tuning;
    TemplateRegistry registry;
    Scene scene{&registry};
    Animator* animator = nullptr;
    std::unique_ptr<Fighter> fighter;
};

TEST_F(HealthControllerTest, HealthJumpsBackToFullAfterTheDelayFromTheLastHit) {
    struct Row {
        std::string name;
        std::vector<double> hits;  // s, each takes 10 health
        double stillHurtAt;        // s, the frame that reads the recovery moment
    };
    // The first row goes from 60 to 50, still reads 50 at 13.0 s and 60 one frame later. In the
    // second, the hit at 12 s brings it to 40. Recovery counted from the first hit would come at
    // 13 s, so still reading 40 at 15.0 s proves that the delay restarted.
    const std::vector<Row> rows = {
        {"one hit at 10 s", {10.0}, 13.0},
        {"hit again at 12 s postpones it", {10.0, 12.0}, 15.0},
    };
    double offset = 0.0;  // each row starts later on the same clock
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int expected = 60;
        for (double hit : row.hits) {
            RunTo(offset + hit);
            expected -= 10;
            fighter->health.SetHealth(expected);
        }
        RunTo(offset + row.stillHurtAt);
        EXPECT_EQ(fighter->healthValue->Value(), expected) << "not yet at the moment itself";
        RunTo(offset + row.stillHurtAt + FrameTime);
        EXPECT_EQ(fighter->healthValue->Value(), 60) << "full on the first frame after it, at once";
        // The next row's hits fall at 30 and 32 s, well after this row's recovery.
        offset += 20.0;
    }
}

TEST_F(HealthControllerTest, ReachingZeroOrBelowRaisesDeathWithTheFighter) {
    std::vector<GameObject*> deaths;
    Connection heard = fighter->death.OnDeath.Connect([&deaths](GameObject* dead) { deaths.push_back(dead); });
    struct Row {
        int health;
        size_t deaths;
    };
    // Each row is a new value of the same fighter's health, in order.
    const std::vector<Row> rows = {{1, 0}, {0, 1}, {-4, 2}, {30, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.health);
        fighter->healthValue->SetValue(row.health);
        EXPECT_EQ(deaths.size(), row.deaths);
    }
    EXPECT_EQ(deaths.front(), &fighter->death.gameObject());
    EXPECT_TRUE(animator->GetBool("dead")) << "only the player's respawn clears the pose";
}

}  // namespace
}  // namespace dw
