#include "platform/physics/ShapeOverlap.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

struct Placed {
    b2CircleShape circle;
    b2PolygonShape box;
    bool isBox = false;
    b2Transform at;

    const b2Shape& Shape() const { return isBox ? static_cast<const b2Shape&>(box) : circle; }
};

Placed Circle(float radius, b2Vec2 position, b2Vec2 offset = b2Vec2(0.0f, 0.0f)) {
    Placed placed;
    placed.circle.m_radius = radius;
    placed.circle.m_p = offset;
    placed.at.Set(position, 0.0f);
    return placed;
}

// A box the way the physics builds one: its half sides, turn and offset on the body.
Placed Box(b2Vec2 half, b2Vec2 position, float bodyAngle = 0.0f, b2Vec2 offset = b2Vec2(0.0f, 0.0f), float angle = 0.0f) {
    Placed placed;
    placed.isBox = true;
    placed.box.SetAsBox(half.x, half.y, offset, angle);
    placed.at.Set(position, bodyAngle);
    return placed;
}

bool Quick(const Placed& a, const Placed& b) { return b2TestOverlap(&a.Shape(), 0, &b.Shape(), 0, a.at, b.at); }
bool Library(const Placed& a, const Placed& b) { return LibraryShapeOverlap(a.Shape(), 0, b.Shape(), 0, a.at, b.at); }

TEST(ShapeOverlapTest, TheLibrarysOwnCallsReachTheQuickTest) {
    // Box2D's step calls b2TestOverlap through the dynamic linker; it must find this one.
    void* resolved = dlsym(RTLD_DEFAULT, "_Z13b2TestOverlapPK7b2ShapeiS1_iRK11b2TransformS4_");
    bool (*quick)(const b2Shape*, int32, const b2Shape*, int32, const b2Transform&, const b2Transform&) = &b2TestOverlap;
    EXPECT_EQ(resolved, reinterpret_cast<void*>(quick));
}

TEST(ShapeOverlapTest, AnswersWhatTheLibraryAnswers) {
    const float polygonRadius = b2_polygonRadius;  // a box is rounded by this much
    struct Row {
        std::string what;
        Placed a, b;
        bool touching;
    };
    const std::vector<Row> rows = {
        {"circles apart", Circle(0.5f, {0, 0}), Circle(0.5f, {1.2f, 0}), false},
        {"circles overlapping", Circle(0.5f, {0, 0}), Circle(0.5f, {0.9f, 0.1f}), true},
        {"circles on one spot", Circle(0.3f, {2, 2}), Circle(0.3f, {2, 2}), true},
        {"circles at a body's slop", Circle(0.4f, {3, 1}), Circle(0.4f, {3.795f, 1}), true},
        {"circles a hair inside", Circle(0.5f, {0, 0}), Circle(0.5f, {0.9999f, 0}), true},
        {"circles a hair apart", Circle(0.5f, {0, 0}), Circle(0.5f, {1.0001f, 0}), false},
        {"circle offset on its body", Circle(0.5f, {0, 0}, {1, 0}), Circle(0.5f, {2.2f, 0}), false},
        {"circles far out at sea", Circle(0.5f, {400, -300}), Circle(0.5f, {400.99f, -300}), true},
        {"circle deep in a box", Box({5, 3}, {0, 0}), Circle(0.4f, {1, 1}), true},
        {"circle over a box's edge", Box({1, 1}, {0, 0}), Circle(0.5f, {1.4f, 0}), true},
        {"circle clear of a box's edge", Box({1, 1}, {0, 0}), Circle(0.5f, {1.6f, 0}), false},
        {"circle in a box's rounding", Box({1, 1}, {0, 0}), Circle(0.5f, {1.5f + polygonRadius / 2, 0}), true},
        {"circle off a box's corner", Box({1, 1}, {0, 0}), Circle(0.5f, {1.4f, 1.4f}), false},
        {"circle on a box's corner", Box({1, 1}, {0, 0}), Circle(0.5f, {1.3f, 1.3f}), true},
        {"circle and a turned box", Box({2, 0.2f}, {0, 0}, 0.7853982f), Circle(0.3f, {1, 1.4f}), true},
        {"circle and a box turned on its body", Box({2, 0.2f}, {5, 5}, 0.0f, {1, 0}, 1.5707964f), Circle(0.3f, {6, 6.9f}),
         true},
        {"circle first, box second", Circle(0.5f, {1.6f, 0}), Box({1, 1}, {0, 0}), false},
        {"circle first, box over it", Circle(0.5f, {0.2f, 0}), Box({1, 1}, {0, 0}), true},
        {"boxes go to the library", Box({1, 1}, {0, 0}), Box({1, 1}, {1.5f, 0}), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Library(row.a, row.b), row.touching) << row.what << " (the library itself)";
        EXPECT_EQ(Quick(row.a, row.b), row.touching) << row.what;
    }

    // Places that are not numbers or are infinitely far: whatever the library makes of them.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const struct {
        std::string what;
        Placed a, b;
    } unreal[] = {
        {"circle at no number", Circle(0.5f, {nan, 0}), Circle(0.5f, {0, 0})},
        {"circle infinitely far", Circle(0.5f, {inf, 0}), Circle(0.5f, {0, 0})},
        {"box at no number", Box({1, 1}, {nan, nan}), Circle(0.5f, {0, 0})},
        {"box turned by no number", Box({1, 1}, {0, 0}, nan), Circle(0.5f, {0.2f, 0})},
        {"circle at no number by a box", Circle(0.5f, {0, nan}), Box({1, 1}, {0, 0})},
        {"box of no size", Box({nan, 1}, {0, 0}), Circle(0.5f, {0.2f, 0})},
        {"circle infinitely far from a box", Circle(0.5f, {0, -inf}), Box({1, 1}, {0, 0})},
        {"box infinitely far", Box({1, 1}, {inf, 0}), Circle(0.5f, {0, 0})},
    };
    for (const auto& row : unreal) EXPECT_EQ(Quick(row.a, row.b), Library(row.a, row.b)) << row.what;
}

TEST(ShapeOverlapTest, AgreesWithTheLibraryAroundTouching) {
    // Pairs placed within a few centimetres of touching, near and far from the origin, in both
    // orders: the quick test must never answer what the library would not.
    const float polygonRadius = b2_polygonRadius;
    std::mt19937 random(25);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto between = [&](float low, float high) { return low + (high - low) * unit(random); };
    int checked = 0;
    int differing = 0;
    std::string first;
    for (int i = 0; i < 20000; ++i) {
        const float reach = i % 4 == 0 ? 300.0f : 20.0f;
        const b2Vec2 origin(between(-reach, reach), between(-reach, reach));
        const float turn = between(-3.1415927f, 3.1415927f);
        const b2Vec2 toward(std::cos(turn), std::sin(turn));
        const float radius = between(0.01f, 1.0f);
        const float gap = between(-0.03f, 0.03f);
        // The circle's centre, at `gap` from touching the other shape.
        Placed other;
        b2Vec2 center;
        if (i % 2 == 0) {
            other = Circle(between(0.01f, 1.0f), origin);
            center = origin + (other.circle.m_radius + radius + gap) * toward;
        } else {
            const b2Vec2 half(between(0.01f, 4.0f), between(0.01f, 4.0f));
            const b2Vec2 offset(between(-1, 1), between(-1, 1));
            const float angle = between(-3.1415927f, 3.1415927f);
            other = Box(half, origin, between(-3.1415927f, 3.1415927f), offset, angle);
            // A point of the box's outline in its own frame, and the way out of it there: along
            // an edge, or off a corner at any angle.
            b2Vec2 edge;
            b2Vec2 out;
            const int side = static_cast<int>(between(0.0f, 4.0f)) % 4;
            const float sx = side % 2 == 0 ? 1.0f : -1.0f;
            if (i % 6 == 1) {
                edge.Set(sx * half.x, (side < 2 ? 1.0f : -1.0f) * half.y);
                const float spread = between(0.0f, 1.5707964f);
                out.Set(sx * std::cos(spread), (side < 2 ? 1.0f : -1.0f) * std::sin(spread));
            } else if (side < 2) {
                edge.Set(sx * half.x, between(-half.y, half.y));
                out.Set(sx, 0.0f);
            } else {
                edge.Set(between(-half.x, half.x), sx * half.y);
                out.Set(0.0f, sx);
            }
            const b2Vec2 local = edge + (polygonRadius + radius + gap) * out;
            const b2Rot turnOnBody(angle);
            center = b2Mul(other.at, b2Mul(turnOnBody, local) + offset);
        }
        const Placed circle = Circle(radius, center);
        for (const bool circleFirst : {false, true}) {
            const Placed& a = circleFirst ? circle : other;
            const Placed& b = circleFirst ? other : circle;
            ++checked;
            if (Quick(a, b) != Library(a, b)) {
                if (differing++ == 0) first = "pair " + std::to_string(i) + " at gap " + std::to_string(gap);
            }
        }
    }
    EXPECT_EQ(checked, 40000);
    EXPECT_EQ(differing, 0) << "first: " << first;
}

}  // namespace
}  // namespace dw
