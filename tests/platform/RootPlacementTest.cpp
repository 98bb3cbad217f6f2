#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

// Followers at the top of the scene (a fighter's health bar) read their own place from the local
// placement plus zeros instead of building the world one each frame. That holds only while a
// root's world position is exactly that, bit for bit, whatever its turn and scale.
TEST(RootPlacementTest, ARootsWorldPositionIsItsLocalOnePlusZeroToTheBit) {
    struct Row {
        std::string what;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    const float negativeZero = -0.0f;
    std::vector<Row> rows = {
        {"at the origin", {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
        {"on negative zeros", {negativeZero, negativeZero, negativeZero}, {1, 0, 0, 0}, {1, 1, 1}},
        {"turned on negative zeros", {negativeZero, 2, negativeZero}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)), {1, 1, 1}},
        {"far out at sea", {-1234.567f, 0.125f, 98765.4f}, glm::angleAxis(2.5f, glm::vec3(0, 1, 0)), {1, 1, 1}},
        {"scaled and tipped", {3.3f, -0.7f, 12.1f}, glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 3))), {2, 0.5f, 3}},
        {"tiny", {1e-30f, -1e-38f, 3e-39f}, {1, 0, 0, 0}, {1, 1, 1}},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-500.0f, 500.0f);
    std::uniform_real_distribution<float> angle(-3.1415927f, 3.1415927f);
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 axis = glm::normalize(glm::vec3(spread(random), spread(random), spread(random)));
        rows.push_back({"placement " + std::to_string(i),
                        {spread(random), i % 3 == 0 ? 0.0f : spread(random), spread(random)},
                        glm::angleAxis(angle(random), axis),
                        {1.0f + std::abs(spread(random)) / 100, 1.0f, 0.5f}});
    }
    Scene scene;
    for (const Row& row : rows) {
        GameObject& object = scene.CreateObject("Follower");
        object.SetLocalPosition(row.position);
        object.SetLocalRotation(row.rotation);
        object.SetLocalScale(row.scale);
        const glm::vec3 world = object.Position();
        const glm::vec3 local = object.LocalPosition() + glm::vec3(0.0f);
        EXPECT_EQ(std::memcmp(&world, &local, sizeof world), 0)
            << row.what << ": world (" << world.x << ", " << world.y << ", " << world.z << ") vs local ("
            << local.x << ", " << local.y << ", " << local.z << ")";
        EXPECT_FALSE(std::signbit(world.x) && world.x == 0.0f) << row.what << ": a root's zero reads as +0";
    }
}

}  // namespace
}  // namespace dw
