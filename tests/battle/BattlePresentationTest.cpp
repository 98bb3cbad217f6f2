/*
 * Tests the small pieces that make a fight readable, each alone and without the full game: hit
 * flash, damage overlay, map fade, target ring, drag hint and particles. A test builds the
 * objects, changes one shared health value or calls one method, then steps a scene by fixed frames
 * and looks at materials, alpha or active state. Many checks sit one frame either side of a time
 * limit, so they depend on the 0.02 s step. The target ring test needs real fighters and runs them
 * in a second scene with physics.
 */
#include "game/battle/AttackController.h"
#include "game/battle/BattleUIHandler.h"
#include "game/battle/CrewMeshController.h"
#include "game/battle/DamageUIEffect.h"
#include "game/battle/DragToMoveScreen.h"
#include "game/battle/HealthController.h"
#include "game/battle/TargetPointer.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/observable/Variable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// The small battle display components on a bare scene with a 50 Hz clock; health is a plain
// shared variable as a fighter's would be.
class BattlePresentationTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.02f;  // s

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }
    // Rounds to the nearest whole frame, since a plain cast could drop one when the division lands
    // just under a whole number: 0.14 s is 7 frames and 0.38 s is 19.
    void RunFor(double seconds) { Step(static_cast<int>(std::lround(seconds / FrameTime))); }

    // A fighter body with a mesh and a sword mesh on a child, flashing in the hit material.
    CrewMeshController& MakeFlashingFighter() {
        // The step at the end lets the new components start. OnBattleStart is left to the caller,
        // because the tests differ in when, or whether, the battle begins.
        GameObject& body = scene.CreateObject("Fighter");
        bodyLook = &body.AddComponent<MeshRenderer>();
        bodyLook->sharedMaterial = bodyMaterial;
        GameObject& sword = scene.CreateObject("Sword", &body);
        swordLook = &sword.AddComponent<MeshRenderer>();
        swordLook->sharedMaterial = swordMaterial;
        auto& flash = body.AddComponent<CrewMeshController>();
        flash.health = IntReference(health);
        flash.hitMaterial = hitMaterial;
        Step();
        return flash;
    }
    bool IsFlashing() const {
        // Both meshes have to match here and in ShowsOwnLook, so a fighter with only one mesh
        // changed satisfies neither. That is why the two are separate checks and not opposites.
        return bodyLook->sharedMaterial == hitMaterial && swordLook->sharedMaterial == hitMaterial;
    }
    bool ShowsOwnLook() const {
        return bodyLook->sharedMaterial == bodyMaterial && swordLook->sharedMaterial == swordMaterial;
    }

    Scene scene;
    std::shared_ptr<IntVariable> health = MakeVariable<int>("Health", 60);
    std::shared_ptr<Material> bodyMaterial = std::make_shared<Material>("Body");
    std::shared_ptr<Material> swordMaterial = std::make_shared<Material>("Sword");
    std::shared_ptr<Material> hitMaterial = std::make_shared<Material>("Hit");
    // Set by MakeFlashingFighter. The two checks above read through these pointers, so they must
    // not be called before it, nor after one of the meshes has been destroyed.
    MeshRenderer* bodyLook = nullptr;
    MeshRenderer* swordLook = nullptr;
};

TEST_F(BattlePresentationTest, OnlyAHurtingBlowThatDoesNotKillFlashes) {
    struct Row {
        std::string name;
        int from, to;
        bool flashes;
    };
    const std::vector<Row> rows = {
        {"a wound", 60, 40, true},
        {"a wound down to 1", 10, 1, true},
        {"the killing blow to exactly 0", 20, 0, false},
        {"a killing blow below 0", 20, -5, false},
        {"healing", 40, 60, false},
        {"the same value again", 40, 40, false},
    };
    auto& flash = MakeFlashingFighter();
    flash.OnBattleStart();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        health->SetValue(row.from);
        // Setting the starting value can itself be a wound: the second row goes from 40 down to
        // 10. Half a second lets that flash run out before the real change.
        RunFor(0.5);
        ASSERT_TRUE(ShowsOwnLook());
        health->SetValue(row.to);
        // No frame is run in between, so the flash has to start inside the value change itself.
        EXPECT_EQ(IsFlashing(), row.flashes);
    }
}

TEST_F(BattlePresentationTest, AFlashLastsAFewFramesAndANewHitRestartsIt) {
    auto& flash = MakeFlashingFighter();
    flash.OnBattleStart();
    health->SetValue(50);
    // 7 frames. The next step makes 8, or 0.16 s, which is the first frame past the 0.15 s limit.
    RunFor(0.14);
    EXPECT_TRUE(IsFlashing()) << "not over at 0.14 s";
    Step();
    EXPECT_TRUE(ShowsOwnLook()) << "over at 0.15 s";

    health->SetValue(40);
    RunFor(0.1);
    health->SetValue(30);  // restarts the 0.15 s
    // 0.22 s after the first hit but only 0.12 s after the second, so the meshes still flash only
    // if the second hit restarted the time. The 0.04 s that follow bring it to 0.16 s.
    RunFor(0.12);
    EXPECT_TRUE(IsFlashing());
    RunFor(0.04);
    EXPECT_TRUE(ShowsOwnLook());
    EXPECT_FALSE(flash.Enabled()) << "no per-frame work between flashes";
}

TEST_F(BattlePresentationTest, AHitBeforeTheFirstBattleFlashesNothing) {
    // OnBattleStart is never called, so the wound finds no gathered meshes to change.
    MakeFlashingFighter();
    health->SetValue(30);
    EXPECT_TRUE(ShowsOwnLook());
}

TEST_F(BattlePresentationTest, ABattleStartDuringAFlashKeepsTheFightersOwnLook) {
    // Regression guard: gathering during a flash took the hit material for the body's own.
    auto& flash = MakeFlashingFighter();
    flash.OnBattleStart();
    health->SetValue(30);
    ASSERT_TRUE(IsFlashing());
    // Comes while both meshes wear the hit material. Were that remembered as their own, the end of
    // the flash would put it back and the fighter would stay in it for good.
    flash.OnBattleStart();
    RunFor(0.2);
    EXPECT_TRUE(ShowsOwnLook());
}

TEST_F(BattlePresentationTest, AMeshMadeAfterTheBattleStartDoesNotFlashAndAGoneOneIsSkipped) {
    auto& flash = MakeFlashingFighter();
    flash.OnBattleStart();
    GameObject& helmet = scene.CreateObject("Helmet", &flash.gameObject());
    auto& helmetLook = helmet.AddComponent<MeshRenderer>();
    helmetLook.sharedMaterial = bodyMaterial;
    // The sword was gathered at the battle start, so the flash still knows a mesh that no longer
    // exists and has to pass over it, both when it starts and when it ends.
    scene.Destroy(&swordLook->gameObject());
    Step();
    health->SetValue(30);
    // Reads the body alone: IsFlashing would follow the pointer to the destroyed sword mesh.
    EXPECT_EQ(bodyLook->sharedMaterial, hitMaterial);
    EXPECT_EQ(helmetLook.sharedMaterial, bodyMaterial);
    RunFor(0.2);
    EXPECT_EQ(bodyLook->sharedMaterial, bodyMaterial);
}

TEST_F(BattlePresentationTest, TheDamageOverlayPulsesOnEveryDrop) {
    GameObject& overlay = scene.CreateObject("DamageOverlay");
    auto& group = overlay.AddComponent<CanvasGroup>();
    // Starts opaque, so the zero checked after the first step has to come from the effect.
    group.alpha = 1.0f;
    auto& effect = overlay.AddComponent<DamageUIEffect>();
    effect.health = IntReference(health);
    effect.canvasGroup = &group;
    Step();
    EXPECT_EQ(group.alpha, 0.0f) << "clear from the start";

    health->SetValue(70);
    EXPECT_EQ(group.alpha, 0.0f) << "healing does not pulse";
    health->SetValue(50);
    EXPECT_EQ(group.alpha, 0.5f) << "at once";
    // The pulse still stands at its full 0.5 after 0.2 s and begins to fade after that; 0.1 s
    // later it is partly gone.
    RunFor(0.2);
    EXPECT_EQ(group.alpha, 0.5f);
    RunFor(0.1);
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 0.5f);
    health->SetValue(40);  // a new blow mid-fade
    EXPECT_EQ(group.alpha, 0.5f);
    // The first pulse would have ended 0.1 s after the new blow. Being visible after 0.38 s and
    // clear after 0.4 s shows that the second one runs its own full length.
    RunFor(0.38);
    EXPECT_GT(group.alpha, 0.0f) << "the old fade does not end the new pulse early";
    RunFor(0.02);
    EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(BattlePresentationTest, TheMapCanvasFadesAndTurnsAroundMidFade) {
    GameObject& map = scene.CreateObject("BattleMapCanvas");
    auto& group = map.AddComponent<CanvasGroup>();
    group.alpha = 0.0f;
    auto& handler = map.AddComponent<BattleUIHandler>();
    Step();

    handler.EnableMap();
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksRaycasts);
    // 12 frames. The single step after it makes 0.26 s, just past the 0.25 s fade.
    RunFor(0.24);
    EXPECT_LT(group.alpha, 1.0f);
    Step();
    EXPECT_EQ(group.alpha, 1.0f) << "0.25 s";

    handler.DisableMap();
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts) << "presses reach the game at once";
    RunFor(0.1);
    handler.EnableMap();  // opened again while closing
    // Longer than a whole fade, so a closing fade still at work would have pulled the alpha down
    // by now.
    RunFor(0.3);
    EXPECT_EQ(group.alpha, 1.0f) << "the close's fade does not win";
}

// An armed crew fighter and a heavy pirate in its reach, with physics, so the attack loop
// finds its target the way it does in a fight.
class TargetPointerTest : public BattlePresentationTest {
protected:
    TargetPointerTest() {
        // The first value is the tag a side attacks, which is why the crew holds "Enemy" and the
        // pirates "Player". The templates have to be registered before MakeFighter adds a fighter.
        tuning.crew = {"Enemy", 10, 100, 3, 2.0f, 0.3f, 0.2f};
        tuning.enemy = {"Player", 5, 1000, 3, 2.0f, 0.3f, 0.2f};
        RegisterFighterTemplates(registry, tuning);
    }
    Fighter MakeFighter(const std::string& name, glm::vec3 position, FighterSide side, const std::string& tag) {
        GameObject& body = fightScene.CreateObject(name);
        // The tag decides who may be picked as a target: it has to match the one in the other
        // side's tuning, or the attack loop finds nobody.
        body.SetLocalPosition(position);
        body.tag = tag;
        body.AddComponent<Rigidbody>().mass = 1000.0f;
        body.AddComponent<Collider>().radius = 0.3f;
        Fighter fighter = AddFighter(body, tuning, side);
        fighter.weapon.Init(std::make_shared<WeaponData>(), "Sword", "Shield", "Helmet");
        return fighter;
    }
    void FightFor(double seconds) {
        // Steps the scene with physics. Step and RunFor of the base class drive the bare `scene`
        // and would leave these fighters standing still.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / FrameTime)); ++i) fightScene.Frame(FrameTime);
    }

    // The declaration order matters: the scene takes the registry's address and the physics takes
    // the scene, so each has to be built before, and destroyed after, the one that uses it.
    FighterTuning tuning;
    TemplateRegistry registry;
    Scene fightScene{&registry};
    PhysicsWorld physics{fightScene};
};

TEST_F(TargetPointerTest, TheRingFollowsTheTargetAndHidesWithoutOne) {
    Fighter player = MakeFighter("Player", {0.0f, 0.0f, 0.0f}, FighterSide::Crew, "Player");
    GameObject& marker = fightScene.CreateObject("TargetPointer");
    GameObject& ring = fightScene.CreateObject("Pointer", &marker);
    auto& pointer = marker.AddComponent<TargetPointer>();
    pointer.attackController = &player.attack;
    pointer.pointer = &ring;
    std::vector<std::string> errors;
    // Both references are set by now, so validation has nothing to report.
    pointer.OnValidate(errors);
    EXPECT_TRUE(errors.empty());
    FightFor(0.1);
    EXPECT_FALSE(ring.ActiveSelf()) << "no target outside a fight";

    // About 1.58 units from the player, the root of 1.5 squared plus 0.5 squared. Nothing is
    // targeted until StartAttackProgress is called.
    Fighter pirate = MakeFighter("Pirate", {1.5f, 0.0f, 0.5f}, FighterSide::Enemy, "Enemy");
    player.attack.StartAttackProgress();
    FightFor(0.6);
    GameObject* target = player.attack.Target();
    ASSERT_EQ(target, &pirate.health.gameObject());
    EXPECT_TRUE(ring.ActiveSelf());
    // The marker itself is moved and the ring is its child. The pointer has to read the position
    // after the fighters have moved in the frame, or the ring would trail a moving target.
    EXPECT_NEAR(glm::distance(marker.Position(), target->Position()), 0.0f, 1e-4f) << "under the target in the same frame";

    fightScene.Destroy(target);
    // Two frames for the destruction to take hold and the pointer to notice. `target` must not be
    // read any more.
    FightFor(0.04);
    EXPECT_FALSE(ring.ActiveSelf()) << "the target is gone";
}

TEST_F(BattlePresentationTest, TheDragHintFadesAndRemovesItselfOnce) {
    GameObject& hint = scene.CreateObject("DragToMove");
    auto& group = hint.AddComponent<CanvasGroup>();
    auto& screen = hint.AddComponent<DragToMoveScreen>();
    screen.canvasGroup = &group;
    screen.fadeDuration = 0.4f;
    // Turns empty when the object is destroyed, so it can still be asked afterwards; `group` lives
    // on that object and cannot.
    Ref<GameObject> alive = &hint;
    Step();
    screen.DisableScreen();
    RunFor(0.2);
    screen.DisableScreen();  // a second press does not start over
    // 0.38 s after the first press. If the second press had started the fade over, the hint would
    // last until 0.6 s and still be there at the last check, at 0.42 s.
    RunFor(0.18);
    ASSERT_TRUE(alive);
    EXPECT_GT(group.alpha, 0.0f);
    RunFor(0.04);
    EXPECT_FALSE(alive) << "gone once the 0.4 s fade is over";
}

TEST_F(BattlePresentationTest, AParticleEffectEmitsForItsDurationOrUntilStopped) {
    GameObject& object = scene.CreateObject("Smoke");
    auto& smoke = object.AddComponent<ParticleEffect>();
    smoke.duration = 1.0f;
    Step();
    EXPECT_FALSE(smoke.IsEmitting()) << "not before Play";
    smoke.Play();
    const uint32_t firstPlay = smoke.PlayCount();
    // 49 frames of 0.02 s; the one after them completes the second.
    RunFor(0.98);
    EXPECT_TRUE(smoke.IsEmitting());
    RunFor(0.02);
    EXPECT_FALSE(smoke.IsEmitting()) << "over after 1 s";

    // Zero means no end: ten seconds later, ten times the earlier duration, it has to be emitting
    // until Stop is called.
    smoke.duration = 0.0f;  // endless
    smoke.Play();
    EXPECT_GT(smoke.PlayCount(), firstPlay) << "each Play is a new burst";
    RunFor(10.0);
    EXPECT_TRUE(smoke.IsEmitting());
    smoke.Stop();
    EXPECT_FALSE(smoke.IsEmitting());
    smoke.Play();
    EXPECT_TRUE(smoke.IsEmitting()) << "a Play after a Stop streams again";
}

}  // namespace
}  // namespace dw
