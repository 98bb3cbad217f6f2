#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/ParticlePuffs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dw {
namespace {

// A smoke effect on a scene stepped at 50 Hz, its puffs spawned the way the window does each
// drawn frame.
class ParticlePuffsTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.02f;  // s

    ParticlePuffsTest() {
        smoke = &emitter.AddComponent<ParticleEffect>();
        smoke->rate = 10.0f;
        smoke->duration = 0.0f;
        smoke->lifetime = 1.0f;
        smoke->emitRadius = 0.0f;
        smoke->spread = 0.0f;
        smoke->velocity = {0.0f, 1.0f, 0.0f};
    }
    // Frames with a drawing after each; the effect counts as in view while `seen`.
    void Draw(double seconds, bool seen = true) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / FrameTime)); ++i) {
            scene.Frame(FrameTime);
            if (seen) puffs.Seen(*smoke, emitter.Id(), emitter.Position());
            puffs.Advance(scene.GetTime().time);
        }
    }

    Scene scene;
    GameObject& emitter = scene.CreateObject("Smoke");
    ParticleEffect* smoke = nullptr;
    ParticlePuffs puffs;
};

TEST_F(ParticlePuffsTest, AStreamHoldsRateTimesLifetimePuffsAndLeavesThemWhereTheyRose) {
    Draw(0.1);
    EXPECT_TRUE(puffs.Puffs().empty()) << "nothing before Play";
    smoke->Play();
    Draw(3.0);
    EXPECT_NEAR(static_cast<double>(puffs.Puffs().size()), 10.0, 1.0) << "10 a second, each living 1 s";

    // The emitter sinks 5 m at once: puffs already out stay up, new ones start down there.
    emitter.SetLocalPosition({emitter.LocalPosition().x, -5.0f, emitter.LocalPosition().z});
    Draw(0.5);
    int high = 0, low = 0;
    for (const auto& puff : puffs.Puffs()) (puff.position.y > -0.5f ? high : low)++;
    EXPECT_GT(high, 2);
    EXPECT_GT(low, 2);
}

TEST_F(ParticlePuffsTest, AGoneEffectsPuffsLiveOutTheirLifeAndABurstComesWithEachPlay) {
    smoke->rate = 0.0f;
    smoke->burst = 6;
    smoke->Play();
    Draw(0.1);
    EXPECT_EQ(puffs.Puffs().size(), 6u);
    smoke->Play();
    Draw(0.02);
    EXPECT_EQ(puffs.Puffs().size(), 12u) << "a second Play is a second burst";

    Draw(0.5, false);  // the effect's object is gone
    EXPECT_EQ(puffs.Puffs().size(), 12u) << "still rising";
    Draw(0.6, false);
    EXPECT_TRUE(puffs.Puffs().empty()) << "gone after their 1 s";
}

TEST_F(ParticlePuffsTest, DrawingPuffsNeverMovesTheGamesDice) {
    Random::Seed(7);
    const float expected = Random::Value();
    Random::Seed(7);
    smoke->spread = 1.0f;
    smoke->emitRadius = 1.0f;
    smoke->Play();
    Draw(1.0);
    EXPECT_EQ(Random::Value(), expected) << "the same seed gives the same game with or without a window";
}

}  // namespace
}  // namespace dw
