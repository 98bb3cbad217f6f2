#include "game/stations/ShedWalls.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace dw {
namespace {

constexpr float FrameTime = 1.0f / 60;  // s

// A deck with sheds set every way a shed can stand: square, turned, turned a little, scaled,
// off its object's origin, tilted, and on a turned and moved raft.
class ShedWallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& raft = scene.CreateObject("Raft");
        raft.SetLocalPosition({3.0f, 0.4f, -2.0f});
        raft.SetLocalRotation(glm::angleAxis(glm::radians(17.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        GameObject& deck = scene.CreateObject("Deck", &raft);
        auto& deckBox = deck.AddComponent<Collider>();
        deckBox.shape = Collider::Shape::Box;
        deckBox.size = {30.0f, 24.0f};
        deckBox.isTrigger = true;
        const glm::vec3 up{0.0f, 1.0f, 0.0f};
        Shed(raft, {-8.0f, 0.0f, -6.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        Shed(raft, {-8.0f, 0.0f, 0.0f}, glm::angleAxis(glm::radians(90.0f), up));
        Shed(raft, {-8.0f, 0.0f, 6.0f}, glm::angleAxis(glm::radians(180.0f), up));
        Shed(raft, {8.0f, 0.0f, -6.0f}, glm::angleAxis(glm::radians(33.0f), up));
        Shed(raft, {8.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {1.5f, 1.0f, 0.7f});
        Shed(raft, {8.0f, 0.0f, 6.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f), {0.6f, 0.0f, -0.3f});
        Shed(raft, {0.0f, 0.0f, 9.0f}, glm::angleAxis(glm::radians(8.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        // Right at the edge of the deck, so some corners are no way round.
        Shed(raft, {13.5f, 0.0f, -10.0f}, glm::angleAxis(glm::radians(-90.0f), up));
        scene.Frame(FrameTime);  // the sheds find their deck
    }

    void Shed(GameObject& raft, glm::vec3 at, glm::quat turn, glm::vec3 scale = glm::vec3(1.0f),
              glm::vec3 centre = glm::vec3(0.0f)) {
        GameObject& shed = scene.CreateObject("Shed", &raft);
        shed.SetLocalPosition(at);
        shed.SetLocalRotation(turn);
        shed.SetLocalScale(scale);
        auto& walls = shed.AddComponent<Collider>();
        walls.shape = Collider::Shape::Box;
        walls.size = {2.0f, 2.2f};
        walls.center = centre;
        GameObject& door = scene.CreateObject("Door", &shed);
        door.SetLocalPosition({1.6f, 0.0f, 0.0f});
        auto& shedWalls = shed.AddComponent<ShedWalls>();
        shedWalls.walls = &walls;
        shedWalls.door = &door;
        sheds.push_back(&shed);
    }

    TemplateRegistry templates;
    Scene scene{&templates};
    std::vector<GameObject*> sheds;
};

bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Skipping the sheds far off the way never changes the way found: for ways that cross a shed,
// graze its walls, pass just clear of them, run along them or are far off, from every shed,
// with odd bodies and with points no way can have, the result has the bits of testing every
// shed in full.
TEST_F(ShedWallsTest, SkippingShedsFarOffTheWayFindsTheSameWay) {
    std::mt19937 random(20270102);
    std::uniform_real_distribution<float> anywhere(-16.0f, 16.0f);
    std::uniform_real_distribution<float> near(-2.0f, 2.0f);
    std::uniform_real_distribution<float> tiny(-1e-3f, 1e-3f);
    std::uniform_real_distribution<float> height(-1.0f, 3.0f);
    const float radii[] = {0.0f, 0.3f, 0.45f, 1.2f};
    struct Sweep {
        const char* name;
        int count;
        // Picks a way, given the shed to aim at (its world centre and turn).
        std::function<void(glm::vec3 centre, glm::quat turn, glm::vec3& here, glm::vec3& goal)> pick;
    };
    const Sweep sweeps[] = {
        {"anywhere on the deck", 4000,
         [&](glm::vec3, glm::quat, glm::vec3& here, glm::vec3& goal) {
             here = {anywhere(random), height(random), anywhere(random)};
             goal = {anywhere(random), height(random), anywhere(random)};
         }},
        {"round a shed", 4000,
         [&](glm::vec3 centre, glm::quat, glm::vec3& here, glm::vec3& goal) {
             here = centre + glm::vec3(near(random), height(random), near(random)) * 1.5f;
             goal = centre + glm::vec3(near(random), height(random), near(random)) * 1.5f;
         }},
        {"along a wall, just in or just out", 4000,
         [&](glm::vec3 centre, glm::quat turn, glm::vec3& here, glm::vec3& goal) {
             const float side = random() % 2 ? 1.0f : -1.0f;
             const float off = 1.0f + radii[random() % 4] * 0.9f + tiny(random);
             here = centre + turn * glm::vec3(side * off, 0.0f, -3.0f + near(random));
             goal = centre + turn * glm::vec3(side * off + tiny(random), 0.0f, 3.0f + near(random));
         }},
        {"from a corner", 2000,
         [&](glm::vec3 centre, glm::quat turn, glm::vec3& here, glm::vec3& goal) {
             here = centre + turn * glm::vec3(1.0f + tiny(random), 0.0f, 1.1f + tiny(random)) * 1.3f;
             goal = glm::vec3(anywhere(random), 0.0f, anywhere(random));
         }},
    };
    int differ = 0, crossed = 0, total = 0;
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.name);
        for (int i = 0; i < sweep.count; ++i) {
            const GameObject& shed = *sheds[static_cast<size_t>(i) % sheds.size()];
            glm::vec3 here, goal;
            sweep.pick(shed.Position(), shed.Rotation(), here, goal);
            const float radius = radii[static_cast<size_t>(i / 7) % 4];
            const glm::vec3 quick = ShedWalls::WayRound(scene, here, goal, radius);
            const glm::vec3 full = ShedWalls::WayRoundTestingEveryShed(scene, here, goal, radius);
            ++total;
            if (!SameBits(quick, goal)) ++crossed;
            if (!SameBits(quick, full)) {
                if (++differ <= 5) {
                    ADD_FAILURE() << "from (" << here.x << "," << here.y << "," << here.z << ") to (" << goal.x << ","
                                  << goal.y << "," << goal.z << "), radius " << radius;
                }
            }
        }
    }
    EXPECT_EQ(differ, 0) << "of " << total;
    // The sweep must mostly meet sheds, or it shows nothing.
    EXPECT_GT(crossed, total / 5);

    // Points no way can have take the full test and agree with it as well.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec3 odd[] = {{inf, 0.0f, 0.0f}, {0.0f, nan, 0.0f}, {-inf, 0.0f, inf}, {0.0f, 0.0f, nan},
                             {1e30f, 0.0f, -1e30f}, {-0.0f, -0.0f, -0.0f}};
    for (const glm::vec3& point : odd) {
        for (const GameObject* shed : sheds) {
            const glm::vec3 centre = shed->Position();
            for (const auto& [here, goal] : {std::pair{point, centre}, std::pair{centre, point}}) {
                EXPECT_TRUE(SameBits(ShedWalls::WayRound(scene, here, goal, 0.3f),
                                     ShedWalls::WayRoundTestingEveryShed(scene, here, goal, 0.3f)));
            }
        }
    }
}

}  // namespace
}  // namespace dw
