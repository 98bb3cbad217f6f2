/*
 * Steps a small scene at 50 Hz and checks, frame by frame, when a fighter's attack loop searches,
 * winds up, strikes and recovers. The fixture builds crew and enemy fighters from one shared
 * tuning; a test starts a loop, runs the clock to a chosen moment and reads mode, target and
 * health there. Time is counted in whole frames from the start of the scene and never resets
 * within a test, so table-driven tests note a start time for each row and give it ground of its
 * own.
 */
#include "game/battle/AttackController.h"
#include "game/battle/DeathController.h"
#include "game/battle/HealthController.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// An unarmed crew fighter (damage 10, range 2 m, 0.3 s wind-up, 0.2 s recovery) against enemy
// bodies (50 health) on a 50 Hz clock: frame n ends at n × 0.02 s. Enemies are heavy, so the
// knockback barely moves them and they stay in reach.
class AttackControllerTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.02f;  // s

    // The first string of each side is the tag it hunts. It has to match the tags handed out by
    // MakeAttacker and MakeOpponent, or no search finds anyone.
    AttackControllerTest() {
        tuning.crew = {"Enemy", 10, 100, 3, 2.0f, 0.3f, 0.2f};
        tuning.enemy = {"Player", 5, 50, 3, 2.0f, 0.3f, 0.2f};
        RegisterFighterTemplates(registry, tuning);
    }

    // Body, collider and animator go on before AddFighter. The default WeaponData adds nothing to
    // the damage, so a strike costs exactly the tuned 10. With a mass of 1000 that same strike
    // pushes the body at only 0.01 m/s.
    Fighter MakeFighter(const std::string& name, glm::vec3 position, FighterSide side, const std::string& tag) {
        GameObject& body = scene.CreateObject(name);
        body.SetLocalPosition(position);
        body.tag = tag;
        auto& rigidbody = body.AddComponent<Rigidbody>();
        rigidbody.mass = 1000.0f;
        body.AddComponent<Collider>().radius = 0.3f;
        body.AddComponent<Animator>();
        Fighter fighter = AddFighter(body, tuning, side);
        fighter.weapon.Init(std::make_shared<WeaponData>(), "Sword", "Shield", "Helmet");
        return fighter;
    }
    Fighter MakeAttacker(glm::vec3 position = glm::vec3(0.0f)) {
        return MakeFighter("Attacker", position, FighterSide::Crew, "Player");
    }
    Fighter MakeOpponent(glm::vec3 position, const std::string& name = "Pirate") {
        return MakeFighter(name, position, FighterSide::Enemy, "Enemy");
    }

    // Multiplied out from the frame count rather than summed frame by frame, so rounding errors do
    // not pile up over a long test.
    double Now() const { return static_cast<double>(scene.GetTime().frameCount) * FrameTime; }
    // Runs frames until the clock reads t.
    void RunTo(double t) {
        // The time is absolute, not a duration, and one already reached runs no frame. Rounding to
        // the nearest frame matters because 0.02 has no exact binary form: 0.50 / 0.02 must give
        // 25 even if the quotient falls a hair short.
        const auto last = static_cast<int64_t>(std::lround(t / FrameTime));
        while (scene.GetTime().frameCount < last) scene.Frame(FrameTime);
    }

    // Declaration order counts: the scene is built with the registry's address and the physics
    // world with the scene, so each must exist before the next and outlive it.
    FighterTuning tuning;
    TemplateRegistry registry;
    Scene scene{&registry};
    PhysicsWorld physics{scene};
};

TEST_F(AttackControllerTest, AStrikeFollowsSearchWindUpImpactAndRecovery) {
    Fighter attacker = MakeAttacker();
    Fighter opponent = MakeOpponent({1.5f, 0.0f, 0.0f});
    auto hitEvent = std::make_shared<GameEvent<GameObject*>>("hit");
    attacker.attack.hitEvent = hitEvent;
    std::vector<GameObject*> struck;
    Connection heard = hitEvent->Connect([&struck](GameObject* object) { struck.push_back(object); });
    auto* animator = attacker.attack.gameObject().GetComponent<Animator>();
    Rigidbody* pushed = opponent.health.gameObject().GetComponent<Rigidbody>();
    GameObject* opponentObject = &opponent.health.gameObject();

    attacker.attack.StartAttackProgress();
    struct Checkpoint {
        double t;  // s
        bool attackMode;
        bool targeted;
        int opponentHealth;
        size_t hits;
    };
    // Search every 0.5 s; 0.3 s wind-up; 0.2 s recovery; then 0.5 s to the next search.
    const std::vector<Checkpoint> timeline = {
        {0.48, false, false, 50, 0}, {0.50, true, true, 50, 0},   // the search finds it and winds up
        {0.78, true, true, 50, 0},   {0.80, true, true, 40, 1},   // impact
        {0.98, true, true, 40, 1},   {1.00, false, true, 40, 1},  // recovered; the target stays
        {1.48, false, true, 40, 1},  {1.50, true, true, 40, 1},   // the next search
        {1.78, true, true, 40, 1},   {1.80, true, true, 30, 2},
    };
    // The checkpoints come in pairs, the last frame before a change and the frame of the change
    // itself, so a step that comes one frame early or late fails.
    for (const Checkpoint& at : timeline) {
        RunTo(at.t);
        SCOPED_TRACE(at.t);
        EXPECT_EQ(attacker.attack.AttackMode(), at.attackMode);
        EXPECT_EQ(attacker.attack.Target(), at.targeted ? opponentObject : nullptr);
        EXPECT_EQ(opponent.healthValue->Value(), at.opponentHealth);
        EXPECT_EQ(struck.size(), at.hits);
        // Comparing doubles exactly is sound here, since both sides come from the same literal.
        if (at.t == 0.50) {
            EXPECT_TRUE(animator->IsTriggerSet("hit"));
        }
        if (at.t == 0.80) {
            // The attacker stands at x = 0 and the opponent at x = 1.5, so away is +x. Speed is
            // impulse over mass: 10 / 1000 = 0.01 m/s.
            EXPECT_GT(pushed->Velocity().x, 0.0f) << "knocked back away from the attacker";
            EXPECT_NEAR(glm::length(pushed->Velocity()), 10.0f / 1000.0f, 1e-4f) << "an impulse of 10";
        }
    }
    EXPECT_EQ(struck.front(), opponentObject);
}

// The search reaches 2 m, but the blow still lands up to 2 + 2 = 4 m. The distance runs between
// centres: at 4.05 m the 0.3 m colliders are less than 4 m from the attacker's centre, yet the
// blow misses.
TEST_F(AttackControllerTest, AtImpactTheOpponentMustStillBeInReachAndAlive) {
    struct Row {
        std::string name;
        float stepBackTo;  // m from the attacker during the wind-up; 0 stays
        bool dies;         // someone else finishes it during the wind-up
        int healthAfter;
        size_t hits;
    };
    const std::vector<Row> rows = {
        {"still close: hit", 0.0f, false, 40, 1},
        {"stepped back to exactly range + 2: hit", 4.0f, false, 40, 1},
        {"stepped back beyond range + 2: missed", 4.05f, false, 50, 0},
        {"died during the wind-up: not struck", 0.0f, true, 0, 0},
    };
    float lane = 0.0f;  // each row fights 20 m from the last
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fighters of earlier rows stay in the scene. 20 m is far beyond the 4 m a blow can reach,
        // so rows cannot disturb each other.
        lane += 20.0f;
        Fighter attacker = MakeAttacker({0.0f, 0.0f, lane});
        Fighter opponent = MakeOpponent({1.5f, 0.0f, lane});
        auto hitEvent = std::make_shared<GameEvent<GameObject*>>("hit");
        attacker.attack.hitEvent = hitEvent;
        size_t hits = 0;
        Connection heard = hitEvent->Connect([&hits](GameObject*) { ++hits; });
        // The clock carries on from the last row: the second row begins at 1.00 and has its impact
        // at 1.80.
        const double start = Now();
        attacker.attack.StartAttackProgress();

        // One frame after the search at 0.50, so the target is already chosen and what follows
        // falls inside the wind-up.
        RunTo(start + 0.52);
        ASSERT_TRUE(attacker.attack.AttackMode());
        if (row.stepBackTo > 0.0f) {
            opponent.health.gameObject().GetComponent<Rigidbody>()->MovePosition({row.stepBackTo, 0.0f, lane});
        }
        if (row.dies) opponent.healthValue->SetValue(0);
        RunTo(start + 0.80);
        EXPECT_EQ(opponent.healthValue->Value(), row.healthAfter);
        EXPECT_EQ(hits, row.hits);
        RunTo(start + 0.98);
        EXPECT_TRUE(attacker.attack.AttackMode()) << "a miss recovers like a hit";
        RunTo(start + 1.00);
        EXPECT_FALSE(attacker.attack.AttackMode());
        // Ends this row's loop, which would otherwise go on searching and striking while later
        // rows run.
        attacker.attack.StopProgress();
    }
}

// The search settles on one collider and does not fall back to the next when that one is dead.
TEST_F(AttackControllerTest, OnlyTheNearestTaggedColliderIsTried) {
    struct Row {
        std::string name;
        int nearHealth;
        bool strikesNear;  // else nobody is struck in this search
    };
    const std::vector<Row> rows = {
        {"the nearer of two is struck", 50, true},
        {"a fallen nearest shields the one behind it", 0, false},
    };
    float lane = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lane += 20.0f;
        Fighter attacker = MakeAttacker({0.0f, 0.0f, lane});
        // At 1.8 m this one is within the 2 m range too, so it is spared by the choice of the
        // nearest and not by distance.
        Fighter far = MakeOpponent({0.0f, 0.0f, lane + 1.8f}, "FarPirate");
        Fighter near = MakeOpponent({-1.2f, 0.0f, lane}, "NearPirate");
        GameObject& crate = scene.CreateObject("Crate");  // untagged, nearest of all: never a target
        crate.SetLocalPosition({0.5f, 0.0f, lane});
        crate.AddComponent<Collider>().radius = 0.3f;
        // Set before the loop starts, so the first search already meets the fallen fighter.
        near.healthValue->SetValue(row.nearHealth);
        const double start = Now();
        attacker.attack.StartAttackProgress();

        // Long enough for one search and its impact, too short for a second search: the near one
        // goes from 50 to 40, or stays at 0.
        RunTo(start + 0.80);
        EXPECT_EQ(attacker.attack.Target(), row.strikesNear ? &near.health.gameObject() : nullptr);
        EXPECT_EQ(near.healthValue->Value(), row.strikesNear ? 40 : 0);
        EXPECT_EQ(far.healthValue->Value(), 50);
        attacker.attack.StopProgress();
    }
}

TEST_F(AttackControllerTest, AnOpponentOutOfRangeClearsTheTargetAtTheNextSearch) {
    Fighter attacker = MakeAttacker();
    Fighter opponent = MakeOpponent({1.5f, 0.0f, 0.0f});
    attacker.attack.StartAttackProgress();
    // Between the recovery at 1.00 and the next search at 1.50, when the fighter is idle but still
    // holds its target.
    RunTo(1.2);
    ASSERT_EQ(attacker.attack.Target(), &opponent.health.gameObject());
    opponent.health.gameObject().GetComponent<Rigidbody>()->MovePosition({10.0f, 0.0f, 0.0f});
    RunTo(1.48);
    EXPECT_EQ(attacker.attack.Target(), &opponent.health.gameObject()) << "kept until a search comes up empty";
    RunTo(1.50);
    EXPECT_EQ(attacker.attack.Target(), nullptr);
    EXPECT_FALSE(attacker.attack.AttackMode());
}

TEST_F(AttackControllerTest, EndingTheLoopDuringAWindUpDealsNoDamage) {
    struct Row {
        std::string name;
        std::function<void(Fighter&)> end;
    };
    const std::vector<Row> rows = {
        {"StopProgress", [](Fighter& f) { f.attack.StopProgress(); }},
        {"the attacker dies", [](Fighter& f) { f.healthValue->SetValue(0); }},
    };
    float lane = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lane += 20.0f;
        Fighter attacker = MakeAttacker({0.0f, 0.0f, lane});
        Fighter opponent = MakeOpponent({1.5f, 0.0f, lane});
        const double start = Now();
        attacker.attack.StartAttackProgress();
        // Halfway between the search at 0.50 and the impact due at 0.80.
        RunTo(start + 0.6);
        ASSERT_TRUE(attacker.attack.AttackMode());
        row.end(attacker);
        // Read before another frame runs, so ending the loop must clear the mode itself and not
        // leave it to the next step.
        EXPECT_FALSE(attacker.attack.AttackMode()) << "at once";
        // Well past the cancelled impact at 0.80 and those that would follow at 1.80 and 2.80, so
        // a loop still striking would show in the health.
        RunTo(start + 3.0);
        EXPECT_EQ(opponent.healthValue->Value(), 50);
        EXPECT_FALSE(attacker.attack.AttackMode());
    }
}

TEST_F(AttackControllerTest, AFallenFighterKeepsItsLoopAndFightsAgainOnceHealed) {
    Fighter attacker = MakeAttacker();
    Fighter opponent = MakeOpponent({1.5f, 0.0f, 0.0f});
    attacker.healthValue->SetValue(0);  // dead before the battle director starts the loop
    attacker.attack.StartAttackProgress();
    // The searches due at 0.50 and 1.00 pass while it is dead. Healed at 1.20, it waits for the
    // next beat at 1.50 and strikes at 1.80.
    RunTo(1.2);
    EXPECT_FALSE(attacker.attack.AttackMode());
    EXPECT_EQ(attacker.attack.Target(), nullptr) << "a fallen fighter does not even search";
    attacker.healthValue->SetValue(100);  // respawned
    RunTo(1.48);
    EXPECT_FALSE(attacker.attack.AttackMode());
    RunTo(1.50);
    EXPECT_TRUE(attacker.attack.AttackMode()) << "not restarted, yet fighting";
    RunTo(1.80);
    EXPECT_EQ(opponent.healthValue->Value(), 40);
}

TEST_F(AttackControllerTest, TwoStrikesAtOnceKillOnceAndLeaveTheOverkill) {
    // The two stand on opposite sides at the same distance and start on the same frame, so both
    // impacts fall at 0.80.
    Fighter first = MakeAttacker({0.0f, 0.0f, 1.5f});
    Fighter second = MakeAttacker({0.0f, 0.0f, -1.5f});
    Fighter opponent = MakeOpponent({0.0f, 0.0f, 0.0f});
    first.damage->SetValue(5);
    second.damage->SetValue(5);
    opponent.healthValue->SetValue(3);
    int deaths = 0;
    Connection counted = opponent.death.OnDeath.Connect([&deaths](GameObject*) { ++deaths; });
    first.attack.StartAttackProgress();
    second.attack.StartAttackProgress();
    RunTo(0.80);
    // 3 - 5 = -2. Had the second blow landed as well, the value would be -7.
    EXPECT_EQ(opponent.healthValue->Value(), -2) << "not clamped at 0";
    EXPECT_EQ(deaths, 1) << "the second strike sees it fallen and misses";
    EXPECT_TRUE(opponent.health.gameObject().GetComponent<Animator>()->GetBool("dead"));
    RunTo(3.0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(AttackControllerTest, StartingTwiceRunsOneLoop) {
    // A second start while the loop runs makes no second loop, which would double the strikes.
    Fighter attacker = MakeAttacker();
    Fighter opponent = MakeOpponent({1.5f, 0.0f, 0.0f});
    attacker.attack.StartAttackProgress();
    RunTo(0.2);
    attacker.attack.StartAttackProgress();
    // A second loop begun at 0.20 would search at 0.70 and strike at 1.00, leaving 30. The first
    // loop alone strikes once by then, at 0.80.
    RunTo(1.0);
    EXPECT_EQ(opponent.healthValue->Value(), 40);
}

}  // namespace
}  // namespace dw
