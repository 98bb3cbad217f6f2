/*
 * Runs small scenes through the physics world and checks movement, collisions, trigger messages
 * and overlap queries. Simulation happens on the ground plane of x and z, while an object's height
 * is left alone. Tests build objects from colliders and rigidbodies, advance the scene by frames,
 * and read positions or the messages that a TriggerLog on each object has collected. Scene::Frame
 * drives the physics, so a world has to exist for the scene before its frames can move anything.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dw {
namespace {

// Physics runs at its own 50 steps a second, so frames and steps do not match one to one: 6 frames
// make 5 steps of 0.02 s.
constexpr float FrameTime = 1.0f / 60;  // s

// Writes every trigger it hears as "enter:Other" or "exit:Other".
class TriggerLog : public Component {
public:
    std::vector<std::string> heard;
    std::function<void(GameObject&)> onEnter;

    void OnTriggerEnter(GameObject& other) override {
        heard.push_back("enter:" + other.name);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(GameObject& other) override { heard.push_back("exit:" + other.name); }
};

// Holds one scene with its world and finds each object's log by the object's name. Names must
// therefore differ within a test, or the later object hides the earlier one's log.
class PhysicsWorldTest : public ::testing::Test {
protected:
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }

    // A dynamic circle without damping.
    Rigidbody& MakeWalker(const std::string& name, glm::vec3 position, float radius = 0.5f) {
        GameObject& object = scene.CreateObject(name);
        object.SetLocalPosition(position);
        auto& body = object.AddComponent<Rigidbody>();
        object.AddComponent<Collider>().radius = radius;
        log[name] = &object.AddComponent<TriggerLog>();
        return body;
    }

    // A shape with no body of its own: static, following its object.
    Collider& MakeStatic(const std::string& name, glm::vec3 position, glm::vec2 size, bool trigger) {
        GameObject& object = scene.CreateObject(name);
        object.SetLocalPosition(position);
        auto& shape = object.AddComponent<Collider>();
        shape.shape = Collider::Shape::Box;
        shape.size = size;
        shape.isTrigger = trigger;
        log[name] = &object.AddComponent<TriggerLog>();
        return shape;
    }

    // at() throws for a name that was never made, so a misspelt name fails instead of reading as
    // silence.
    std::vector<std::string>& Heard(const std::string& name) { return log.at(name)->heard; }

    Scene scene;
    // Declared after scene because it is built on it. Members are destroyed in reverse order, so
    // the world ends while its scene still exists.
    PhysicsWorld physics{scene};
    // The logs belong to their objects. A test that destroys an object also has to erase its entry
    // here.
    std::map<std::string, TriggerLog*> log;
};

TEST_F(PhysicsWorldTest, WalkingThroughASensorTellsBothObjectsOnceEachWay) {
    MakeStatic("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, true);
    Rigidbody& walker = MakeWalker("Walker", {-3.0f, 0.0f, 0.0f});
    // The walker's edge leads its centre by 0.5, so it touches the zone's side at -1 when the
    // centre is at -1.5, after 1.5 m or 0.375 s.
    walker.SetVelocity({4.0f, 0.0f, 0.0f});

    float enteredAt = 0;
    log["Walker"]->onEnter = [&](GameObject&) { enteredAt = walker.gameObject().Position().x; };
    Step(30);  // 0.5 s: 2 m, the walker's edge just past the zone's
    EXPECT_EQ(Heard("Walker"), std::vector<std::string>{"enter:Zone"});
    EXPECT_EQ(Heard("Zone"), std::vector<std::string>{"enter:Walker"});
    // A step at 4 m/s covers 0.08 m, so the first step that sees the contact lies within the
    // tolerance.
    EXPECT_NEAR(enteredAt, -1.5f, 0.1f) << "at the step where the shapes first touch";

    // Another second carries the centre to x 3, past 1.5, where the shapes part.
    Step(60);
    EXPECT_EQ(Heard("Walker"), (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    EXPECT_EQ(Heard("Zone"), (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
}

TEST_F(PhysicsWorldTest, BodiesWriteXAndZBackAndKeepTheObjectsHeight) {
    Rigidbody& walker = MakeWalker("Walker", {1.0f, 2.5f, 1.0f});
    walker.SetVelocity({3.0f, 1.0f, -2.0f});
    // In 1 s the velocity adds 3 to x and takes 2 from z. The 1 in y is remembered but moves
    // nothing.
    Step(60);  // 50 physics steps: 1 s
    const glm::vec3 p = walker.gameObject().Position();
    EXPECT_NEAR(p.x, 4.0f, 1e-3f);
    EXPECT_NEAR(p.z, -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 2.5f);
    EXPECT_FLOAT_EQ(walker.Velocity().y, 1.0f) << "kept, not simulated";

    walker.MovePosition({-5.0f, 0.0f, 0.0f});
    // The object moves at once, without waiting for a step. The velocity survives the jump: 0.1 s
    // at 3 m/s leads from -5 to -4.7.
    EXPECT_EQ(walker.gameObject().Position().x, -5.0f);
    Step(6);  // 5 physics steps: 0.1 s
    EXPECT_NEAR(walker.gameObject().Position().x, -4.7f, 1e-3f) << "teleported, then moved on from there";
}

TEST_F(PhysicsWorldTest, DampingSlowsABodyDown) {
    Rigidbody& walker = MakeWalker("Walker", {0.0f, 0.0f, 0.0f});
    walker.linearDamping = 5.0f;
    walker.SetVelocity({6.0f, 0.0f, 0.0f});
    // With a damping of 5, speed falls roughly as e to the power -5t: after 1 s about 0.04 m/s of
    // the 6 is left. The distance covered comes near 6 / 5 = 1.2 m, which shows that the body did
    // move before it slowed.
    Step(60);
    EXPECT_LT(glm::length(walker.Velocity()), 0.1f);
    EXPECT_GT(walker.gameObject().Position().x, 1.0f);
}

TEST_F(PhysicsWorldTest, AWallStopsAWalker) {
    MakeStatic("Wall", {3.0f, 0.0f, 0.0f}, {1.0f, 10.0f}, false);
    Rigidbody& walker = MakeWalker("Walker", {0.0f, 0.0f, 0.0f});
    // The velocity is set again each frame because the contact takes it away. Unhindered, the
    // walker would cover 12 m in these 2 s.
    for (int i = 0; i < 120; ++i) {
        walker.SetVelocity({6.0f, 0.0f, 0.0f});
        Step();
    }
    EXPECT_NEAR(walker.gameObject().Position().x, 2.0f, 0.05f) << "the wall's face at 2.5 less the radius";
    EXPECT_TRUE(Heard("Walker").empty()) << "solid shapes raise no triggers";
}

TEST(PhysicsWorldQueryOnlyTest, AQueryOnlyShapeIsFoundButPushesAndTellsNothing) {
    // A walker crosses a zone on its way through the query-only shape, which stands still across
    // its path or rides along on the walker itself.
    struct Row {
        // Starts the failure messages, so a failed check names its row.
        std::string what;
        bool isTrigger;
        bool onWalker;
    };
    const std::vector<Row> rows = {
        {"a standing trigger", true, false},
        {"a standing solid shape", false, false},
        {"a trigger riding on the walker", true, true},
        {"a solid shape riding on the walker", false, true},
    };
    for (const Row& row : rows) {
        // Each row gets a new scene and world, so no shape or message carries over.
        Scene scene;
        PhysicsWorld physics(scene);
        auto listen = [](GameObject& object) -> TriggerLog& { return object.AddComponent<TriggerLog>(); };

        GameObject& zoneObject = scene.CreateObject("Zone");
        zoneObject.SetLocalPosition({-1.0f, 0.0f, 0.0f});
        auto& zone = zoneObject.AddComponent<Collider>();
        zone.shape = Collider::Shape::Box;
        zone.size = {1.0f, 4.0f};
        zone.isTrigger = true;
        TriggerLog& zoneLog = listen(zoneObject);

        GameObject& walkerObject = scene.CreateObject("Walker");
        walkerObject.SetLocalPosition({-4.0f, 0.0f, 0.0f});
        auto& walker = walkerObject.AddComponent<Rigidbody>();
        walkerObject.AddComponent<Collider>().radius = 0.5f;
        TriggerLog& walkerLog = listen(walkerObject);

        // As a child of the walker, the shape keeps its default circle and sits at the walker's
        // own position.
        GameObject& lookedFor = scene.CreateObject("LookedFor", row.onWalker ? &walkerObject : nullptr);
        if (!row.onWalker) lookedFor.SetLocalPosition({2.0f, 0.0f, 0.0f});
        auto& shape = lookedFor.AddComponent<Collider>();
        if (!row.onWalker) {
            shape.shape = Collider::Shape::Box;
            // The standing shape begins at x 1.5. If it could push, the walker would be stopped
            // with its centre at 1.0.
            shape.size = {1.0f, 4.0f};
        }
        shape.isTrigger = row.isTrigger;
        shape.isQueryOnly = true;
        TriggerLog& lookedForLog = listen(lookedFor);

        const glm::vec3 at = row.onWalker ? glm::vec3(-4.0f, 0.0f, 0.0f) : glm::vec3(2.0f, 0.0f, 0.0f);
        // No frame has run yet, so the query has to know shapes that were only just made and set
        // up.
        const auto found = physics.OverlapSphere(at, 0.1f);
        // Looked up by address and not by count, because at the walker's position the query can
        // find the walker's own collider as well.
        EXPECT_NE(std::find(found.begin(), found.end(), &shape), found.end()) << row.what << ": queries find it";
        const auto solidOnly = physics.OverlapSphere(at, 0.1f, false);
        EXPECT_EQ(std::find(solidOnly.begin(), solidOnly.end(), &shape) != solidOnly.end(), !row.isTrigger)
            << row.what << ": a query without triggers skips it as a trigger";

        for (int i = 0; i < 120; ++i) {  // 2 s at 4 m/s
            walker.SetVelocity({4.0f, 0.0f, 0.0f});
            scene.Frame(FrameTime);
        }
        // From -4 the walker covers 8 m and ends near 4, beyond both the zone and the standing
        // shape.
        EXPECT_GT(walkerObject.Position().x, 3.0f) << row.what << ": the walker went through";
        EXPECT_EQ(walkerLog.heard, (std::vector<std::string>{"enter:Zone", "exit:Zone"})) << row.what;
        // A riding shape crosses the zone too, so an extra pair of messages here would mean that
        // it took part as a sensor.
        EXPECT_EQ(zoneLog.heard, (std::vector<std::string>{"enter:Walker", "exit:Walker"})) << row.what;
        EXPECT_TRUE(lookedForLog.heard.empty()) << row.what;
    }
}

TEST_F(PhysicsWorldTest, AShapeWithoutABodyFollowsItsObject) {
    Rigidbody& resting = MakeWalker("Resting", {0.0f, 0.0f, 0.0f});
    Collider& zone = MakeStatic("Zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, true);
    // The two are given time apart first, so the body is at rest and the later message can only
    // come from moving the zone.
    Step(10);
    ASSERT_TRUE(Heard("Resting").empty());

    // The zone now spans x from -0.5 to 1.5 and covers the body. Being a trigger, it does not push
    // it away.
    zone.gameObject().SetLocalPosition({0.5f, 0.0f, 0.0f});
    Step(3);
    EXPECT_EQ(Heard("Resting"), std::vector<std::string>{"enter:Zone"}) << "a body at rest still notices";
    EXPECT_EQ(resting.gameObject().Position(), glm::vec3(0.0f));
}

// A shape at rest is not compared again each step; one moved or turned by a parent still is.
TEST_F(PhysicsWorldTest, AShapeWithoutABodyFollowsItsParent) {
    MakeWalker("Resting", {0.0f, 0.0f, 0.0f});
    GameObject& dock = scene.CreateObject("Dock");
    dock.SetLocalPosition({5.0f, 0.0f, 0.0f});
    Collider& zone = MakeStatic("Zone", {3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, true);
    // The false keeps the local position, so 3 becomes an offset from the dock: 5 + 3 = 8.
    zone.gameObject().SetParent(&dock, false);
    Step(10);
    ASSERT_TRUE(Heard("Resting").empty()) << "the zone starts at x 8";

    // From here on the zone's own transform stays untouched. Its place changes through the dock
    // alone: -3 + 3 = 0.
    dock.SetLocalPosition({-3.0f, 0.0f, 0.0f});
    Step(3);
    EXPECT_EQ(Heard("Resting"), std::vector<std::string>{"enter:Zone"}) << "the dock took it to the origin";

    // A quarter turn about y swings the offset from x to z, which puts the zone's centre at (-3,
    // 0, -3), clear of the body.
    dock.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    Step(3);
    EXPECT_EQ(Heard("Resting"), (std::vector<std::string>{"enter:Zone", "exit:Zone"})) << "the dock swung it away";
}

TEST_F(PhysicsWorldTest, HandlersMayReshapeTheWorldAndHearTheResultAfterTheNextStep) {
    Collider& zone = MakeStatic("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, true);
    MakeWalker("Walker", {0.0f, 0.0f, 0.0f});
    Collider* late = nullptr;
    // The handler switches off the sensor that is reporting and adds another one where the walker
    // stands. Both changes are made while messages are being handed out, so they must not disturb
    // that round.
    log["Zone"]->onEnter = [&](GameObject&) {
        zone.SetEnabled(false);  // inside the step Box2D's world would be locked
        GameObject& object = scene.CreateObject("Late");
        late = &object.AddComponent<Collider>();
        late->radius = 1.0f;
        late->isTrigger = true;
        log["Late"] = &object.AddComponent<TriggerLog>();
    };
    Step(2);
    // The changes have produced no message yet; they need a further physics step to take effect.
    EXPECT_EQ(Heard("Walker"), std::vector<std::string>{"enter:Zone"});
    Step(2);
    // The exit from the old zone comes before the entry into the new one. The switched-off zone
    // still hears its own exit, since its object is alive.
    EXPECT_EQ(Heard("Walker"), (std::vector<std::string>{"enter:Zone", "exit:Zone", "enter:Late"}));
    EXPECT_EQ(Heard("Zone"), (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
    ASSERT_NE(late, nullptr);
}

// Regression guard: the exit queued when a sensor's object is deleted must not reach anyone,
// since its `other` would be a deleted object.
TEST_F(PhysicsWorldTest, ADestroyedSensorIsNeverReported) {
    Collider& zone = MakeStatic("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, true);
    MakeWalker("Walker", {0.0f, 0.0f, 0.0f});
    Step(2);
    ASSERT_EQ(Heard("Walker"), std::vector<std::string>{"enter:Zone"});
    scene.Destroy(&zone.gameObject());
    // The log was destroyed with its object, so the pointer must not stay in the map.
    log.erase("Zone");
    Step(5);
    // The walker keeps its first message and gets no exit for it.
    EXPECT_EQ(Heard("Walker"), std::vector<std::string>{"enter:Zone"});
}

TEST_F(PhysicsWorldTest, ShapesBelongToTheNearestBodyWhateverTheOrderTheyCameIn) {
    GameObject& root = scene.CreateObject("Fighter");
    // The root's collider exists before there is a body to hold it, and the hand's before its
    // parent has one. Both must end up on the root's body once that is added.
    scene.Build([&] {
        root.AddComponent<Collider>().radius = 0.5f;  // before its body
        GameObject& hand = scene.CreateObject("Hand", &root);
        hand.SetLocalPosition({1.0f, 0.0f, 0.0f});
        auto& reach = hand.AddComponent<Collider>();
        reach.radius = 0.25f;
        reach.isTrigger = true;
        root.AddComponent<Rigidbody>().SetVelocity({0.0f, 0.0f, 2.0f});
    });
    Step(60);
    EXPECT_NEAR(root.Position().z, 2.0f, 1e-3f);
    // After 1 s at 2 m/s the hand should be at (1, 0, 2). The root's own circle reaches to 0.5
    // from its centre, too short to touch this query, so a single result must be the hand.
    const auto near = physics.OverlapSphere({1.0f, 0.0f, 2.0f}, 0.1f);
    ASSERT_EQ(near.size(), 1u) << "the hand's shape moved with the body";
    EXPECT_EQ(near[0]->gameObject().name, "Hand");
    // The place where the hand started is empty, so its shape moved and left no copy behind.
    EXPECT_TRUE(physics.OverlapSphere({1.0f, 0.0f, 0.0f}, 0.1f).empty());
}

TEST_F(PhysicsWorldTest, OverlapSphereFindsTouchingShapesAndCanSkipTriggers) {
    MakeStatic("Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, false);
    MakeStatic("Zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, true);
    struct Row {
        glm::vec3 center;
        float radius;
        bool includeTriggers;
        std::vector<std::string> found;
    };
    // The box has its edge at x 1 and the zone starts at x 4. A circle at 2.5 with radius 1.6
    // reaches from 0.9 to 4.1 and touches both. At (1.8, 1.8) the box's corner is about 1.13 away,
    // outside a radius of 1, though a square of that half-width would overlap it.
    const std::vector<Row> rows = {
        {{0.0f, 9.0f, 0.0f}, 0.1f, true, {"Box"}},           // height does not matter
        {{1.4f, 0.0f, 0.0f}, 0.5f, true, {"Box"}},           // over an edge
        {{1.8f, 0.0f, 1.8f}, 1.0f, true, {}},                // off the corner: the circle is round
        {{2.5f, 0.0f, 0.0f}, 1.6f, true, {"Box", "Zone"}},
        {{2.5f, 0.0f, 0.0f}, 1.6f, false, {"Box"}},
        {{10.0f, 0.0f, 0.0f}, 1.0f, true, {}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> names;
        for (Collider* c : physics.OverlapSphere(row.center, row.radius, row.includeTriggers))
            names.push_back(c->gameObject().name);
        // Sorted because the comparison is about which shapes are found, not the order in which
        // the query returns them.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, row.found) << "at " << row.center.x << ", " << row.center.z << " r " << row.radius;
    }
}

TEST(PhysicsWorldLifetimeTest, AWorldMadeAfterItsShapesTakesThemAndMayEndFirst) {
    Scene scene;
    GameObject& object = scene.CreateObject("Crate");
    object.AddComponent<Collider>();
    {
        // The collider was added while the scene had no world, so the new world has to collect
        // what is already there. The block ends the world while the scene and the crate live on.
        PhysicsWorld physics(scene);
        EXPECT_EQ(PhysicsWorld::Of(scene), &physics);
        EXPECT_EQ(physics.OverlapSphere({0.0f, 0.0f, 0.0f}, 0.1f).size(), 1u);
        scene.Frame(FrameTime);
    }
    EXPECT_EQ(PhysicsWorld::Of(scene), nullptr);
    scene.Frame(FrameTime);  // the step hook finds no world
    // Removing a shape has to work without a world to take it out of, and so does the frame after
    // it.
    scene.Destroy(&object);
    scene.Frame(FrameTime);
}

}  // namespace
}  // namespace dw
