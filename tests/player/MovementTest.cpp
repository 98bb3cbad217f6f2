/*
 * Runs whole scene frames and checks what movement, turning and following leave behind in
 * positions, velocities, rotations and animator values. The player tests set the joystick, let
 * time pass and read the player's object. The turning test builds its own scenes with members
 * steered by ScriptedWay, and compares one that has stood still with a newly made one bit by bit.
 * The last two tests place a target and check the camera's aim and the lag of a constrained
 * object.
 */
#include "game/player/CustomCameraFollow.h"
#include "game/player/IInput.h"
#include "game/player/MovementController.h"
#include "game/player/PositionConstraintWithLerp.h"
#include "platform/core/Scene.h"
#include "platform/observable/Variable.h"
#include "platform/render/Animator.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/CaseName.h"

#include "platform/render/CameraRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dw {
namespace {

using test::PlayerFixture;

struct TiltCase {
    float tilt;         // joystick x, 0..1
    float speedParam;   // the animator's "speed"
    friend void PrintTo(const TiltCase& c, std::ostream* out) { *out << "tilt " << c.tilt << ", speed " << c.speedParam; }
};

class MovementTiltTest : public PlayerFixture, public ::testing::WithParamInterface<TiltCase> {};

// The tilt reaches only the animator: at 0.5 the parameter reads 0.5 while the body still moves at
// MaxSpeed.
TEST_P(MovementTiltTest, AnyTiltReachesTopSpeedAndTheAnimatorShowsTheTilt) {
    const TiltCase row = GetParam();
    OwnerController& owner = MakePlayer();
    auto& body = *owner.gameObject().GetComponent<Rigidbody>();
    const float startHeight = owner.gameObject().Position().y;
    joystick->SetDirection({row.tilt, 0.0f});

    RunSeconds(0.5);

    const auto& animator = *owner.gameObject().GetComponent<Animator>();
    EXPECT_FLOAT_EQ(animator.GetFloat("speed"), row.speedParam);
    const glm::vec3 v = HorizontalVelocity(body);
    EXPECT_NEAR(glm::length(v), MovementController::MaxSpeed, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f) << "screen right is world +x";
    EXPECT_GT(owner.gameObject().Position().x, 1.5f) << "physics moved the object";
    EXPECT_FLOAT_EQ(owner.gameObject().Position().y, startHeight) << "height is the object's own";
}

// The name is built from the tilt as a whole percentage, Tilt100Percent and Tilt50Percent, because
// a decimal point is not allowed in a gtest name. Tilts that share a whole percentage would clash.
INSTANTIATE_TEST_SUITE_P(Tilts, MovementTiltTest, ::testing::Values(TiltCase{1.0f, 1.0f}, TiltCase{0.5f, 0.5f}),
                         [](const auto& testCase) { return "Tilt" + std::to_string(static_cast<int>(testCase.param.tilt * 100)) + "Percent"; });

class MovementTest : public PlayerFixture {};

TEST_F(MovementTest, FacingTurnsTowardsTheWayAndStaysWhenTheStickIsReleased) {
    OwnerController& owner = MakePlayer();
    GameObject& player = owner.gameObject();
    joystick->SetDirection({1.0f, 0.0f});  // towards +x; the character starts facing +z
    Step(3);  // two physics steps, the first still without the stick
    // A forward z above 0.5 means less than 60 degrees turned from +z so far.
    EXPECT_GT(player.Forward().z, 0.5f) << "the turn is eased, not a snap";
    RunSeconds(1.0);
    EXPECT_NEAR(player.Forward().x, 1.0f, 1e-3f);

    joystick->SetDirection({0.0f, 0.0f});
    RunSeconds(1.0);
    EXPECT_NEAR(player.Forward().x, 1.0f, 1e-3f) << "a zero way keeps the old facing";
    EXPECT_FLOAT_EQ(player.GetComponent<Animator>()->GetFloat("speed"), 0.0f);
}

TEST_F(MovementTest, FocusTargetWinsOverTheWayOfMotion) {
    OwnerController& owner = MakePlayer();
    GameObject& enemy = scene.CreateObject("Enemy");
    // The enemy lies towards -z while the stick pushes towards +x, so the facing can agree with
    // only one of them.
    enemy.SetLocalPosition({0.0f, 0.0f, -20.0f});
    owner.gameObject().GetComponent<MovementController>()->SetFocusTarget(&enemy);
    joystick->SetDirection({1.0f, 0.0f});
    RunSeconds(1.0);
    // The direction is taken after the walk, from where the player now stands. A dot product above
    // 0.999 allows an error of about 2.5 degrees.
    const glm::vec3 toEnemy = glm::normalize(enemy.Position() - owner.gameObject().Position());
    EXPECT_GT(glm::dot(owner.gameObject().Forward(), toEnemy), 0.999f);
    EXPECT_GT(owner.gameObject().Position().x, 2.0f) << "it still walks its way";
}

// The vertical velocity counts in the top-speed test but is never scaled or simulated.
TEST_F(MovementTest, VerticalVelocityIsKeptAndLimitsTheHorizontalTopSpeed) {
    OwnerController& owner = MakePlayer();
    auto& body = *owner.gameObject().GetComponent<Rigidbody>();
    body.SetVelocity({0.0f, 5.0f, 0.0f});
    joystick->SetDirection({1.0f, 0.0f});
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(body.Velocity().y, 5.0f);
    const float horizontal = glm::length(HorizontalVelocity(body));
    // With 5 upwards, a horizontal speed between 4 and 5 makes a total between about 6.4 and 7.1.
    // The horizontal part stays short of what it would reach alone, and the vertical part is not
    // scaled down with it.
    EXPECT_GT(horizontal, 4.0f);
    EXPECT_LT(horizontal, 5.0f);
}

// A bare member: a scripted way, no body.
class ScriptedWay final : public Component, public IInput {
public:
    // Hands the way on as it was set, without normalising it, and keeps it until the next write.
    glm::vec3 Direction() const override { return way; }
    void SetDirection(glm::vec3 direction) override { way = direction; }
    void ClearDirection() override { way = glm::vec3(0.0f); }
    void StartListen() override {}
    void StopListen() override {}
    glm::vec3 way{0.0f};
};

// The input is attached before the MovementController, so it is already there when the controller
// arrives. Position and rotation are relative to the parent. Each member gets speed variables of
// its own, so two members in one scene share no state through them.
GameObject& MakeMember(Scene& scene, GameObject* parent, const glm::quat& localRotation) {
    GameObject& member = scene.CreateObject("Member", parent);
    member.SetLocalPosition({1.0f, 0.0f, -2.0f});
    member.SetLocalRotation(localRotation);
    member.AddComponent<ScriptedWay>();
    auto& movement = member.AddComponent<MovementController>();
    movement.movementSpeed = std::make_shared<FloatVariable>("movementSpeed", 1.5f);
    movement.rotateSpeed = std::make_shared<FloatVariable>("rotateSpeed", 10.0f);
    return member;
}

// The axis must have unit length, as glm::angleAxis expects.
glm::quat About(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// A member that stood still for a while turns on exactly as one that never did, to the bit,
// whatever happened to it or its parent meanwhile: the steps a standing member is spared must be
// the steps that would have changed nothing.
TEST(MovementTurnTest, AMemberThatStoodTurnsOnAsAFreshOne) {
    struct Case {
        const char* name;
        // Zero in every case but the last, so the member goes on standing and only the disturbance
        // could make it turn.
        glm::vec3 wayAfter;  // the way from the disturbance on
        std::function<void(GameObject& member, GameObject& deck, GameObject& otherDeck)> disturb;
    };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const Case cases[] = {
        {"nothing", glm::vec3(0.0f), [](GameObject&, GameObject&, GameObject&) {}},
        {"turned from outside", glm::vec3(0.0f),
         [&](GameObject& member, GameObject&, GameObject&) { member.SetRotation(About(70.0f, up)); }},
        {"its parent turns", glm::vec3(0.0f),
         [&](GameObject&, GameObject& deck, GameObject&) { deck.SetLocalRotation(About(-35.0f, up)); }},
        {"moved under another parent, keeping its world turn", glm::vec3(0.0f),
         [](GameObject& member, GameObject&, GameObject& otherDeck) { member.SetParent(&otherDeck); }},
        {"moved under another parent as it was", glm::vec3(0.0f),
         [](GameObject& member, GameObject&, GameObject& otherDeck) { member.SetParent(&otherDeck, false); }},
        {"its own rotation set to its own bits", glm::vec3(0.0f),
         [](GameObject& member, GameObject&, GameObject&) { member.SetLocalRotation(member.LocalRotation()); }},
        // The world rotation reads the same bits, the local one does not.
        {"its own rotation written with the other zero", glm::vec3(0.0f),
         [](GameObject& member, GameObject&, GameObject&) {
             glm::quat q = member.LocalRotation();
             // 0.0f == -0.0f holds, so this catches either zero and flips its sign. The rotation
             // stays the same in value, but its bits differ. Turning about the vertical axis alone
             // leaves x and z at zero; a component that is not zero is left as it is.
             if (q.x == 0.0f) q.x = -q.x;
             if (q.z == 0.0f) q.z = -q.z;
             member.SetLocalRotation(q);
         }},
        {"walking off again", glm::vec3(-0.6f, 0.0f, 0.8f), [](GameObject&, GameObject&, GameObject&) {}},
    };
    // Comparing with == would take 0.0f and -0.0f as equal and miss the very difference one of the
    // cases makes.
    auto sameBits = [](const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no member or turned deck is carried over into the next.
        Scene scene;
        GameObject& deck = scene.CreateObject("Deck");
        deck.SetLocalPosition({0.0f, 0.5f, 3.0f});
        GameObject& otherDeck = scene.CreateObject("OtherDeck");
        // Turned and also tilted by 5 degrees, so that a change of parent is more than a turn
        // about the vertical axis.
        otherDeck.SetLocalRotation(About(-110.0f, up) * About(5.0f, glm::vec3(1.0f, 0.0f, 0.0f)));
        GameObject& stood = MakeMember(scene, &deck, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Walk a little, then stand for two seconds.
        stood.GetComponent<ScriptedWay>()->way = {1.0f, 0.0f, 0.0f};
        // A third of a second towards +x from a start facing +z; the check below asks for more
        // than 30 degrees of turn.
        for (int i = 0; i < 20; ++i) scene.Frame(1.0f / 60);
        EXPECT_GT(stood.Forward().x, 0.5f) << "it turned the way it walked";
        stood.GetComponent<ScriptedWay>()->way = glm::vec3(0.0f);
        for (int i = 0; i < 120; ++i) scene.Frame(1.0f / 60);
        // One more frame must leave every bit alone. Without this the member might still be easing
        // towards its way, and the comparison below would say nothing about one that has come to
        // rest.
        const glm::quat standing = stood.LocalRotation();
        scene.Frame(1.0f / 60);
        ASSERT_TRUE(sameBits(stood.LocalRotation(), standing)) << "it stands facing one way";

        // Comes after the rest is proved and before the fresh member is made, so that the fresh
        // one copies the parent and rotation the disturbance left behind.
        c.disturb(stood, deck, otherDeck);
        // The fresh one starts where the one that stood is now.
        GameObject& fresh = MakeMember(scene, stood.Parent(), stood.LocalRotation());
        // MakeMember has put the fresh one at its fixed place, while the other has walked and may
        // have changed parents. The rotation was handed over as the local one, because converting
        // a world rotation back could round to other bits.
        fresh.SetLocalPosition(stood.LocalPosition());
        // Both must start from the same world bits, or a later difference would prove nothing
        // about the turning.
        ASSERT_TRUE(sameBits(fresh.Rotation(), stood.Rotation()));
        stood.GetComponent<ScriptedWay>()->way = c.wayAfter;
        fresh.GetComponent<ScriptedWay>()->way = c.wayAfter;
        for (int frame = 0; frame < 60; ++frame) {
            scene.Frame(1.0f / 60);
            // Checked after each frame, so the message names the first one that differs. A failed
            // assert leaves the whole test, and the cases after it do not run.
            ASSERT_TRUE(sameBits(stood.LocalRotation(), fresh.LocalRotation())) << "frame " << frame;
            ASSERT_TRUE(sameBits(stood.Rotation(), fresh.Rotation())) << "frame " << frame;
        }
    }
}

class FollowTest : public PlayerFixture {};

// The camera's rig aims under the player at deck height, near the raft along the view, and
// carries the designer's eye offset and pace; without a raft it follows the player in z too.
TEST_F(FollowTest, CameraWithYResetAimsAtDeckHeightNearTheRaft) {
    // Height 1 and z 4 differ from the raft's 0 and 2, so the aim shows which of the two each axis
    // was taken from.
    OwnerController& owner = MakePlayer({3.0f, 1.0f, 4.0f});
    GameObject& raft = scene.CreateObject("Raft");
    raft.SetLocalPosition({0.0f, 0.0f, 2.0f});
    GameObject& camera = scene.CreateObject("CameraFollow");
    auto& rig = camera.AddComponent<CameraRig>();
    auto& follow = camera.AddComponent<CustomCameraFollow>();
    follow.Speed = 6.0f;
    follow.offset = {0.0f, 2.0f, -1.0f};
    follow.isSetYReset = true;
    follow.depthFollowShare = 0.5f;
    follow.anchor = &raft;
    follow.SetTarget(owner.crewController.Get());

    Step();
    EXPECT_NEAR(rig.view.target.x, 3.0f, 1e-4f);
    EXPECT_NEAR(rig.view.target.y, 0.0f, 1e-4f) << "the aim's height is the deck's, not the player's";
    // The raft's z plus the share of the gap: 2 + 0.5 * (4 - 2) = 3. In x the aim stays on the
    // player at 3, although the raft is at 0.
    EXPECT_NEAR(rig.view.target.z, 3.0f, 1e-4f) << "half way from the raft to the player along the view";
    EXPECT_EQ(rig.view.eyeOffset, glm::vec3(0.0f, 2.0f, -1.0f));
    EXPECT_EQ(rig.view.followSharpness, 6.0f);

    // Two switches change at once: the first gives the aim the player's height of 1, the second
    // its full z of 4. The share is still 0.5 but has no effect without an anchor.
    follow.isSetYReset = false;
    follow.anchor = nullptr;
    Step();
    EXPECT_NEAR(rig.view.target.y, 1.0f, 1e-4f);
    EXPECT_NEAR(rig.view.target.z, 4.0f, 1e-4f);
}

TEST_F(FollowTest, ConstraintSnapsOnStartThenLagsBehindItsTarget) {
    GameObject& fighter = scene.CreateObject("Fighter");
    fighter.SetLocalPosition({1.0f, 0.0f, 1.0f});
    GameObject& bar = scene.CreateObject("HealthBar");
    auto& constraint = bar.AddComponent<PositionConstraintWithLerp>();
    // Target and offset are set before the first frame, because that is when the constraint snaps
    // into place.
    constraint.target = &fighter;
    constraint.offset = {0.0f, 2.0f, 0.0f};
    constraint.smoothFactor = 30.0f;  // 1/s: half the gap per frame
    Step();
    // The bar starts at the origin, so easing would have left it half way; the full (1, 2, 1)
    // after one frame shows the snap.
    EXPECT_NEAR(glm::length(bar.Position() - glm::vec3(1.0f, 2.0f, 1.0f)), 0.0f, 1e-5f);

    fighter.SetLocalPosition({3.0f, 0.0f, 1.0f});
    Step();
    // 30 * 1/60 closes half the gap in each frame: from x 1 towards 3 gives 2, and from 2 towards
    // 3 gives 2.5.
    EXPECT_NEAR(bar.Position().x, 2.0f, 1e-4f);
    Step();
    EXPECT_NEAR(bar.Position().x, 2.5f, 1e-4f);
}

}  // namespace
}  // namespace dw
