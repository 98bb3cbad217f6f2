/*
 * Fixes the order in which a scene calls its components' hooks, and which components it finds by
 * type. Probe writes the hooks it gets into a shared journal, and the tests compare that journal
 * with the expected sequence. Creation, activation and reparenting run their hooks at once, or
 * after the outermost builder returns. Scene::Frame then runs the fixed steps that are due, the
 * starts, the updates and the late updates, and last deletes what was marked for destruction.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

// Shorter than the 0.02 s fixed step, so some frames have no fixed step: 60 frames make one second
// and hold 50 steps.
constexpr float FrameTime = 1.0f / 60;  // s, the headless frame

using Journal = std::vector<std::string>;

// Writes every hook it receives into a shared journal as "name.Hook".
class Probe : public Component {
public:
    Probe(Journal& journal, std::string name, uint8_t ticks = TickUpdate | TickFixedUpdate | TickLateUpdate)
        : _journal(journal), _name(std::move(name)) {
        // The choice is made in the constructor, so it is in place before the component's first
        // pass.
        SetTicks(ticks);
    }

    // The note is written before the callback runs, so whatever the callback causes comes later in
    // the journal than this Awake.
    void Awake() override { Note("Awake"); if (onAwake) onAwake(); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Leaves no note, because the number of steps differs from frame to frame and would blur the
    // order tests. They read the counter, or write a note of their own through the callback.
    void FixedUpdate() override {
        ++fixedUpdates;
        // Records what the component sees during the step, to be compared with the step length
        // later.
        fixedDeltas.push_back(time().deltaTime);
        if (onFixedUpdate) onFixedUpdate();
    }
    void Update() override {
        ++updates;
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { ++lateUpdates; Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Replaces the whole set of hooks and does not add to it, so TickNone stops them all.
    void AskForTicks(uint8_t ticks) { SetTicks(ticks); }

    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
    std::vector<float> fixedDeltas;
    std::function<void()> onAwake;
    std::function<void()> onUpdate;
    std::function<void()> onFixedUpdate;
    Probe* wired = nullptr;  // set by a builder before Awake may look at it
    bool sawWiredInAwake = false;

private:
    void Note(const char* hook) { _journal.push_back(_name + "." + hook); }
    // Kept by reference: the tests declare the journal before the scene, so it is destroyed after
    // it and is still there for a hook that runs during the scene's teardown.
    Journal& _journal;
    std::string _name;
};

// Frames-only hooks: keeps the journal readable for order tests that care about one frame.
Journal Without(const Journal& journal, const std::string& hook) {
    Journal kept;
    for (const auto& line : journal) {
        // Matches anywhere in "name.Hook", so a component's name works as well as a hook's:
        // "spawner" drops all the lines of that component.
        if (line.find(hook) == std::string::npos) kept.push_back(line);
    }
    return kept;
}

// Start waits for the first frame, while Awake and OnEnable have already run when AddComponent
// returns.
TEST(SceneLifecycle, FirstFramesRunHooksInOrder) {
    Journal journal;
    Scene scene;
    scene.CreateObject("Crate").AddComponent<Probe>(journal, "p");
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable"})) << "Awake and OnEnable run at creation";

    scene.Frame(FrameTime);  // 0.0167 s: no fixed step is due yet
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));

    journal.clear();
    auto& probe = *scene.FindComponent<Probe>();
    scene.Frame(FrameTime);  // 0.0333 s: the first fixed step
    // Read from the counter, as the journal has no entry for fixed steps.
    EXPECT_EQ(probe.fixedUpdates, 1);
    EXPECT_EQ(journal, (Journal{"p.Update", "p.LateUpdate"}));
}

TEST(SceneLifecycle, BuildDefersAwakeUntilTheBuilderReturns) {
    Journal journal;
    Scene scene;
    Probe* first = nullptr;
    scene.Build([&] {
        auto& root = scene.CreateObject("Store");
        first = &root.AddComponent<Probe>(journal, "first");
        auto& second = scene.CreateObject("Desk", &root).AddComponent<Probe>(journal, "second");
        // Set after AddComponent, which works only because Awake is held back; outside a builder
        // it would already have run.
        first->onAwake = [first] { first->sawWiredInAwake = first->wired != nullptr; };
        EXPECT_TRUE(journal.empty()) << "no Awake may run while the template is being wired";
        first->wired = &second;
    });
    EXPECT_TRUE(first->sawWiredInAwake);
    // Each component gets its Awake and OnEnable together before the next one's turn; it is not
    // all the Awakes first.
    EXPECT_EQ(journal, (Journal{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

// The builder gets a root that is already made and adds to it. No Awake runs until it returns, so
// `owner` can be given a component that is created after it.
TEST(SceneLifecycle, InstantiateWiresTheTemplateBeforeAwake) {
    TemplateRegistry registry;
    Journal journal;
    registry.Register("Stations/Store", [&](GameObject& root) {
        auto& owner = root.AddComponent<Probe>(journal, "owner");
        owner.onAwake = [&owner] { owner.sawWiredInAwake = owner.wired != nullptr; };
        auto& child = root.GetScene().CreateObject("Desk", &root);
        child.SetLocalPosition({0, 1, 0});
        owner.wired = &child.AddComponent<Probe>(journal, "desk");
    });
    // The scene is given a pointer to the registry, which is declared first and so outlives it.
    Scene scene(&registry);
    GameObject& parent = scene.CreateObject("Slot");
    parent.SetLocalPosition({5, 0, 0});

    GameObject* store = scene.Instantiate("Stations/Store", &parent);
    ASSERT_NE(store, nullptr);
    // The root is named after the last part of the path.
    EXPECT_EQ(store->name, "Store");
    EXPECT_EQ(store->Parent(), &parent);
    EXPECT_TRUE(store->GetComponent<Probe>()->sawWiredInAwake);
    // The slot's (5,0,0) plus the desk's (0,1,0); the store itself sits at its parent's origin.
    EXPECT_EQ(store->FindChild("Desk")->Position(), glm::vec3(5, 1, 0)) << "the template keeps its local placement";
    // Slot, store and desk.
    EXPECT_EQ(scene.ObjectCount(), 3u);
}

TEST(SceneLifecycle, NestedTemplatesWakeWhenTheOutermostBuilderReturns) {
    TemplateRegistry registry;
    Journal journal;
    registry.Register("Pile", [&](GameObject& root) { root.AddComponent<Probe>(journal, "pile"); });
    registry.Register("Factory", [&](GameObject& root) {
        root.AddComponent<Probe>(journal, "factory");
        GameObject* pile = root.GetScene().Instantiate("Pile", &root);
        // A failed ASSERT leaves only this lambda, not the test, so the outer pointer is checked
        // again below.
        ASSERT_NE(pile, nullptr);
        EXPECT_TRUE(journal.empty()) << "the inner template waits for the outer one";
        // The outer builder can still wire the inner template's component, because neither has
        // woken yet.
        pile->GetComponent<Probe>()->wired = root.GetComponent<Probe>();
    });
    Scene scene(&registry);
    GameObject* factory = scene.Instantiate("Factory");
    ASSERT_NE(factory, nullptr);
    // Creation order holds across templates: the factory's component was added before the pile was
    // instantiated.
    EXPECT_EQ(journal, (Journal{"factory.Awake", "factory.OnEnable", "pile.Awake", "pile.OnEnable"}));
    EXPECT_EQ(factory->FindChild("Pile")->GetComponent<Probe>()->wired, factory->GetComponent<Probe>());
}

TEST(SceneLifecycle, InstantiateOfAnUnknownPathLogsAndReturnsNull) {
    TemplateRegistry registry;
    Scene scene(&registry);
    // The recent lines are shared by everything that logs, so they are emptied first; the last one
    // then comes from the call below.
    Log::ClearRecent();
    EXPECT_EQ(scene.Instantiate("Stations/Nothing"), nullptr);
    const auto lines = Log::Recent();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, spdlog::level::err);
    EXPECT_NE(lines.back().text.find("Stations/Nothing"), std::string::npos);
    // The failed call must not leave an empty root behind.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// An Awake that instantiates a template must not wake the rest of the outer template before
// the instantiating component's own OnEnable.
TEST(SceneLifecycle, AwakeThatInstantiatesWakesOnlyTheNewTemplate) {
    // The builder has returned by the time the spawner wakes, so the coin is not held back: it
    // gets both its hooks inside the spawner's Awake. The spawner's OnEnable follows, and the
    // label, still waiting from the outer build, comes last.
    TemplateRegistry registry;
    Journal journal;
    registry.Register("Coin", [&](GameObject& root) { root.AddComponent<Probe>(journal, "coin"); });
    Scene scene(&registry);
    scene.Build([&] {
        auto& root = scene.CreateObject("Pile");
        auto& spawner = root.AddComponent<Probe>(journal, "spawner");
        spawner.onAwake = [&] { EXPECT_NE(scene.Instantiate("Coin"), nullptr); };
        root.AddComponent<Probe>(journal, "label");
    });
    EXPECT_EQ(journal, (Journal{"spawner.Awake", "coin.Awake", "coin.OnEnable", "spawner.OnEnable", "label.Awake",
                                "label.OnEnable"}));
}

// An object activated inside a builder wakes its components only once the builder returns.
TEST(SceneLifecycle, ActivatingInsideBuildStillDefersAwake) {
    Journal journal;
    Scene scene;
    scene.Build([&] {
        auto& root = scene.CreateObject("Hidden");
        root.SetActive(false);
        root.AddComponent<Probe>(journal, "p");
        // Outside a builder this call would wake the component at once, as it was added while the
        // object was inactive.
        root.SetActive(true);
        EXPECT_TRUE(journal.empty());
    });
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable"}));
}

TEST(SceneLifecycle, TicksAreOptIn) {
    struct Case {
        uint8_t ticks;
        int updates, fixedUpdates, lateUpdates;
    };
    // One second at 60 frames: 60 updates and late updates, 50 fixed steps.
    const Case cases[] = {
        {TickNone, 0, 0, 0},
        {TickUpdate, 60, 0, 0},
        {TickFixedUpdate, 0, 50, 0},
        {TickLateUpdate, 0, 0, 60},
        {TickUpdate | TickFixedUpdate | TickLateUpdate, 60, 50, 60},
    };
    for (const Case& c : cases) {
        Journal journal;
        Scene scene;
        auto& probe = scene.CreateObject("o").AddComponent<Probe>(journal, "p", c.ticks);
        for (int i = 0; i < 60; ++i) scene.Frame(FrameTime);
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(static_cast<int>(c.ticks));
        EXPECT_EQ(probe.updates, c.updates);
        EXPECT_EQ(probe.fixedUpdates, c.fixedUpdates);
        EXPECT_EQ(probe.lateUpdates, c.lateUpdates);
    }
}

TEST(SceneLifecycle, FixedStepsFollowGameTime) {
    struct Case {
        float frameTime;  // s
        float timeScale;
        int frames;
        int fixedSteps;
    };
    // Steps come from scaled time divided by 0.02 s, rounded down: 3 frames of 1/60 s make 0.05 s,
    // which holds 2 steps. The sums that come to a whole second must give exactly 50, so rounding
    // in the added frame times may not cost the last step.
    const Case cases[] = {
        {1.0f / 60, 1.0f, 60, 50},    // one second
        {1.0f / 60, 1.0f, 3, 2},      // 0.05 s
        {1.0f / 60, 0.0f, 60, 0},     // paused: no physics at all
        {1.0f / 60, 0.5f, 120, 50},   // two real seconds at half speed
        {1.0f / 30, 1.0f, 30, 50},
        {0.1f, 1.0f, 10, 50},         // slow frames take several steps each
        {0.02f, 1.0f, 50, 50},
    };
    for (const Case& c : cases) {
        Journal journal;
        Scene scene;
        auto& probe = scene.CreateObject("o").AddComponent<Probe>(journal, "p", TickFixedUpdate);
        // The scale is part of the scene's own time and has to be set before the first frame
        // counts.
        scene.GetTime().timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) scene.Frame(c.frameTime);
        EXPECT_EQ(probe.fixedUpdates, c.fixedSteps)
            << "frame " << c.frameTime << " s, scale " << c.timeScale << ", " << c.frames << " frames";
    }
}

// Counts second by second, so an error that builds up over 30 s shows as a second with 49 or 51
// steps, where a total might hide it.
TEST(SceneLifecycle, EverySimulatedSecondHasFiftyFixedSteps) {
    Journal journal;
    Scene scene;
    auto& probe = scene.CreateObject("o").AddComponent<Probe>(journal, "p", TickFixedUpdate);
    for (int second = 0; second < 30; ++second) {
        const int before = probe.fixedUpdates;
        for (int i = 0; i < 60; ++i) scene.Frame(FrameTime);
        ASSERT_EQ(probe.fixedUpdates - before, 50) << "second " << second;
    }
}

// FixedUpdate reads the 0.02 s step it runs for, not the frame's delta (1/60 s).
TEST(SceneLifecycle, FixedUpdateSeesTheFixedStepAsDeltaTime) {
    Journal journal;
    Scene scene;
    auto& probe = scene.CreateObject("o").AddComponent<Probe>(journal, "p", TickFixedUpdate | TickUpdate);
    float updateDelta = 0;
    // Read inside the update, since deltaTime holds the fixed step while the fixed steps run and
    // must be back at the frame's 0.1 s by then.
    probe.onUpdate = [&] { updateDelta = probe.time().deltaTime; };
    for (int i = 0; i < 10; ++i) scene.Frame(0.1f);
    // Ten frames of 0.1 s at five steps each.
    ASSERT_EQ(probe.fixedDeltas.size(), 50u);
    for (float dt : probe.fixedDeltas) EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_FLOAT_EQ(updateDelta, 0.1f);
}

// The first of five fixed steps adds one probe and the update adds another. Neither may tick in
// that frame, not even in the four fixed steps still to come, because neither has had its Start.
TEST(SceneLifecycle, ComponentsAddedDuringAPassFirstTickNextFrame) {
    Journal journal;
    Scene scene;
    GameObject& other = scene.CreateObject("other");
    auto& spawner = scene.CreateObject("spawner").AddComponent<Probe>(journal, "spawner", TickUpdate | TickFixedUpdate);
    Probe* fromUpdate = nullptr;
    Probe* fromFixed = nullptr;
    spawner.onUpdate = [&] {
        // Adds a single probe, however often the hook runs.
        if (!fromUpdate) fromUpdate = &other.AddComponent<Probe>(journal, "fromUpdate");
    };
    spawner.onFixedUpdate = [&] {
        if (!fromFixed) fromFixed = &other.AddComponent<Probe>(journal, "fromFixed");
    };
    scene.Frame(0.1f);  // five fixed steps, then the update
    ASSERT_NE(fromUpdate, nullptr);
    ASSERT_NE(fromFixed, nullptr);
    EXPECT_EQ(fromFixed->fixedUpdates, 0) << "no fixed step of the frame it was added in";
    EXPECT_EQ(fromFixed->updates, 0);
    EXPECT_EQ(fromUpdate->updates, 0);
    EXPECT_EQ(fromUpdate->lateUpdates, 0) << "no late update before its Start";

    journal.clear();
    scene.Frame(FrameTime);
    // The fixed steps came first in the frame, so that one was added first.
    EXPECT_EQ(Without(journal, "spawner"), (Journal{"fromFixed.Start", "fromUpdate.Start", "fromFixed.Update",
                                                    "fromUpdate.Update", "fromFixed.LateUpdate", "fromUpdate.LateUpdate"}));
}

// A component that asks for a hook during the pass gets it in this pass when it comes after the
// one asking, as if every component were walked in creation order; else from the next frame.
TEST(SceneLifecycle, TicksAskedForDuringAPassKeepCreationOrder) {
    // The pass has gone by `before` when the asker runs, so that one waits a frame. It has yet to
    // reach `after`, which is called at once, and `quiet`, which is dropped before its turn.
    Journal journal;
    Scene scene;
    auto& before = scene.CreateObject("before").AddComponent<Probe>(journal, "before", TickNone);
    auto& asker = scene.CreateObject("asker").AddComponent<Probe>(journal, "asker", TickUpdate);
    auto& after = scene.CreateObject("after").AddComponent<Probe>(journal, "after", TickNone);
    auto& quiet = scene.CreateObject("quiet").AddComponent<Probe>(journal, "quiet", TickUpdate);
    // Gets the starts over with, so that the journal below holds only updates.
    scene.Frame(FrameTime);
    asker.onUpdate = [&] {
        before.AskForTicks(TickUpdate);
        after.AskForTicks(TickUpdate);
        quiet.AskForTicks(TickNone);
    };
    journal.clear();
    scene.Frame(FrameTime);
    EXPECT_EQ(Without(journal, "LateUpdate"), (Journal{"asker.Update", "after.Update"}));
    // The hooks asked for stay in force without being asked for again.
    asker.onUpdate = nullptr;
    journal.clear();
    scene.Frame(FrameTime);
    EXPECT_EQ(Without(journal, "LateUpdate"), (Journal{"before.Update", "asker.Update", "after.Update"}));
}

// Components stop asking for hooks and ask again, between frames and from another's update, and
// one is destroyed: every pass calls exactly those asking when it reaches them, in creation order.
TEST(SceneLifecycle, TicksStoppedAndAskedAgainKeepCreationOrder) {
    // Compares 400 frames of random changes with a plain model: `asks` holds what each probe
    // wants, and the expected journal is built from it by index, which is also creation order.
    constexpr int Count = 7;
    constexpr int Gone = 4;  // destroyed half way
    // A fixed seed gives the same changes in every run, so a failing frame can be reproduced.
    std::mt19937 random(11);
    Journal journal;
    Scene scene;
    std::vector<Probe*> probes;
    std::vector<uint8_t> asks(Count);
    for (int i = 0; i < Count; ++i) {
        // The first is the clock: it marks every fixed step and never changes.
        asks[i] = i == 0 ? static_cast<uint8_t>(TickFixedUpdate) : static_cast<uint8_t>(random() & 7);
        Probe& probe = scene.CreateObject("o" + std::to_string(i)).AddComponent<Probe>(journal, "p" + std::to_string(i), asks[i]);
        // Adds the note that Probe leaves out, since here the fixed steps are part of the order
        // under test.
        probe.onFixedUpdate = [&journal, i] { journal.push_back("p" + std::to_string(i) + ".FixedUpdate"); };
        probes.push_back(&probe);
    }
    // Takes the one-time hooks out of the way; the journal is cleared before each compared frame.
    scene.Frame(FrameTime);
    // Appends what one pass should write: a line for each index whose mask has the tick.
    auto pass = [&](const std::vector<uint8_t>& ticks, Tick tick, const char* hook, Journal& out) {
        for (int i = 0; i < Count; ++i) {
            if (ticks[i] & tick) out.push_back("p" + std::to_string(i) + "." + hook);
        }
    };
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 1; i < Count; ++i) {
            // After frame 200 the probe is deleted and its pointer must not be used.
            if (i == Gone && frame > 200) continue;
            if (random() % 3 == 0) {
                asks[i] = static_cast<uint8_t>(random() & 7);
                probes[i]->AskForTicks(asks[i]);
            }
        }
        // Marked, it goes on until the end of the frame.
        if (frame == 200) scene.Destroy(&probes[Gone]->gameObject());
        // The first one that updates changes another's hooks from its update.
        const int changer = static_cast<int>(std::find_if(asks.begin(), asks.end(), [](uint8_t t) { return t & TickUpdate; }) -
                                             asks.begin());
        // Gives 1 to 6, so the clock at index 0 is never changed.
        int changed = 1 + static_cast<int>(random() % (Count - 1));
        // The deleted probe cannot be asked, so the first one after the clock takes its place.
        if (changed == Gone && frame > 200) changed = 1;
        const auto changedTo = static_cast<uint8_t>(random() & 7);
        for (int i = 1; i < Count; ++i) {
            // Removes the last frame's callback, which would otherwise repeat its old change.
            if (i != Gone || frame <= 200) probes[i]->onUpdate = nullptr;
        }
        std::vector<uint8_t> after = asks;
        // If no probe wants updates, the search ends at Count; nobody makes a change and `after`
        // stays equal to `asks`.
        if (changer < Count) {
            after[changed] = changedTo;
            probes[changer]->onUpdate = [&probes, changed, changedTo] { probes[changed]->AskForTicks(changedTo); };
        }
        journal.clear();
        scene.Frame(FrameTime);

        // The number of steps is read from the clock's notes, so the model need not repeat the
        // scene's time arithmetic.
        const auto steps = std::count(journal.begin(), journal.end(), "p0.FixedUpdate");
        Journal expected;
        // The fixed steps run before the update pass, so they still follow the old masks.
        for (int step = 0; step < steps; ++step) pass(asks, TickFixedUpdate, "FixedUpdate", expected);
        // A change made in the update pass counts there for those the pass has not reached.
        std::vector<uint8_t> seen = asks;
        // With changer 2, a change to probe 5 counts in this pass, but one to probe 1 or to 2
        // itself comes too late for it. The late pass, which starts afterwards, uses the new masks
        // for all of them.
        for (int i = changer + 1; i < Count; ++i) seen[i] = after[i];
        pass(seen, TickUpdate, "Update", expected);
        pass(after, TickLateUpdate, "LateUpdate", expected);
        // The deletion comes after the late updates, so these two lines close the frame.
        if (frame == 200) expected.insert(expected.end(), {"p4.OnDisable", "p4.OnDestroy"});
        ASSERT_EQ(journal, expected) << "frame " << frame;
        asks = after;
        // An empty mask takes the deleted probe out of the model, and it is never drawn again.
        if (frame == 200) asks[Gone] = TickNone;
    }
}

// Lookups by type see what was added and stop seeing what was destroyed, in creation order,
// also for a type asked for before any such component existed; a visit sees the same.
TEST(SceneLifecycle, FindComponentsFollowsAddsAndDestroys) {
    Journal journal;
    Scene scene;
    // Collects what a visit passes, so it can be compared with the list from FindComponents.
    auto visited = [&scene] {
        std::vector<Probe*> seen;
        scene.ForEachComponent<Probe>([&seen](Probe& probe) { seen.push_back(&probe); });
        return seen;
    };
    // Asks before there is a Probe; the empty answer must not be kept once one is added.
    EXPECT_EQ(scene.FindComponent<Probe>(), nullptr);
    GameObject& first = scene.CreateObject("first");
    auto& a = first.AddComponent<Probe>(journal, "a");
    GameObject& second = scene.CreateObject("second");
    auto& b = second.AddComponent<Probe>(journal, "b");
    // Added to the first object but after `b`, so the order a, b, c shows that results follow
    // creation and are not grouped by object.
    auto& c = first.AddComponent<Probe>(journal, "c");
    EXPECT_EQ(scene.FindComponents<Probe>(), (std::vector<Probe*>{&a, &b, &c}));
    EXPECT_EQ(visited(), scene.FindComponents<Probe>());
    // A lookup by base type finds the derived components too.
    EXPECT_EQ(scene.FindComponents<Component>().size(), 3u);

    scene.Destroy(&first);
    EXPECT_EQ(scene.FindComponent<Probe>(), &a) << "a marked object lives until the end of the frame";
    scene.Frame(FrameTime);
    EXPECT_EQ(scene.FindComponents<Probe>(), (std::vector<Probe*>{&b}));
    EXPECT_EQ(visited(), scene.FindComponents<Probe>());
    auto& d = scene.CreateObject("third").AddComponent<Probe>(journal, "d");
    // A new component goes to the end, and the deletion leaves the order of the others alone.
    EXPECT_EQ(scene.FindComponents<Probe>(), (std::vector<Probe*>{&b, &d}));
    EXPECT_EQ(scene.FindComponent<Probe>(), &b);
}

// Components with bases at other places than their start: an interface that is no component,
// and a component that is a second base.
struct Sound {
    virtual ~Sound() = default;
    int volume = 3;
};
class Horn : public Component {};
class FogHorn final : public Horn {};
class Bell final : public Sound, public Component {};
class Siren final : public Component, public Sound {};

// The first of an object's components that is a T, by dynamic_cast.
template <class T>
T* FirstByCast(const GameObject& object) {
    // Goes through the components in the object's own order and does a fresh cast for each, which
    // gives the answer the kept lookups are measured against.
    for (const auto& c : object.Components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

// A class's answers are kept after the first object asked: later objects of the same class,
// whatever their components' order, get each base at its own place.
TEST(SceneLifecycle, LookupsByTypeFindEachBaseAtItsPlace) {
    // The second round builds objects of the same classes again, so their lookups can be answered
    // from what the first round left behind.
    Scene scene;
    std::vector<GameObject*> objects;
    for (int round = 0; round < 2; ++round) {
        GameObject& a = scene.CreateObject("a");
        a.AddComponent<Bell>();
        a.AddComponent<FogHorn>();
        GameObject& b = scene.CreateObject("b", &a);
        b.AddComponent<Siren>();
        b.AddComponent<Horn>();
        b.AddComponent<Bell>();
        objects.push_back(&a);
        objects.push_back(&b);
    }
    for (const GameObject* o : objects) {
        SCOPED_TRACE(o->name);
        // Object "a" has no Siren and "b" no FogHorn, so a lookup that should find nothing is
        // compared as well.
        EXPECT_EQ(o->GetComponent<Component>(), FirstByCast<Component>(*o));
        EXPECT_EQ(o->GetComponent<Horn>(), FirstByCast<Horn>(*o));
        EXPECT_EQ(o->GetComponent<FogHorn>(), FirstByCast<FogHorn>(*o));
        EXPECT_EQ(o->GetComponent<Sound>(), FirstByCast<Sound>(*o));
        EXPECT_EQ(o->GetComponent<Bell>(), FirstByCast<Bell>(*o));
        EXPECT_EQ(o->GetComponent<Siren>(), FirstByCast<Siren>(*o));
        ASSERT_NE(o->GetComponent<Sound>(), nullptr);
        // Reads a field through the base pointer; a pointer to the wrong place in the object would
        // not find the 3 there.
        EXPECT_EQ(o->GetComponent<Sound>()->volume, 3);
    }
    std::vector<Sound*> sounds;
    // The search includes the object it is called on, so a's own bell comes first.
    objects[0]->GetComponentsInChildren(sounds);
    ASSERT_EQ(sounds.size(), 3u) << "a's bell, b's siren and bell";
    EXPECT_EQ(sounds[1], dynamic_cast<Sound*>(objects[1]->GetComponent<Siren>()));
    const std::vector<Horn*> horns = scene.FindComponents<Horn>();
    // A FogHorn counts as a Horn: two in each round, over two rounds.
    ASSERT_EQ(horns.size(), 4u);
    EXPECT_EQ(horns[0], objects[0]->GetComponent<FogHorn>());
    EXPECT_EQ(horns[1], objects[1]->GetComponent<Horn>());
}

TEST(SceneLifecycle, InactiveObjectsNeitherStartNorTick) {
    Journal journal;
    Scene scene;
    GameObject& crate = scene.CreateObject("crate");
    auto& probe = crate.AddComponent<Probe>(journal, "p");
    // Switched off before the first frame, so the component has been enabled but never started.
    crate.SetActive(false);
    for (int i = 0; i < 60; ++i) scene.Frame(FrameTime);
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    // The counters are checked too, because a fixed step would leave no trace in the journal.
    EXPECT_EQ(probe.updates + probe.fixedUpdates + probe.lateUpdates, 0);

    journal.clear();
    crate.SetActive(true);
    EXPECT_EQ(journal, (Journal{"p.OnEnable"}));
    scene.Frame(FrameTime);
    // Start was only put off and comes with the first active frame; Awake is not repeated.
    EXPECT_EQ(journal, (Journal{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST(SceneLifecycle, DeactivatingAParentDisablesItsChildrenOnce) {
    Journal journal;
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    GameObject& deck = scene.CreateObject("deck", &raft);
    GameObject& hiddenHatch = scene.CreateObject("hatch", &deck);
    raft.AddComponent<Probe>(journal, "raft");
    deck.AddComponent<Probe>(journal, "deck");
    hiddenHatch.AddComponent<Probe>(journal, "hatch");
    // Already disabled by its own flag, so the raft's change must not disable it a second time.
    hiddenHatch.SetActive(false);
    journal.clear();

    raft.SetActive(false);
    EXPECT_EQ(journal, (Journal{"raft.OnDisable", "deck.OnDisable"}));
    journal.clear();
    raft.SetActive(true);
    EXPECT_EQ(journal, (Journal{"raft.OnEnable", "deck.OnEnable"})) << "the hatch stays off by its own flag";
    EXPECT_FALSE(hiddenHatch.ActiveInHierarchy());
}

// The kept ActiveInHierarchy must be what walking the parents' flags gives, after any change
// anywhere above.
TEST(SceneLifecycle, ActiveInHierarchyFollowsEveryChangeAbove) {
    struct Edit {
        const char* name;
        std::function<void(Scene&, GameObject& raft, GameObject& deck, GameObject& crate, GameObject& shed)> apply;
    };
    // Each edit reaches the tree by a different way: an object's own flag, a new parent, leaving a
    // parent, or being created under one.
    const Edit edits[] = {
        {"the root off", [](Scene&, GameObject& raft, GameObject&, GameObject&, GameObject&) { raft.SetActive(false); }},
        {"the root off, the middle off, the root on",
         [](Scene&, GameObject& raft, GameObject& deck, GameObject&, GameObject&) {
             raft.SetActive(false);
             // The deck is already inactive through the raft, so this changes only its own flag;
             // the flag must then keep it off when the raft comes back.
             deck.SetActive(false);
             raft.SetActive(true);
         }},
        {"moved under an inactive object", [](Scene&, GameObject&, GameObject& deck, GameObject&, GameObject& shed) {
             shed.SetActive(false);
             // The crate and the lid move along with the deck and have to turn inactive too.
             deck.SetParent(&shed);
         }},
        {"moved out from under an inactive object",
         [](Scene&, GameObject& raft, GameObject&, GameObject& crate, GameObject&) {
             raft.SetActive(false);
             crate.SetParent(nullptr);
         }},
        {"made under an inactive object", [](Scene& scene, GameObject&, GameObject&, GameObject& crate, GameObject&) {
             crate.SetActive(false);
             // The new object's own flag is on, yet it must be inactive from the start.
             scene.CreateObject("made", &crate);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Scene scene;
        GameObject& raft = scene.CreateObject("raft");
        GameObject& deck = scene.CreateObject("deck", &raft);
        GameObject& crate = scene.CreateObject("crate", &deck);
        // Never edited itself, so it shows whether a change gets all the way down.
        scene.CreateObject("lid", &crate);
        GameObject& shed = scene.CreateObject("shed");
        edit.apply(scene, raft, deck, crate, shed);
        std::vector<const GameObject*> all;
        for (const auto& root : scene.Roots()) all.push_back(root.get());
        // Goes by index because the list grows as children are appended, which could invalidate an
        // iterator. When it ends, `all` holds the whole tree.
        for (size_t i = 0; i < all.size(); ++i) {
            for (const auto& child : all[i]->Children()) all.push_back(child.get());
        }
        for (const GameObject* o : all) {
            bool walked = true;
            // An object is active only if its own flag and those of all its parents are on; one
            // that is off is enough to make `walked` false.
            for (const GameObject* p = o; p; p = p->Parent()) walked = walked && p->ActiveSelf();
            EXPECT_EQ(o->ActiveInHierarchy(), walked) << o->name;
        }
    }
}

TEST(SceneLifecycle, InactiveAtCreationWakesWhenFirstActivated) {
    Journal journal;
    Scene scene;
    GameObject* parent = nullptr;
    scene.Build([&] {
        parent = &scene.CreateObject("panel");
        // Comes before the components are added, so leaving the builder has nothing to wake. The
        // button's own flag stays on; it is held back by its parent alone.
        parent->SetActive(false);
        parent->AddComponent<Probe>(journal, "panel");
        scene.CreateObject("button", parent).AddComponent<Probe>(journal, "button");
    });
    scene.Frame(FrameTime);
    EXPECT_TRUE(journal.empty()) << "nothing on an inactive object wakes";

    parent->SetActive(true);
    // The put-off Awakes run inside SetActive, parent first, without waiting for a frame.
    EXPECT_EQ(journal, (Journal{"panel.Awake", "panel.OnEnable", "button.Awake", "button.OnEnable"}));
    journal.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"panel.OnDisable", "button.OnDisable", "panel.OnEnable", "button.OnEnable"}))
        << "Awake runs only once";
}

// Being disabled holds back OnEnable, Start and the ticks but not Awake, unlike an inactive
// object, where Awake waits as well.
TEST(SceneLifecycle, DisabledComponentWakesButStartsOnlyOnceEnabled) {
    Journal journal;
    Scene scene;
    Probe* probe = nullptr;
    scene.Build([&] {
        probe = &scene.CreateObject("o").AddComponent<Probe>(journal, "p");
        probe->SetEnabled(false);
    });
    scene.Frame(FrameTime);
    EXPECT_EQ(journal, (Journal{"p.Awake"}));

    // Enabling calls OnEnable at once, and the frame that follows brings Start ahead of the first
    // update.
    probe->SetEnabled(true);
    scene.Frame(FrameTime);
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
    journal.clear();
    probe->SetEnabled(false);
    scene.Frame(FrameTime);
    EXPECT_EQ(journal, (Journal{"p.OnDisable"})) << "a disabled component does not tick";
}

// SetParent runs the hooks itself, so no frame is needed. The item's own flag stays on throughout,
// which is why moving it back to the top enables it again.
TEST(SceneLifecycle, ReparentingUnderAnInactiveObjectDisables) {
    Journal journal;
    Scene scene;
    GameObject& shelf = scene.CreateObject("shelf");
    shelf.SetActive(false);
    GameObject& item = scene.CreateObject("item");
    item.AddComponent<Probe>(journal, "item");
    journal.clear();
    item.SetParent(&shelf);
    EXPECT_EQ(journal, (Journal{"item.OnDisable"}));
    item.SetParent(nullptr);
    EXPECT_EQ(journal, (Journal{"item.OnDisable", "item.OnEnable"}));
}

}  // namespace
}  // namespace dw
