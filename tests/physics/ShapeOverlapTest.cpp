/*
 * Holds replacements for two Box2D functions, the overlap test and the time of impact, to the
 * answers of the library's own versions. Each half first checks that the dynamic linker resolves
 * the Box2D symbol to the replacement, then goes through a table of hand-placed cases, then
 * through thousands of random ones close to touching. The overlap half pairs a shape with a
 * transform and asks both functions about the same two. The impact half builds a sweep input whose
 * proxies point into shapes that must stay alive beside it, and asks whether the quick path claims
 * the pair and whether the library agrees.
 */
#include "platform/physics/ShapeOverlap.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

// Carries both shapes by value and uses the one `isBox` selects, so it can be copied freely into
// tables and swapped between the two argument positions.
struct Placed {
    b2CircleShape circle;
    b2PolygonShape box;
    bool isBox = false;
    b2Transform at;

    // The cast gives both branches the common base type, so the result is a reference to the
    // member itself. It is valid only as long as this object lives.
    const b2Shape& Shape() const { return isBox ? static_cast<const b2Shape&>(box) : circle; }
};

// The body is never turned, so the offset simply adds to the position: offset {1, 0} on a body at
// the origin puts the centre at x = 1. Against a second circle at 2.2 that is 1.2 between centres,
// more than the radii's sum of 1.0.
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

// Circles and polygons have a single child, hence index 0 on both sides.
bool Quick(const Placed& a, const Placed& b) { return b2TestOverlap(&a.Shape(), 0, &b.Shape(), 0, a.at, b.at); }
bool Library(const Placed& a, const Placed& b) { return LibraryShapeOverlap(a.Shape(), 0, b.Shape(), 0, a.at, b.at); }

TEST(ShapeOverlapTest, TheLibrarysOwnCallsReachTheQuickTest) {
    // Box2D's step calls b2TestOverlap through the dynamic linker; it must find this one.
    void* resolved = dlsym(RTLD_DEFAULT, "_Z13b2TestOverlapPK7b2ShapeiS1_iRK11b2TransformS4_");
    // Spelling out the signature picks exactly the function that the mangled name above encodes,
    // so the two must change together. If the name cannot be found, dlsym gives null and the
    // comparison fails.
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
    // The expected answers follow from distances. A circle of 0.5 at (1.4, 1.4) is about 0.57 from
    // the box's corner at (1, 1) and misses it, while at (1.3, 1.3) it is about 0.42 away and
    // touches. Against an edge the limit is 1 + 0.5 plus the box's rounding, so half the rounding
    // beyond 1.5 still touches.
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
    // The library is held to the table first, so a wrong expectation shows up as such and is not
    // mistaken for a fault of the quick test.
    for (const Row& row : rows) {
        EXPECT_EQ(Library(row.a, row.b), row.touching) << row.what << " (the library itself)";
        EXPECT_EQ(Quick(row.a, row.b), row.touching) << row.what;
    }

    // Places that are not numbers or are infinitely far: whatever the library makes of them.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // No expected answer is listed here, because comparisons with NaN make the outcome depend on
    // how the library phrases them. Only agreement between the two is required.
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
    // A fixed seed repeats the same pairs from run to run, so the pair number in a failure message
    // can be found again.
    std::mt19937 random(25);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Every call advances the shared generator, so adding or removing one shifts all the values
    // drawn after it.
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
        // Negative gaps overlap and positive ones leave space. Circles of 0.5 and 0.3 with a gap
        // of -0.02 have their centres 0.78 apart, 0.02 less than touching.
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
            // Rounding in float can yield the upper bound 4.0 itself; the remainder folds that
            // back to side 0.
            const int side = static_cast<int>(between(0.0f, 4.0f)) % 4;
            // For a corner, parity gives the sign of x and `side < 2` the sign of y, so the values
            // 0 to 3 reach all four corners. For an edge, sides 0 and 1 are the +x and -x faces,
            // and 2 and 3 the +y and -y faces, where `sx` serves as the sign of y.
            const float sx = side % 2 == 0 ? 1.0f : -1.0f;
            // Boxes come on odd `i`, whose remainder by 6 is 1, 3 or 5, so a third of them are
            // approached at a corner.
            if (i % 6 == 1) {
                edge.Set(sx * half.x, (side < 2 ? 1.0f : -1.0f) * half.y);
                // A quarter turn keeps the direction within the corner's own quadrant, where the
                // corner is the nearest point of the box. Beyond it an edge would be nearer and
                // the gap would no longer be the one drawn.
                const float spread = between(0.0f, 1.5707964f);
                out.Set(sx * std::cos(spread), (side < 2 ? 1.0f : -1.0f) * std::sin(spread));
            } else if (side < 2) {
                edge.Set(sx * half.x, between(-half.y, half.y));
                out.Set(sx, 0.0f);
            } else {
                edge.Set(between(-half.x, half.x), sx * half.y);
                out.Set(0.0f, sx);
            }
            // The box's rounding counts towards touching just as the circle's radius does; without
            // it every gap would be off by that amount.
            const b2Vec2 local = edge + (polygonRadius + radius + gap) * out;
            const b2Rot turnOnBody(angle);
            // Undoes the layers in the order the box was built: turn by its own angle, add its
            // offset on the body, then apply the body's transform. Adding the offset before the
            // turn would swing it around too.
            center = b2Mul(other.at, b2Mul(turnOnBody, local) + offset);
        }
        const Placed circle = Circle(radius, center);
        // Both argument orders are tried, since a circle and a box can reach the test either way
        // round.
        for (const bool circleFirst : {false, true}) {
            const Placed& a = circleFirst ? circle : other;
            const Placed& b = circleFirst ? other : circle;
            ++checked;
            if (Quick(a, b) != Library(a, b)) {
                // Only the first disagreement is described; the rest are merely counted, which
                // keeps a broad failure readable.
                if (differing++ == 0) first = "pair " + std::to_string(i) + " at gap " + std::to_string(gap);
            }
        }
    }
    // 20000 pairs in two orders. This fails if a change to the loop starts skipping pairs.
    EXPECT_EQ(checked, 40000);
    EXPECT_EQ(differing, 0) << "first: " << first;
}


// A sweep through one step as Box2D's step gives it: from `from` to `to`, turned `angle` throughout.
b2Sweep Sweep(b2Vec2 from, b2Vec2 to, float angle = 0.0f, float endAngle = NAN) {
    b2Sweep sweep;
    // With the centre of mass on the body's origin, `c0` and `c` are plainly the body's positions
    // at the start and end of the step.
    sweep.localCenter.SetZero();
    sweep.c0 = from;
    sweep.c = to;
    sweep.a0 = angle;
    // NaN stands for "no end angle given", so the body keeps its starting angle unless a caller
    // passes a second one.
    sweep.a = std::isnan(endAngle) ? angle : endAngle;
    sweep.alpha0 = 0.0f;
    return sweep;
}

// The proxies inside `input` hold pointers to the shapes' vertices, so the shapes live beside it.
// A copied or moved Search would still point into the old one, which is why it is handed around by
// unique_ptr.
struct Search {
    b2CircleShape circle;
    b2PolygonShape box;
    b2CircleShape otherCircle;
    bool otherIsBox = true;
    bool moverIsBox = false;
    b2TOIInput input;
};

// A circle (or a box, when `moverHalf` is set) sweeping against a still box or circle.
std::unique_ptr<Search> Sweeping(float radius, b2Sweep mover, b2Vec2 otherHalf, b2Sweep other, float otherRadius = 0.0f,
                                 b2Vec2 moverHalf = b2Vec2(0.0f, 0.0f)) {
    auto search = std::make_unique<Search>();
    search->circle.m_radius = radius;
    // A positive half width turns the mover into a box, and `radius` then has no effect.
    search->moverIsBox = moverHalf.x > 0.0f;
    if (search->moverIsBox) search->box.SetAsBox(moverHalf.x, moverHalf.y);
    // A Search has room for one box. When the mover takes it, the other box is allocated
    // separately and held by the static list until the program ends, so it outlives any Search
    // that points to it.
    b2PolygonShape* otherBox = search->moverIsBox ? new b2PolygonShape : &search->box;
    static std::vector<std::unique_ptr<b2PolygonShape>> kept;  // the proxies point into the shapes
    if (search->moverIsBox) kept.emplace_back(otherBox);
    // A positive `otherRadius` makes the other shape a circle, and `otherHalf` is then ignored.
    search->otherIsBox = otherRadius <= 0.0f;
    if (search->otherIsBox) {
        otherBox->SetAsBox(otherHalf.x, otherHalf.y);
    } else {
        search->otherCircle.m_radius = otherRadius;
    }
    const b2Shape* moverShape = search->moverIsBox ? static_cast<const b2Shape*>(&search->box) : &search->circle;
    const b2Shape* otherShape = search->otherIsBox ? static_cast<const b2Shape*>(otherBox) : &search->otherCircle;
    // Set copies the radius and vertex count out of the shape, so it has to come after the shapes
    // have their sizes.
    search->input.proxyA.Set(moverShape, 0);
    search->input.proxyB.Set(otherShape, 0);
    search->input.sweepA = mover;
    search->input.sweepB = other;
    // The whole step: a pair that never meets is reported as separated at t = 1.
    search->input.tMax = 1.0f;
    return search;
}

b2TOIOutput LibrarysAnswer(const b2TOIInput& input) {
    b2TOIOutput output;
    LibraryTimeOfImpact(output, input);
    return output;
}

TEST(TimeOfImpactTest, TheLibrarysOwnCallsReachTheQuickAnswer) {
    void* resolved = dlsym(RTLD_DEFAULT, "_Z14b2TimeOfImpactP11b2TOIOutputPK10b2TOIInput");
    // As with the overlap test, calls made inside Box2D go to whichever definition the dynamic
    // linker finds, so that address has to be this one.
    void (*quick)(b2TOIOutput*, const b2TOIInput*) = &b2TimeOfImpact;
    EXPECT_EQ(resolved, reinterpret_cast<void*>(quick));
}

TEST(TimeOfImpactTest, AnswersFarPairsAsTheLibraryDoesAndHandsOnTheRest) {
    const float slop = b2_linearSlop;
    const float skin = b2_polygonRadius;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        std::string what;
        std::unique_ptr<Search> search;
        bool quick;  // answered without the library
    };
    std::vector<Row> rows;
    const b2Sweep wall = Sweep({0, 0}, {0, 0});
    // A wall 2 m by 2 m at the origin; a circle of 0.4 m sweeping along x against its +x face.
    auto circleAt = [&](float from, float to) { return Sweeping(0.4f, Sweep({from, 0.3f}, {to, 0.3f}), {1, 1}, wall); };
    rows.push_back({"still, a metre off", circleAt(2.4f, 2.4f), true});
    rows.push_back({"leaving the wall", circleAt(1.5f, 1.6f), true});
    // Contact with the rounded face begins at x = 1.4 + skin. Box2D's search aims for three slops
    // of overlap, so a body resting one slop deep still counts as separated, while one pressed
    // three slops deep does not.
    rows.push_back({"resting on the wall by the slop", circleAt(1.4f + skin - slop, 1.4f + skin - slop), true});
    rows.push_back({"pressed three slops into it", circleAt(1.4f + skin - 3.0f * slop, 1.4f + skin - 3.0f * slop), false});
    // Ending at 1.4 overlaps only by the skin, which is two slops and so short of the three that
    // count as meeting. Ending at 1.3 goes well past that.
    rows.push_back({"brushing it", circleAt(1.5f, 1.4f), true});
    rows.push_back({"walking into it", circleAt(1.5f, 1.3f), false});
    // Both ends are clear of the wall, 0.6 m from its faces, so this catches a check that looks
    // only at the ends and not at the path.
    rows.push_back({"through it in one step", circleAt(2.0f, -2.0f), false});
    rows.push_back({"inside it", circleAt(0.5f, 0.5f), false});
    rows.push_back({"off a corner, still", Sweeping(0.4f, Sweep({1.5f, 1.5f}, {1.5f, 1.5f}), {1, 1}, wall), true});
    rows.push_back({"off a turned wall", Sweeping(0.4f, Sweep({0, 2.5f}, {0, 2.5f}), {1, 1}, Sweep({0, 0}, {0, 0}, 0.7f)), true});
    rows.push_back({"far out at sea", Sweeping(0.4f, Sweep({302.4f, 0}, {302.3f, 0}), {1, 1}, Sweep({300, 0}, {300, 0})), true});
    // The circle's centre stays a metre off the wall; the turn alone is enough to pass the pair to
    // the library.
    rows.push_back({"turning through the step", Sweeping(0.4f, Sweep({2.4f, 0}, {2.4f, 0}, 0.0f, 0.2f), {1, 1}, wall), false});
    rows.push_back({"a circle off a circle", Sweeping(0.4f, Sweep({2, 0}, {1.9f, 0}), {0, 0}, wall, 0.5f), true});
    // The radii add up to 0.9, and the step ends with the centres 0.85 apart.
    rows.push_back({"a circle running into a circle", Sweeping(0.4f, Sweep({1.0f, 0}, {0.85f, 0}), {0, 0}, wall, 0.5f), false});
    // These boxes are 1.5 m apart, yet the pair is left to the library because the mover is not a
    // circle.
    rows.push_back({"a box against a box", Sweeping(0.0f, Sweep({3, 0}, {3, 0}), {1, 1}, wall, 0.0f, {0.5f, 0.5f}), false});
    rows.push_back({"a place that is not a number", circleAt(nan, 2.4f), false});
    rows.push_back({"an infinite step", Sweeping(0.4f, Sweep({2.4f, 0}, {INFINITY, 0}), {1, 1}, wall), false});
    for (const Row& row : rows) {
        const b2TOIInput& input = row.search->input;
        EXPECT_EQ(ApartThroughoutTheStep(input), row.quick) << row.what;
        // A pair that is not taken has no quick answer to compare.
        if (!row.quick) continue;
        const b2TOIOutput library = LibrarysAnswer(input);
        b2TOIOutput ours;
        b2TimeOfImpact(&ours, &input);
        EXPECT_EQ(library.state, b2TOIOutput::e_separated) << row.what;
        EXPECT_EQ(ours.state, library.state) << row.what;
        // Exact equality is meant, since the step uses this time directly.
        EXPECT_EQ(ours.t, library.t) << row.what;
    }
}

TEST(TimeOfImpactTest, NeverTakesAPairTheLibraryFindsMeeting) {
    // Circles sweeping near walls and other circles, resting, leaving, approaching and passing
    // through, near and far from the origin: whatever the quick answer takes, the library says
    // the same of.
    std::mt19937 random(26);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto between = [&](float low, float high) { return low + (high - low) * unit(random); };
    int taken = 0;
    int differing = 0;
    std::string first;
    for (int i = 0; i < 20000; ++i) {
        const float reach = i % 4 == 0 ? 300.0f : 20.0f;
        const b2Vec2 origin(between(-reach, reach), between(-reach, reach));
        const float radius = between(0.1f, 0.8f);
        const float turn = between(-3.1415927f, 3.1415927f);
        const b2Vec2 out(std::cos(turn), std::sin(turn));
        const b2Vec2 half(between(0.1f, 3.0f), between(0.1f, 3.0f));
        // A zero radius makes Sweeping build a box, so a third of the sweeps go against circles
        // and the others against walls.
        const bool againstCircle = i % 3 == 0;
        const float otherRadius = againstCircle ? between(0.1f, 1.0f) : 0.0f;
        // Start within a few tenths of touching, then move up to half a metre any way.
        const float reachOut = againstCircle ? otherRadius : std::abs(half.x * out.x) + std::abs(half.y * out.y);
        // For a wall, `reachOut` is how far the unturned box extends along `out`: half sides (2,
        // 1) and direction (0.6, 0.8) give 1.2 + 0.8 = 2.0. The drawn margin is then the least gap
        // to an unturned wall, and a negative one lets the sweep start in overlap.
        const b2Vec2 start = origin + (reachOut + radius + between(-0.05f, 0.3f)) * out;
        const float step = between(0.0f, 0.5f);
        const float heading = between(-3.1415927f, 3.1415927f);
        const b2Vec2 end = start + step * b2Vec2(std::cos(heading), std::sin(heading));
        // The start is not adjusted for the turn, so a turned wall may begin nearer or farther
        // than the margin says.
        const float wallTurn = i % 5 == 0 ? between(-3.1415927f, 3.1415927f) : 0.0f;
        auto search = Sweeping(radius, Sweep(start, end), half, Sweep(origin, origin, wallTurn), otherRadius);
        // Refusing a pair is always allowed, as the library then decides; only a claim of
        // separation can be wrong.
        if (!ApartThroughoutTheStep(search->input)) continue;
        ++taken;
        const b2TOIOutput library = LibrarysAnswer(search->input);
        // Taking a pair amounts to answering "separated at tMax", so both the state and the time
        // must match.
        if (library.state != b2TOIOutput::e_separated || library.t != search->input.tMax) {
            if (differing++ == 0) first = "sweep " + std::to_string(i) + " state " + std::to_string(library.state);
        }
    }
    // Without this floor, a check that refused every pair would pass with nothing compared.
    EXPECT_GT(taken, 5000) << "the quick answer should take most far pairs";
    EXPECT_EQ(differing, 0) << "first: " << first;
}

}  // namespace
}  // namespace dw
