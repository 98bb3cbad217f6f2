#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeOverlap.h"

#include <box2d/b2_timer.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dw {

namespace {

constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;
constexpr float SyncTolerance = 1e-5f;  // m and rad: an object closer than this to its body has not moved
constexpr float MinExtent = 0.01f;      // m, the smallest radius or half side Box2D is given
constexpr float MinMass = 0.001f;       // kg

// Every live world with its scene, so components can find theirs.
std::vector<std::pair<const Scene*, PhysicsWorld*>>& Worlds() {
    static std::vector<std::pair<const Scene*, PhysicsWorld*>> worlds;
    return worlds;
}

b2BodyType ToBox2D(Rigidbody::BodyType type) {
    switch (type) {
        case Rigidbody::BodyType::Kinematic: return b2_kinematicBody;
        case Rigidbody::BodyType::Static: return b2_staticBody;
        case Rigidbody::BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

// A turn about the world up axis, as a Box2D angle (world x -> x, world z -> y).
float Turn(const glm::quat& rotation) {
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(right.z, right.x);
}
float Turn(const GameObject& object) { return Turn(object.Rotation()); }

bool Moved(glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) > SyncTolerance || std::abs(a.y - b.y) > SyncTolerance; }

Collider* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener {
    struct TriggerEvent {
        Ref<Collider> a;
        Ref<Collider> b;
        bool enter;
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Rigidbody*> bodies;      // enabled, with or without their b2Body yet
    std::vector<Collider*> colliders;    // enabled, with or without their fixture yet
    std::vector<Ref<Rigidbody>> pendingBodies;
    std::vector<Ref<Collider>> pendingColliders;
    std::vector<TriggerEvent> triggers;  // queued by Box2D, delivered after the step
    std::vector<b2Fixture*> queryFound;  // OverlapSphere's broad-phase finds, kept for its room

    Impl() {
        // A resting character must still notice a trigger moved onto it.
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
    }

    ~Impl() override {
        world.SetContactListener(nullptr);
        for (Rigidbody* rb : bodies) {
            rb->_body = nullptr;
            rb->_world = nullptr;
        }
        for (Collider* c : colliders) {
            c->_fixture = nullptr;
            c->_ownBody = nullptr;
            c->_world = nullptr;
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static b2Body* BodyOf(const Rigidbody& rb) { return static_cast<b2Body*>(rb._body); }

    // Takes an entry out of its list in constant time; the last entry moves into its slot.
    template <class T>
    static void Unlist(std::vector<T*>& list, T& entry) {
        const size_t slot = entry._slot;
        if (slot >= list.size() || list[slot] != &entry) return;
        list[slot] = list.back();
        list[slot]->_slot = slot;
        list.pop_back();
    }

    // --- joining and leaving ------------------------------------------------------------------

    void AddBody(Rigidbody& rb) {
        if (rb._world) return;
        rb._world = this;
        rb._slot = bodies.size();
        bodies.push_back(&rb);
        pendingBodies.emplace_back(&rb);
    }

    void RemoveBody(Rigidbody& rb) {
        if (rb._world != this) return;
        DestroyBodyOf(rb);
        Unlist(bodies, rb);
        rb._world = nullptr;
    }

    void AddCollider(Collider& c) {
        if (c._world) return;
        c._world = this;
        c._slot = colliders.size();
        colliders.push_back(&c);
        pendingColliders.emplace_back(&c);
    }

    void RemoveCollider(Collider& c) {
        if (c._world != this) return;
        DestroyFixtureOf(c);
        Unlist(colliders, c);
        c._world = nullptr;
    }

    void DestroyBodyOf(Rigidbody& rb) {
        b2Body* body = BodyOf(rb);
        if (!body) return;
        // Its colliders lose their shapes with it; those still enabled are built again next step.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (Collider* c = ColliderOf(f)) {
                c->_fixture = nullptr;
                if (c->_world == this) pendingColliders.emplace_back(c);
            }
        }
        rb._body = nullptr;
        world.DestroyBody(body);  // raises EndContact for its touching triggers
    }

    void DestroyFixtureOf(Collider& c) {
        if (b2Body* own = static_cast<b2Body*>(c._ownBody)) {
            c._ownBody = nullptr;
            c._fixture = nullptr;
            world.DestroyBody(own);
            return;
        }
        auto* fixture = static_cast<b2Fixture*>(c._fixture);
        if (!fixture) return;
        c._fixture = nullptr;
        b2Body* body = fixture->GetBody();
        body->DestroyFixture(fixture);
        if (auto* rb = reinterpret_cast<Rigidbody*>(body->GetUserData().pointer)) ApplyMass(*rb);
    }

    // --- building -----------------------------------------------------------------------------

    // The enabled body on the collider's object or its nearest parent.
    Rigidbody* OwnerOf(const Collider& c) const {
        for (const GameObject* o = &c.gameObject(); o; o = o->Parent()) {
            if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->_world == this) return rb;
        }
        return nullptr;
    }

    static void ApplyMass(Rigidbody& rb) {
        b2Body* body = BodyOf(rb);
        if (!body || body->GetType() != b2_dynamicBody) return;
        b2MassData massData;
        massData.mass = std::max(rb.mass, MinMass);
        massData.center = b2Vec2(0.0f, 0.0f);
        massData.I = 0.0f;  // bodies never turn
        body->SetMassData(&massData);
    }

    void BuildPending() {
        if (!pendingBodies.empty()) {
            std::vector<Ref<Rigidbody>> due;
            due.swap(pendingBodies);
            for (const auto& ref : due) {
                Rigidbody* rb = ref.Get();
                if (rb && rb->_world == this && !rb->_body) BuildBody(*rb);
            }
        }
        // Building a body may hand colliders over to it; keep going until all have shapes.
        while (!pendingColliders.empty()) {
            std::vector<Ref<Collider>> due;
            due.swap(pendingColliders);
            for (const auto& ref : due) {
                Collider* c = ref.Get();
                if (c && c->_world == this && !c->_fixture) BuildFixture(*c);
            }
        }
    }

    void BuildBody(Rigidbody& rb) {
        GameObject& object = rb.gameObject();
        const glm::vec3 p = object.Position();
        b2BodyDef def;
        def.type = ToBox2D(rb.bodyType);
        def.position = b2Vec2(p.x, p.z);
        def.fixedRotation = true;
        def.linearDamping = rb.linearDamping;
        def.linearVelocity = b2Vec2(rb._pendingVelocity.x, rb._pendingVelocity.y);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        b2Body* body = world.CreateBody(&def);
        rb._body = body;
        rb._syncedPosition = {p.x, p.z};
        rb._pendingVelocity = glm::vec2(0.0f);
        ApplyMass(rb);

        // Colliders that were built before this body (as shapes of their own, or on a farther
        // parent's body) move onto it.
        std::vector<Collider*> found;
        object.GetComponentsInChildren(found);
        for (Collider* c : found) {
            if (c->_world != this || !c->_fixture) continue;
            const auto* fixture = static_cast<b2Fixture*>(c->_fixture);
            if (fixture->GetBody() == body || OwnerOf(*c) != &rb) continue;
            DestroyFixtureOf(*c);
            pendingColliders.emplace_back(c);
        }
    }

    void BuildFixture(Collider& c) {
        GameObject& object = c.gameObject();
        b2Body* body = nullptr;
        b2Vec2 offset;
        float angle = 0.0f;
        Rigidbody* rb = OwnerOf(c);
        if (rb) {
            if (!rb->_body) BuildBody(*rb);
            body = BodyOf(*rb);
            // Bodies never turn, so the shape's place and turn on it are the world ones.
            const glm::vec3 at = object.Position() + object.Rotation() * c.center - rb->gameObject().Position();
            offset = b2Vec2(at.x, at.z);
            angle = Turn(object);
        } else {
            const glm::vec3 p = object.Position();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = b2Vec2(p.x, p.z);
            def.angle = Turn(object);
            body = world.CreateBody(&def);
            c._ownBody = body;
            c._syncedPosition = {p.x, p.z};
            c._syncedAngle = def.angle;
            c._syncedBuilds = 0;
            offset = b2Vec2(c.center.x, c.center.z);
        }

        b2FixtureDef fixtureDef;
        fixtureDef.isSensor = c.isTrigger;
        fixtureDef.filter.categoryBits = c.kinds;
        if (c.isTrigger) fixtureDef.filter.maskBits = c.meets;
        // Still in the broad phase, so queries find it and the other shapes pair as they would.
        if (c.isQueryOnly) fixtureDef.filter.maskBits = 0;
        fixtureDef.friction = 0.0f;  // characters slide along walls
        fixtureDef.density = 1.0f;
        fixtureDef.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        b2CircleShape circle;
        b2PolygonShape box;
        if (c.shape == Collider::Shape::Circle) {
            circle.m_radius = std::max(c.radius, MinExtent);
            circle.m_p = offset;
            fixtureDef.shape = &circle;
        } else {
            box.SetAsBox(std::max(c.size.x / 2, MinExtent), std::max(c.size.y / 2, MinExtent), offset, angle);
            fixtureDef.shape = &box;
        }
        c._fixture = body->CreateFixture(&fixtureDef);
        if (rb) ApplyMass(*rb);
    }

    // --- the step -----------------------------------------------------------------------------

    // Objects moved by game code since the last step carry their bodies along.
    void SyncIn() {
        for (Rigidbody* rb : bodies) {
            b2Body* body = BodyOf(*rb);
            if (!body) continue;
            const b2BodyType type = ToBox2D(rb->bodyType);
            if (body->GetType() != type) body->SetType(type);
            if (body->GetLinearDamping() != rb->linearDamping) body->SetLinearDamping(rb->linearDamping);
            if (type == b2_dynamicBody && body->GetMass() != std::max(rb->mass, MinMass)) ApplyMass(*rb);
            const glm::vec3 p = rb->gameObject().Position();
            if (Moved({p.x, p.z}, rb->_syncedPosition)) {
                body->SetTransform(b2Vec2(p.x, p.z), 0.0f);
                rb->_syncedPosition = {p.x, p.z};
            }
        }
        for (Collider* c : colliders) {
            auto* own = static_cast<b2Body*>(c->_ownBody);
            if (!own) continue;
            // A placement compared before compares the same: a trigger at rest costs one look.
            const uint64_t builds = c->gameObject().WorldPlacementBuilds();
            if (builds == c->_syncedBuilds) continue;
            c->_syncedBuilds = builds;
            glm::vec3 p;
            glm::quat rotation;
            c->gameObject().GetPositionAndRotation(p, rotation);
            const float angle = Turn(rotation);
            if (Moved({p.x, p.z}, c->_syncedPosition) || std::abs(angle - c->_syncedAngle) > SyncTolerance) {
                own->SetTransform(b2Vec2(p.x, p.z), angle);
                c->_syncedPosition = {p.x, p.z};
                c->_syncedAngle = angle;
            }
        }
    }

    // Moving bodies put their objects where physics left them; the height stays the object's.
    void WriteBack() {
        for (Rigidbody* rb : bodies) {
            b2Body* body = BodyOf(*rb);
            if (!body || body->GetType() == b2_staticBody) continue;
            const b2Vec2 q = body->GetPosition();
            if (!Moved({q.x, q.y}, rb->_syncedPosition)) continue;
            GameObject& object = rb->gameObject();
            object.SetPosition({q.x, object.Position().y, q.y});
            rb->_syncedPosition = {q.x, q.y};
        }
    }

    static void Tell(GameObject& self, GameObject& other, bool enter) {
        // A handler may add components; walk the ones there now.
        std::vector<Ref<Component>> components;
        components.reserve(self.Components().size());
        for (const auto& c : self.Components()) components.emplace_back(c.get());
        for (const auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            if (enter) {
                c->OnTriggerEnter(other);
            } else {
                c->OnTriggerExit(other);
            }
        }
    }

    void DeliverTriggers() {
        // Handlers may build or remove shapes; what they cause is delivered after the next step.
        std::vector<TriggerEvent> due;
        due.swap(triggers);
        for (const TriggerEvent& event : due) {
            Collider* a = event.a.Get();
            Collider* b = event.b.Get();
            if (!a || !b) continue;  // one side was destroyed meanwhile
            GameObject& objectA = a->gameObject();
            GameObject& objectB = b->gameObject();
            Tell(objectA, objectB, event.enter);
            Tell(objectB, objectA, event.enter);
        }
    }

    void Step() {
        BuildPending();
        SyncIn();
        world.Step(static_cast<float>(Time::FixedDeltaTime), VelocityIterations, PositionIterations);
        WriteBack();
        DeliverTriggers();
    }

    // --- contacts (inside the Box2D step: queue only) -----------------------------------------

    void Queue(b2Contact* contact, bool enter) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider* a = ColliderOf(fa);
        Collider* b = ColliderOf(fb);
        if (a && b) triggers.push_back({a, b, enter});
    }
    void BeginContact(b2Contact* contact) override { Queue(contact, true); }
    void EndContact(b2Contact* contact) override { Queue(contact, false); }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_shared<Impl>()), _scene(scene) {
    RequireLibraryShapeOverlap();
    RequireLibraryTimeOfImpact();
    Worlds().emplace_back(&scene, this);
    std::weak_ptr<Impl> impl = _impl;
    scene.SetFixedStepHook([impl] {
        if (auto live = impl.lock()) live->Step();
    });
    // Components enabled before the world existed join now.
    for (Rigidbody* rb : scene.FindComponents<Rigidbody>()) {
        if (rb->IsActiveAndEnabled()) _impl->AddBody(*rb);
    }
    for (Collider* c : scene.FindComponents<Collider>()) {
        if (c->IsActiveAndEnabled()) _impl->AddCollider(*c);
    }
}

PhysicsWorld::~PhysicsWorld() {
    // The scene may be gone already, so it is not touched: its step hook just finds no world.
    auto& worlds = Worlds();
    std::erase_if(worlds, [this](const auto& entry) { return entry.second == this; });
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    const auto& worlds = Worlds();
    for (auto it = worlds.rbegin(); it != worlds.rend(); ++it) {
        if (it->first == &scene) return it->second;
    }
    return nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, bool includeTriggers) const {
    Impl& impl = *_impl;
    impl.BuildPending();
    impl.SyncIn();

    struct Query final : b2QueryCallback {
        std::vector<b2Fixture*>& found;
        explicit Query(std::vector<b2Fixture*>& list) : found(list) {}
        bool ReportFixture(b2Fixture* fixture) override {
            found.push_back(fixture);
            return true;
        }
    } query(impl.queryFound);
    query.found.clear();
    radius = std::max(radius, 0.0f);
    b2AABB box;
    box.lowerBound = b2Vec2(center.x - radius, center.z - radius);
    box.upperBound = b2Vec2(center.x + radius, center.z + radius);
    impl.world.QueryAABB(&query, box);

    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform at(b2Vec2(center.x, center.z), b2Rot(0.0f));
    std::vector<Collider*> hits;
    for (b2Fixture* fixture : query.found) {
        if (!includeTriggers && fixture->IsSensor()) continue;
        if (!b2TestOverlap(&circle, 0, fixture->GetShape(), 0, at, fixture->GetBody()->GetTransform())) continue;
        if (Collider* c = ColliderOf(fixture)) hits.push_back(c);
    }
    return hits;
}

void PhysicsWorld::Step() { _impl->Step(); }

void PhysicsWorld::AddBody(Rigidbody& body) { _impl->AddBody(body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { _impl->RemoveBody(body); }
void PhysicsWorld::AddCollider(Collider& collider) { _impl->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { _impl->RemoveCollider(collider); }

void PhysicsWorld::Leave(Rigidbody& body) {
    if (body._world) body._world->RemoveBody(body);
}

void PhysicsWorld::Leave(Collider& collider) {
    if (collider._world) collider._world->RemoveCollider(collider);
}

}  // namespace dw

// Box2D times every step and island with gettimeofday for a profile the game never reads: a
// twentieth of a headless frame. These take the place of the library's own timer (its calls to
// it go through the dynamic linker, where the executable's definitions come first), so the step
// is the same and the profile reads zero. They live here, not in a file of their own, so that
// linking the physics always brings them in.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
