/*
 * Checks where a GameObject ends up in the world when its own local placement, or one above it, is
 * set. The first tests compare hand-worked positions, rotations and scales within a tolerance, and
 * check that changing parent keeps the tree, its ownership and the chosen placement right. The
 * later ones rebuild the world placement by walking up the parents with plain glm products and
 * demand an equal or bit-identical result. They read a placement, change something and read again,
 * so the order of reads and setters in them is part of the test.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

// Serves two measures: a distance for vectors and a slack on the dot product for quaternions. For
// unit quaternions the dot is the cosine of half the angle between them, so 1e-4 lets rotations
// about 1.6 degrees apart pass.
constexpr float Tolerance = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    // A NaN in either vector makes the comparison false, so it is reported as a failure and does
    // not slip through.
    if (glm::length(a - b) <= Tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Same rotation: q and -q turn a point the same way.
::testing::AssertionResult Near(const glm::quat& a, const glm::quat& b) {
    // The outer abs also rejects a dot above 1, which a quaternion that is not of unit length can
    // give.
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= Tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "quaternions differ (dot " << glm::dot(a, b) << ")";
}

glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

// Filled by position in braces throughout, so the order of the fields matters. The quaternions
// written out by number give w first: glm::quat(1, 0, 0, 0) is no rotation.
struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

TEST(Transform, ChildPointsGoThroughRotatedScaledParents) {
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    raft.SetLocalPosition({1, 0, 0});
    raft.SetLocalRotation(AboutY(90));
    raft.SetLocalScale(glm::vec3(2));
    GameObject& slot = scene.CreateObject("slot", &raft);
    slot.SetLocalPosition({1, 0, 0});

    // A quarter turn about y takes +x to -z; the parent's scale doubles the offset.
    EXPECT_TRUE(Near(slot.Position(), {1, 0, -2}));
    // Scale comes first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the
    // quarter turn takes +z to +x giving (2, 0, 0), and the raft's position makes it (3, 0, 0).
    EXPECT_TRUE(Near(raft.TransformPoint({0, 0, 1}), {3, 0, 0}));
    EXPECT_TRUE(Near(raft.InverseTransformPoint({3, 0, 0}), {0, 0, 1}));
    // Forward is the object's +z turned into the world. It stays of unit length although the
    // parent's scale is 2.
    EXPECT_TRUE(Near(slot.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(slot.LossyScale(), glm::vec3(2)));

    // The setter has to undo the raft in reverse order: (5, 1, 0) less (1, 0, 0) is (4, 1, 0),
    // turning back gives (0, 1, 4), and halving gives (0, 0.5, 2).
    slot.SetPosition({5, 1, 0});
    EXPECT_TRUE(Near(slot.Position(), {5, 1, 0}));
    EXPECT_TRUE(Near(slot.LocalPosition(), {0, 0.5f, 2}));
    // Undoing the parent's 90 degrees leaves -90 - 90 = -180, which is the same rotation as 180
    // with the quaternion's sign flipped. Near accepts both signs.
    slot.SetRotation(AboutY(-90));
    EXPECT_TRUE(Near(slot.Rotation(), AboutY(-90)));
    EXPECT_TRUE(Near(slot.LocalRotation(), AboutY(180)));
}

TEST(Transform, ReparentingKeepsTheWorldPlacement) {
    const Placement parents[] = {
        {{0, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1)},
        {{3, 1, -2}, AboutY(90), glm::vec3(1)},
        {{-4, 0, 7}, AboutY(30) * AboutX(45), glm::vec3(2)},
        {{1, 2, 3}, glm::quat(1, 0, 0, 0), {2, 0.5f, 4}},  // unrotated, uneven scale
        {{0, 5, 0}, AboutX(-60), glm::vec3(0.25f)},
    };
    for (const Placement& p : parents) {
        Scene scene;
        // An ancestor above the new parent, moved and turned, so that keeping the world placement
        // has to take the whole chain into account and not just the direct parent.
        GameObject& grand = scene.CreateObject("grand");
        grand.SetLocalPosition({0, -1, 0});
        grand.SetLocalRotation(AboutY(10));
        GameObject& parent = scene.CreateObject("parent", &grand);
        parent.SetLocalPosition(p.position);
        parent.SetLocalRotation(p.rotation);
        parent.SetLocalScale(p.scale);
        // Starts as a root, where local and world placement are the same. That is why the world
        // values saved below can be compared with local ones once the item is a root again.
        GameObject& item = scene.CreateObject("item");
        item.SetLocalPosition({2, 3, 4});
        item.SetLocalRotation(AboutX(20) * AboutY(-70));
        item.SetLocalScale({1, 2, 3});

        const glm::vec3 position = item.Position();
        const glm::quat rotation = item.Rotation();
        const glm::vec3 scale = item.LossyScale();
        // With the second argument left out, the world placement is kept and the local one is
        // rewritten. Under a parent of scale 2, the local scale (1, 2, 3) has to become (0.5, 1,
        // 1.5).
        item.SetParent(&parent);
        SCOPED_TRACE(::testing::Message() << "parent at " << p.position.x << ", " << p.position.y << ", " << p.position.z);
        EXPECT_EQ(item.Parent(), &parent);
        EXPECT_TRUE(Near(item.Position(), position));
        EXPECT_TRUE(Near(item.Rotation(), rotation));
        EXPECT_TRUE(Near(item.LossyScale(), scale));

        item.SetParent(nullptr);
        EXPECT_TRUE(Near(item.LocalPosition(), position));
        EXPECT_TRUE(Near(item.LocalRotation(), rotation));
        EXPECT_TRUE(Near(item.LocalScale(), scale));
    }
}

TEST(Transform, ReparentingWithoutWorldStaysKeepsTheLocalPlacement) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(AboutY(90));
    GameObject& item = scene.CreateObject("item");
    item.SetLocalPosition({1, 0, 0});
    // Passing false keeps the local numbers, so the item jumps in the world: (1, 0, 0) is turned
    // to (0, 0, -1) and moved to (10, 0, -1). The local position is compared exactly because it
    // must not be recomputed.
    item.SetParent(&parent, false);
    EXPECT_EQ(item.LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(Near(item.Position(), {10, 0, -1}));
}

TEST(Transform, ReparentingCannotMakeACycle) {
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    GameObject& deck = scene.CreateObject("deck", &raft);
    GameObject& crate = scene.CreateObject("crate", &deck);
    // The crate hangs below the raft through the deck, so this would close a loop; the next call
    // is the shortest loop, an object under itself. Both must leave the tree as it was.
    raft.SetParent(&crate);
    raft.SetParent(&raft);
    EXPECT_EQ(raft.Parent(), nullptr);
    EXPECT_EQ(crate.Parent(), &deck);
    // An assertion that stops the test, since the next line indexes the first root.
    ASSERT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Roots()[0].get(), &raft);
    EXPECT_EQ(scene.ObjectCount(), 3u);
}

TEST(Transform, ReparentingMovesOwnership) {
    Scene scene;
    GameObject& left = scene.CreateObject("left");
    GameObject& right = scene.CreateObject("right");
    GameObject& crate = scene.CreateObject("crate", &left);
    crate.SetParent(&right);
    EXPECT_TRUE(left.Children().empty());
    ASSERT_EQ(right.Children().size(), 1u);
    // Compares addresses: the object itself changes hands, so references taken before SetParent
    // stay valid.
    EXPECT_EQ(right.FindChild("crate"), &crate);
    crate.SetParent(nullptr);
    EXPECT_EQ(scene.Roots().size(), 3u);
    EXPECT_TRUE(right.Children().empty());
}

// The world placement walked up the chain from scratch, as it was worked out before it was kept.
glm::mat4 FreshLocalToWorld(const GameObject& o) {
    // Grouped from the left as (translation * rotation) * scale. Float products change in their
    // last bits when grouped differently, so the exact comparisons below depend on this order as
    // well as on the values.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation()) *
                            glm::scale(glm::mat4(1.0f), o.LocalScale());
    // Goes up to the root first and multiplies downwards, the parent's matrix on the left. It
    // reads local values alone, so it neither uses nor disturbs a kept world placement.
    return o.Parent() ? FreshLocalToWorld(*o.Parent()) * local : local;
}
// Multiplies the rotations themselves and never takes them from the matrix, where scale is mixed
// in.
glm::quat FreshRotation(const GameObject& o) {
    return o.Parent() ? FreshRotation(*o.Parent()) * o.LocalRotation() : o.LocalRotation();
}

// The kept world placement must be exactly what walking the chain gives, after any change
// anywhere above: the same seed must give the same save, bit for bit.
TEST(Transform, KeptWorldPlacementFollowsEveryChangeAboveIt) {
    // The lid is not handed to the edits: it is the object checked, and it changes through what is
    // above it.
    struct Edit {
        const char* name;
        std::function<void(GameObject& raft, GameObject& deck, GameObject& crate, GameObject& shelf)> apply;
    };
    // The edits run in order on one scene, so each starts from the tree the earlier ones left.
    // After "moved under another parent" the crate hangs under the shelf, and after "moved to the
    // root" it has no parent. Reordering them changes what they cover.
    const Edit edits[] = {
        {"nothing", [](GameObject&, GameObject&, GameObject&, GameObject&) {}},
        {"the root moves", [](GameObject& raft, GameObject&, GameObject&, GameObject&) { raft.SetLocalPosition(raft.LocalPosition() + glm::vec3(1.5f, 0, 0)); }},
        {"the root turns", [](GameObject& raft, GameObject&, GameObject&, GameObject&) { raft.SetLocalRotation(AboutY(33)); }},
        {"a parent scales", [](GameObject&, GameObject& deck, GameObject&, GameObject&) { deck.SetLocalScale({2, 1, 0.5f}); }},
        {"one axis of a parent", [](GameObject&, GameObject& deck, GameObject&, GameObject&) { deck.SetLocalPosition({deck.LocalPosition().x, 4, deck.LocalPosition().z}); }},
        {"the object itself", [](GameObject&, GameObject&, GameObject& crate, GameObject&) { crate.SetPosition({1, 2, 3}); }},
        {"zero turns to minus zero", [](GameObject& raft, GameObject&, GameObject&, GameObject&) { raft.SetLocalPosition({raft.LocalPosition().x, raft.LocalPosition().y, -0.0f}); }},
        {"moved under another parent", [](GameObject&, GameObject&, GameObject& crate, GameObject& shelf) { crate.SetParent(&shelf, false); }},
        {"moved to the root", [](GameObject&, GameObject&, GameObject& crate, GameObject&) { crate.SetParent(nullptr, false); }},
        {"the same bits set again", [](GameObject& raft, GameObject& deck, GameObject&, GameObject&) {
             raft.SetLocalPosition(raft.LocalPosition());
             deck.SetLocalRotation(deck.LocalRotation());
         }},
        {"the object, then the root, unread between", [](GameObject& raft, GameObject&, GameObject& crate, GameObject&) {
             crate.SetLocalScale({1, 2, 1});
             raft.SetLocalPosition(raft.LocalPosition() + glm::vec3(0, 0, 2));
         }},
        // Reading the middle of the chain builds it and the parents, not what is under it.
        {"the root twice, the middle read between", [](GameObject& raft, GameObject&, GameObject& crate, GameObject&) {
             raft.SetLocalRotation(AboutY(10));
             (void)crate.Position();
             raft.SetLocalRotation(AboutY(20));
         }},
    };
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    GameObject& deck = scene.CreateObject("deck", &raft);
    deck.SetLocalPosition({0, 1, 0});
    deck.SetLocalRotation(AboutX(15));
    GameObject& crate = scene.CreateObject("crate", &deck);
    crate.SetLocalPosition({2, 0, 1});
    GameObject& lid = scene.CreateObject("lid", &crate);
    lid.SetLocalPosition({0, 0.5f, 0});
    lid.SetLocalRotation(AboutY(-40));
    // A second root, outside the raft's chain, that serves as the other parent. Its position and
    // scale differ from the deck's, so a move under it changes the lid's world placement.
    GameObject& shelf = scene.CreateObject("shelf");
    shelf.SetLocalPosition({-3, 0, 0});
    shelf.SetLocalScale(glm::vec3(3));
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        (void)lid.Position();  // the placement is kept from here
        (void)lid.WorldToLocal();
        // Both matrices were read just before, so a kept one that the edit failed to outdate would
        // show its old value below.
        edit.apply(raft, deck, crate, shelf);
        EXPECT_EQ(lid.LocalToWorld(), FreshLocalToWorld(lid));
        EXPECT_EQ(lid.WorldToLocal(), glm::inverse(FreshLocalToWorld(lid)));
        EXPECT_EQ(lid.Rotation(), FreshRotation(lid));
        // Column 3 of the matrix holds the translation.
        EXPECT_EQ(lid.Position(), glm::vec3(FreshLocalToWorld(lid)[3]));
    }
}

// A child set in world terms keeps its parent's inverse rotation between calls; whatever
// changed above in between, the local rotation must have the bits of the plain inverse.
TEST(Transform, WorldRotationUnderAParentHasTheBitsOfThePlainInverse) {
    struct Edit {
        const char* name;
        std::function<void(GameObject& raft, GameObject& deck, GameObject& crate, GameObject& shelf)> apply;
    };
    // These also build on one another: the crate goes from deck to shelf, back to the deck, to the
    // root and to the deck again. The kept inverse therefore has to follow a change of parent as
    // well as a turn of the same parent.
    const Edit edits[] = {
        {"nothing", [](GameObject&, GameObject&, GameObject&, GameObject&) {}},
        {"the parent turns", [](GameObject&, GameObject& deck, GameObject&, GameObject&) { deck.SetLocalRotation(AboutX(-25)); }},
        {"the root turns", [](GameObject& raft, GameObject&, GameObject&, GameObject&) { raft.SetLocalRotation(AboutY(71)); }},
        {"the parent only moves", [](GameObject&, GameObject& deck, GameObject&, GameObject&) { deck.SetLocalPosition({0, 2, 0}); }},
        {"the parent set in world terms", [](GameObject&, GameObject& deck, GameObject&, GameObject&) { deck.SetRotation(AboutY(-12)); }},
        {"the parent turns to minus zeros", [](GameObject&, GameObject& deck, GameObject&, GameObject&) { deck.SetLocalRotation(glm::quat(-1.0f, -0.0f, 0.0f, -0.0f)); }},
        {"moved under another parent", [](GameObject&, GameObject&, GameObject& crate, GameObject& shelf) { crate.SetParent(&shelf, false); }},
        {"moved back under the first", [](GameObject&, GameObject& deck, GameObject& crate, GameObject&) { crate.SetParent(&deck, true); }},
        {"moved to the root", [](GameObject&, GameObject&, GameObject& crate, GameObject&) { crate.SetParent(nullptr, false); }},
        {"back under a turning parent", [](GameObject&, GameObject& deck, GameObject& crate, GameObject&) {
             // The deck turns after the crate has joined it, so the inverse needed is that of the
             // new rotation and not the one in force at the moment of joining.
             crate.SetParent(&deck, false);
             deck.SetLocalRotation(AboutY(3));
         }},
    };
    // The last target is a half turn about y written with negative zeros, whose signs must come
    // through the multiplication just as the plain formula leaves them.
    const glm::quat targets[] = {AboutY(40), AboutX(-90), glm::quat(-0.0f, 0.0f, -1.0f, -0.0f)};
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    raft.SetLocalRotation(AboutY(20));
    GameObject& deck = scene.CreateObject("deck", &raft);
    deck.SetLocalRotation(AboutX(15));
    GameObject& crate = scene.CreateObject("crate", &deck);
    GameObject& shelf = scene.CreateObject("shelf");
    shelf.SetLocalRotation(glm::quat(0.5f, 0.5f, -0.5f, 0.5f));
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        crate.SetRotation(AboutY(5));  // the parent's inverse is kept from here
        edit.apply(raft, deck, crate, shelf);
        // The first target meets the parents as the edit left them. The next two follow with
        // nothing above changed, so they check the inverse when it is used again.
        for (const glm::quat& target : targets) {
            crate.SetRotation(target);
            const glm::quat expected =
                crate.Parent() ? glm::inverse(FreshRotation(*crate.Parent())) * target : target;
            const glm::quat local = crate.LocalRotation();
            // Compared as bytes because == takes -0 and +0 as equal.
            EXPECT_EQ(std::memcmp(&local, &expected, sizeof local), 0);
        }
    }
}

// The world placement is worked out without glm's products by the identity's ones and zeros;
// it must still hold the very bits of the full product, the sign of every zero included (a
// turn read back through atan2 tells -0 from +0, and a save keeps what it reads).
TEST(Transform, WorldPlacementHasTheBitsOfTheFullProduct) {
    // The tiny values make products leave the normal float range: 1e-30 squared underflows to
    // zero, and 7.25e-20 squared, about 5.3e-39, is subnormal. The sign of an underflowed zero
    // still has to match.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.5f, 3.0f, 1e-30f, -1e-30f, 7.25e-20f};
    // Picked independently for each component, so most of these quaternions are not of unit
    // length. glm's mat4_cast does not normalise, and the world placement must treat the raw
    // numbers the same way.
    const float turns[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.70710677f, 1e-20f};
    // A fixed seed, so a failing sweep number comes up with the same placement when the test is
    // run again.
    std::mt19937 pick(7);
    auto any = [&](const auto& from) { return from[pick() % std::size(from)]; };
    auto anyPlacement = [&] {
        return Placement{{any(values), any(values), any(values)},
                         glm::quat(any(turns), any(turns), any(turns), any(turns)),
                         {any(values), any(values), any(values)}};
    };
    // Besides telling -0 from +0, a byte comparison lets equal NaNs match, which == would reject.
    auto sameBits = [](const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };

    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent);
    GameObject& root = scene.CreateObject("root");
    // Infinity times zero is NaN, so terms multiplied by the identity's zeros cannot simply be
    // dropped: in the full product, a position of (inf, 0, 0) turns y and z into NaN too.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These read the position (and rotation) first, the matrix only after.
    GameObject& childReadByPosition = scene.CreateObject("child read by position", &parent);
    GameObject& rootReadByPosition = scene.CreateObject("root read by position");
    // Named cases first, then a seeded sweep over the values above.
    std::vector<std::pair<std::string, Placement>> cases = {
        {"identity", {glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(1.0f)}},
        {"minus zero everywhere", {glm::vec3(-0.0f), glm::quat(-0.0f, -0.0f, -0.0f, -0.0f), glm::vec3(-0.0f)}},
        {"half turn with minus zeros", {{-1, -0.0f, 2}, glm::quat(-0.0f, 0, -1, -0.0f), {-1, 1, -0.0f}}},
        {"mirrored", {{-0.0f, -3, -0.0f}, AboutY(90), {-1, -1, -1}}},
        {"an underflowing scale", {{1, 2, 3}, AboutX(30), {1e-30f, -1e-30f, 1}}},
        {"an infinite position", {{inf, 0, 0}, AboutY(10), glm::vec3(1.0f)}},
        {"an infinite scale", {glm::vec3(0.0f), glm::quat(1, 0, 0, 0), {-inf, 1, 1}}},
        {"a position that is not a number", {{0, nan, -0.0f}, AboutY(10), glm::vec3(1.0f)}},
        {"a scale that is not a number", {{-0.0f, 2, 0}, AboutX(40), {1, nan, 1}}},
        {"a rotation too long to square", {{1, -0.0f, 0}, glm::quat(1e20f, 0, -0.0f, 1e20f), glm::vec3(1.0f)}},
        {"a rotation just short of that", {{-0.0f, -0.0f, 3}, glm::quat(-9e17f, 1, -0.0f, 9e17f), {-0.0f, 2, 1}}},
    };
    // The sweep's rotation components stay within 1, so overflow in their squares is left to the
    // named cases: 1e20 squares to 1e40, beyond float's limit of about 3.4e38, while 9e17 squares
    // to 8.1e35 and still fits.
    for (int i = 0; i < 4000; ++i) cases.push_back({"sweep " + std::to_string(i), anyPlacement()});
    for (const auto& [name, placement] : cases) {
        // The parent gets a random placement for the named cases too. The child thus meets each
        // case multiplied by a parent, and the root meets it alone.
        const Placement above = anyPlacement();
        parent.SetLocalPosition(above.position);
        parent.SetLocalRotation(above.rotation);
        parent.SetLocalScale(above.scale);
        for (GameObject* object : {&child, &root}) {
            object->SetLocalPosition(placement.position);
            object->SetLocalRotation(placement.rotation);
            object->SetLocalScale(placement.scale);
            // ADD_FAILURE does not stop the loop, so one run reports each case that differs.
            if (!sameBits(object->LocalToWorld(), FreshLocalToWorld(*object))) {
                ADD_FAILURE() << name << ", " << object->name << ": the world placement's bits differ";
            }
        }
        for (GameObject* object : {&childReadByPosition, &rootReadByPosition}) {
            object->SetLocalPosition(placement.position);
            object->SetLocalRotation(placement.rotation);
            object->SetLocalScale(placement.scale);
            const glm::mat4 fresh = FreshLocalToWorld(*object);
            const glm::vec3 position = object->Position();
            // Taken after the position was read, so the work done for that read is already
            // counted. Reading the matrix next must finish the same placement without raising the
            // count.
            const uint64_t builds = object->WorldPlacementBuilds();
            // The column has four floats; the size of the vec3 limits the comparison to x, y and
            // z.
            if (std::memcmp(&position, &fresh[3], sizeof position) != 0) {
                ADD_FAILURE() << name << ", " << object->name << ": the position's bits differ";
            }
            if (!sameBits(object->LocalToWorld(), fresh)) {
                ADD_FAILURE() << name << ", " << object->name << ": the matrix read after the position differs";
            }
            if (object->WorldPlacementBuilds() != builds) {
                ADD_FAILURE() << name << ", " << object->name << ": reading the matrix counted a new placement";
            }
        }
    }
}

}  // namespace
}  // namespace dw
