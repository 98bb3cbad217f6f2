#include "game/player/CustomCameraFollow.h"
#include "game/player/MovementController.h"
#include "game/player/PositionConstraintWithLerp.h"
#include "platform/render/Animator.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/CaseName.h"

#include "platform/render/CameraRig.h"

#include <gtest/gtest.h>

#include <ostream>

#include <glm/geometric.hpp>

namespace dw {
namespace {

using test::PlayerFixture;

struct TiltCase {
    float tilt;         // joystick x, 0..1
    float speedParam;   // the animator's "speed"
    friend void PrintTo(const TiltCase& c, std::ostream* out) { *out << "tilt " << c.tilt << ", speed " << c.speedParam; }
};

class MovementTiltTest : public PlayerFixture, public ::testing::WithParamInterface<TiltCase> {};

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

INSTANTIATE_TEST_SUITE_P(Tilts, MovementTiltTest, ::testing::Values(TiltCase{1.0f, 1.0f}, TiltCase{0.5f, 0.5f}),
                         [](const auto& testCase) { return "Tilt" + std::to_string(static_cast<int>(testCase.param.tilt * 100)) + "Percent"; });

class MovementTest : public PlayerFixture {};

TEST_F(MovementTest, FacingTurnsTowardsTheWayAndStaysWhenTheStickIsReleased) {
    OwnerController& owner = MakePlayer();
    GameObject& player = owner.gameObject();
    joystick->SetDirection({1.0f, 0.0f});  // towards +x; the character starts facing +z
    Step(3);  // two physics steps, the first still without the stick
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
    enemy.SetLocalPosition({0.0f, 0.0f, -20.0f});
    owner.gameObject().GetComponent<MovementController>()->SetFocusTarget(&enemy);
    joystick->SetDirection({1.0f, 0.0f});
    RunSeconds(1.0);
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
    EXPECT_GT(horizontal, 4.0f);
    EXPECT_LT(horizontal, 5.0f);
}

class FollowTest : public PlayerFixture {};

// The camera's rig aims under the player at deck height, near the raft along the view, and
// carries the designer's eye offset and pace; without a raft it follows the player in z too.
TEST_F(FollowTest, CameraWithYResetAimsAtDeckHeightNearTheRaft) {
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
    EXPECT_NEAR(rig.view.target.z, 3.0f, 1e-4f) << "half way from the raft to the player along the view";
    EXPECT_EQ(rig.view.eyeOffset, glm::vec3(0.0f, 2.0f, -1.0f));
    EXPECT_EQ(rig.view.followSharpness, 6.0f);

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
    constraint.target = &fighter;
    constraint.offset = {0.0f, 2.0f, 0.0f};
    constraint.smoothFactor = 30.0f;  // 1/s: half the gap per frame
    Step();
    EXPECT_NEAR(glm::length(bar.Position() - glm::vec3(1.0f, 2.0f, 1.0f)), 0.0f, 1e-5f);

    fighter.SetLocalPosition({3.0f, 0.0f, 1.0f});
    Step();
    EXPECT_NEAR(bar.Position().x, 2.0f, 1e-4f);
    Step();
    EXPECT_NEAR(bar.Position().x, 2.5f, 1e-4f);
}

}  // namespace
}  // namespace dw
