#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr float FrameTime = 1.0f / 60;  // s

// Counts its destroy hooks by object name in a shared tally.
class Mortal : public Component {
public:
    using Tally = std::map<std::string, int>;
    // Without a second tally the disable hook counts nothing.
    explicit Mortal(Tally& destroyed, Tally* disabled = nullptr) : _destroyed(destroyed), _disabled(disabled) {
        SetTicks(TickUpdate | TickLateUpdate);
    }

    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
    void OnDisable() override {
        if (_disabled) ++(*_disabled)[gameObject().name];
    }
    void OnDestroy() override {
        // The object can still be asked for its name here, since it is deleted only after its
        // hooks have run.
        ++_destroyed[gameObject().name];
        if (onDestroy) onDestroy();
    }

    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    std::function<void()> onDestroy;

private:
    // Refers to the test's own map, so the map has to outlive the component's last hook.
    Tally& _destroyed;
    Tally* _disabled;
};

class DestroyTest : public ::testing::Test {
protected:
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& object = scene.CreateObject(name, parent);
        object.AddComponent<Mortal>(destroyed, &disabled);
        return object;
    }
    Mortal& MortalOf(GameObject& object) { return *object.GetComponent<Mortal>(); }

    // Declared before the scene: its teardown still counts into them.
    Mortal::Tally destroyed;
    Mortal::Tally disabled;
    // The scene is given a pointer to it, so it too is declared first and destroyed last.
    TemplateRegistry registry;
    Scene scene{&registry};
};

TEST_F(DestroyTest, MarkedObjectLivesUntilTheEndOfTheFrame) {
    GameObject& crate = Make("crate");
    GameObject& watcher = Make("watcher");
    Ref<GameObject> crateRef = &crate;
    Ref<Mortal> mortalRef = &MortalOf(crate);
    bool aliveInLateUpdate = false;
    // The watcher marks the crate in Update and looks at it again in LateUpdate of the same frame,
    // between the mark and the flush.
    MortalOf(watcher).onUpdate = [&] { scene.Destroy(crateRef.Get()); };
    MortalOf(watcher).onLateUpdate = [&] { aliveInLateUpdate = crateRef && mortalRef && crateRef->IsPendingDestroy(); };

    scene.Frame(FrameTime);
    EXPECT_TRUE(aliveInLateUpdate) << "a destroyed object is still there for the rest of its frame";
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(mortalRef);
    EXPECT_EQ(destroyed["crate"], 1);
    EXPECT_EQ(disabled["crate"], 1);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
    GameObject& raft = Make("raft");
    GameObject& deck = Make("deck", &raft);
    GameObject& mast = Make("mast", &deck);
    Make("bystander");
    Ref<GameObject> deckRef = &deck, mastRef = &mast;
    ASSERT_EQ(scene.ObjectCount(), 4u);

    scene.Destroy(&raft);
    // The mark reaches a grandchild at once, without waiting for the flush.
    EXPECT_TRUE(mast.IsPendingDestroy());
    scene.Frame(FrameTime);
    EXPECT_FALSE(deckRef);
    EXPECT_FALSE(mastRef);
    // Comparing the whole map also shows that the bystander's hook did not run.
    EXPECT_EQ(destroyed, (Mortal::Tally{{"raft", 1}, {"deck", 1}, {"mast", 1}}));
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(DestroyTest, OnDestroyRunsOnceHoweverOftenDestroyIsAsked) {
    GameObject& raft = Make("raft");
    GameObject& deck = Make("deck", &raft);
    // The deck is marked by itself and again through its parent, and must still be torn down just
    // once.
    scene.Destroy(&deck);
    scene.Destroy(&raft);
    scene.Destroy(&raft);
    // Falls due about 30 frames from now, when the raft is long gone; the 60 frames below run past
    // that moment.
    scene.Destroy(&raft, 0.5);
    scene.Frame(FrameTime);
    for (int i = 0; i < 60; ++i) scene.Frame(FrameTime);
    EXPECT_EQ(destroyed, (Mortal::Tally{{"raft", 1}, {"deck", 1}}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(DestroyTest, OnDestroyMayDestroyAndCreateMore) {
    registry.Register("Coin", [&](GameObject& root) { root.AddComponent<Mortal>(destroyed); });
    GameObject& chest = Make("chest");
    GameObject& lid = Make("lid");
    Ref<GameObject> lidRef = &lid;
    GameObject* coin = nullptr;
    // Runs inside the flush, so the lid is marked while other objects are being torn down.
    MortalOf(chest).onDestroy = [&] {
        scene.Destroy(lidRef.Get());
        coin = scene.Instantiate("Coin");
    };
    scene.Destroy(&chest);
    scene.Frame(FrameTime);

    // The lid has gone in the same frame, so the flush has to go on until nothing marked is left.
    EXPECT_FALSE(lidRef);
    EXPECT_EQ(destroyed["lid"], 1);
    ASSERT_NE(coin, nullptr);
    // Nobody marked the coin, so it must survive both the flush that made it and the next frame.
    Ref<GameObject> coinRef = coin;
    EXPECT_TRUE(coinRef);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    scene.Frame(FrameTime);
    EXPECT_TRUE(coinRef);
}

TEST_F(DestroyTest, DelayedDestroyUsesGameTime) {
    struct Case {
        double delay;  // s
        float timeScale;
        int framesAlive;  // at 1/60 s
        int framesGone;
    };
    const Case cases[] = {
        {1.0, 1.0f, 54, 60},   // not yet at 0.9 s, gone at 1.0 s
        {0.5, 0.5f, 59, 60},   // half speed: 0.5 s of game time is one real second
        {2.0, 1.0f, 119, 120},
    };
    for (const Case& c : cases) {
        // Each case has its own scene, so no game time or time scale is carried over. The tally is
        // declared before the scene because the scene's end still counts into it.
        Mortal::Tally tally;
        Scene local;
        GameObject& fish = local.CreateObject("fish");
        fish.AddComponent<Mortal>(tally);
        Ref<GameObject> ref = &fish;
        local.GetTime().timeScale = c.timeScale;
        local.Destroy(&fish, c.delay);
        // Runs on through both loops, so both limits count frames from the call to Destroy.
        int frame = 0;
        for (; frame < c.framesAlive; ++frame) local.Frame(FrameTime);
        EXPECT_TRUE(ref) << "delay " << c.delay << " at frame " << frame;
        for (; frame < c.framesGone; ++frame) local.Frame(FrameTime);
        EXPECT_FALSE(ref) << "delay " << c.delay << " at frame " << frame;
        EXPECT_EQ(tally["fish"], 1);
    }
}

TEST_F(DestroyTest, DelayedDestroyWaitsWhileGameTimeIsPaused) {
    GameObject& fish = Make("fish");
    Ref<GameObject> ref = &fish;
    scene.Destroy(&fish, 0.5);
    // Two real seconds pass without any game time, so the whole delay of 0.5 s is still ahead and
    // takes the 30 frames that follow.
    scene.GetTime().timeScale = 0;
    for (int i = 0; i < 120; ++i) scene.Frame(FrameTime);
    EXPECT_TRUE(ref);
    scene.GetTime().timeScale = 1;
    for (int i = 0; i < 30; ++i) scene.Frame(FrameTime);
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, DelayedDestroyOfAnObjectAlreadyGoneIsHarmless) {
    GameObject& fish = Make("fish");
    scene.Destroy(&fish, 0.5);
    // Takes the fish in the first frame. The delayed request then falls due with its object gone
    // and must not touch it.
    scene.Destroy(&fish);
    for (int i = 0; i < 60; ++i) scene.Frame(FrameTime);
    EXPECT_EQ(destroyed["fish"], 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(DestroyTest, UnloadDestroysEverythingWithItsHooks) {
    GameObject& raft = Make("raft");
    Make("deck", &raft);
    Make("sea");
    scene.Frame(FrameTime);
    // Called outside a frame, Unload does all its work before it returns; no frame runs before the
    // checks.
    scene.Unload();
    EXPECT_EQ(destroyed, (Mortal::Tally{{"raft", 1}, {"deck", 1}, {"sea", 1}}));
    EXPECT_EQ(disabled, (Mortal::Tally{{"raft", 1}, {"deck", 1}, {"sea", 1}}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.Roots().empty());
}

// Objects made by an OnDestroy during Unload do not outlive the scene's end.
TEST_F(DestroyTest, UnloadAlsoEndsWhatOnDestroyCreates) {
    GameObject& raft = Make("raft");
    // The debris has no handler of its own, so the chain ends with it, but Unload has to look
    // again after running the hooks.
    MortalOf(raft).onDestroy = [&] { Make("debris"); };
    scene.Unload();
    EXPECT_EQ(destroyed["debris"], 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.Roots().empty());
}

// Unload from inside an update must not delete components the update pass is still walking.
TEST_F(DestroyTest, UnloadFromAnUpdateFinishesAtTheEndOfTheFrame) {
    GameObject& director = Make("director");
    for (int i = 0; i < 8; ++i) Make("crate" + std::to_string(i));
    Ref<GameObject> directorRef = &director;
    MortalOf(director).onUpdate = [&] { scene.Unload(); };
    scene.Frame(FrameTime);
    EXPECT_FALSE(directorRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // The director and the eight crates, each under its own name.
    EXPECT_EQ(destroyed.size(), 9u);
    // Would reach any component that had been deleted but was still listed for updates.
    scene.Frame(FrameTime);
}

// A child taken out of a destroyed parent before the flush is still destroyed in the flush, not
// left marked for ever.
TEST_F(DestroyTest, MarkedChildMovedAwayIsStillDestroyed) {
    GameObject& raft = Make("raft");
    GameObject& barrel = Make("barrel", &raft);
    Ref<GameObject> barrelRef = &barrel;
    scene.Destroy(&raft);
    // The raft no longer leads to the barrel, so the barrel's own mark has to be enough to have it
    // destroyed.
    barrel.SetParent(nullptr);
    scene.Frame(FrameTime);
    EXPECT_FALSE(barrelRef);
    EXPECT_EQ(destroyed["barrel"], 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(DestroyTest, ChildCreatedUnderAMarkedParentGoesWithIt) {
    GameObject& raft = Make("raft");
    scene.Destroy(&raft);
    GameObject& late = Make("late", &raft);
    // A new child takes over its parent's mark as it is created, since the call that marked the
    // raft came before it existed.
    EXPECT_TRUE(late.IsPendingDestroy());
    Ref<GameObject> lateRef = &late;
    scene.Frame(FrameTime);
    EXPECT_FALSE(lateRef);
    EXPECT_EQ(destroyed["late"], 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// A component added during the flush to an object already torn down leaves the scene's update
// list with its object (else the next frame would use it after it is freed).
TEST_F(DestroyTest, ComponentAddedDuringTheFlushIsDestroyedToo) {
    GameObject& first = Make("first");
    GameObject& second = Make("second");
    Ref<GameObject> firstRef = &first;
    MortalOf(second).onDestroy = [&] {
        // The first object's hooks have already run, but its Ref still answers: it is not deleted
        // before the second object's hook has run.
        if (GameObject* f = firstRef.Get()) f->AddComponent<Mortal>(destroyed);
    };
    scene.Destroy(&first);
    scene.Destroy(&second);
    scene.Frame(FrameTime);
    // One comes from the component that Make added and one from the late component, both counted
    // under the same object name.
    EXPECT_EQ(destroyed["first"], 2) << "both components of the first object were destroyed";
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // A new object and two more frames make the update pass run again, which would touch a
    // component left behind in its list.
    Make("next");
    scene.Frame(FrameTime);
    scene.Frame(FrameTime);
}

// Reads the scene's roots as its object is deleted, the way a component's teardown might.
class RootWatcher : public Component {
public:
    explicit RootWatcher(std::vector<std::string>& seen) : _seen(seen) {}
    ~RootWatcher() override {
        const auto& roots = gameObject().GetScene().Roots();
        for (size_t i = 0; i < roots.size(); ++i) {
            if (!roots[i]) {
                _seen.push_back("<empty slot>");
            } else if (roots[i]->SiblingIndex() != i) {
                _seen.push_back("<" + roots[i]->name + " out of place>");
            }
        }
    }

private:
    std::vector<std::string>& _seen;
};

// Deleting roots in any order, many in one frame or all at the end, leaves the rest in their
// order, and nothing deleted meanwhile sees a gap in the list.
TEST_F(DestroyTest, DestroyedRootsLeaveTheOthersInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<size_t> destroy;  // root places, in the order they are destroyed
        bool unload;
    };
    const Case cases[] = {
        {"front to back", {0, 1, 2}, false},
        {"back to front", {5, 4, 3}, false},
        {"scattered", {4, 0, 2}, false},
        {"one in the middle", {3}, false},
        {"every root", {0, 1, 2, 3, 4, 5}, false},
        {"unload", {}, true},
    };
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;  // before the scene, whose end still writes to it
        TemplateRegistry templates;
        Scene roots{&templates};
        std::vector<GameObject*> made;
        for (const std::string& n : names) {
            made.push_back(&roots.CreateObject(n));
            made.back()->AddComponent<RootWatcher>(seen);
            roots.CreateObject(n + " child", made.back());
        }
        std::vector<std::string> expected;
        for (size_t i = 0; i < names.size(); ++i) {
            if (std::find(c.destroy.begin(), c.destroy.end(), i) == c.destroy.end()) expected.push_back(names[i]);
        }
        for (size_t i : c.destroy) roots.Destroy(made[i]);
        if (c.unload) {
            roots.Unload();
            expected.clear();
        }
        roots.Frame(FrameTime);
        std::vector<std::string> left;
        for (const auto& root : roots.Roots()) left.push_back(root->name);
        EXPECT_EQ(left, expected);
        EXPECT_EQ(roots.ObjectCount(), 2 * expected.size());
        EXPECT_TRUE(seen.empty()) << seen.front();
        // The list still takes and gives up roots in place.
        GameObject& late = roots.CreateObject("late");
        late.SetSiblingIndex(0);
        EXPECT_EQ(roots.Roots().front().get(), &late);
        roots.Destroy(&late);
        roots.Frame(FrameTime);
        left.clear();
        for (const auto& root : roots.Roots()) left.push_back(root->name);
        EXPECT_EQ(left, expected);
        seen.clear();  // the scene's own end reads the roots too
    }
}

// Roots leave their slot when they move under a parent and the list closes up later; in every
// mix of moves, returns, reorders, deletions and new roots, the order is the one a list that
// closes up at once would have, and each root knows its place.
TEST_F(DestroyTest, RootsKeepTheirOrderWhileTheyMoveUnderParentsAndBack) {
    struct Case {
        const char* name;
        // Steps: "a>b" a goes under b, "a<" a back to the roots, "a@0" a to place 0, "+x" a new
        // root x, "-a" a destroyed, "." a frame, "?" the order read.
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"several leave before a read", {"b>a", "d>a", "e>c", "?", "b<", "?"}},
        {"leave and come back unread", {"a>e", "c>e", "a<", "b>e", "c<", "?"}},
        {"a new root behind a gap", {"b>a", "+x", "c>a", "+y", "?", "x@0", "?"}},
        {"reordered with gaps", {"b>a", "e@1", "?", "d>a", "a@9", "?"}},
        {"deleted over gaps", {"b>a", "d>c", "-e", ".", "?", "b<", "-a", "+z", ".", "?"}},
        {"leaves during a frame", {"b>a", ".", "?", "d>a", "c>a", ".", "b<", "?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateRegistry templates;
        Scene stage{&templates};
        std::map<std::string, GameObject*> objects;
        std::vector<std::string> expected;  // the roots, in order
        for (const char* n : {"a", "b", "c", "d", "e"}) {
            objects[n] = &stage.CreateObject(n);
            expected.push_back(n);
        }
        auto erase = [&](const std::string& n) { std::erase(expected, n); };
        for (const std::string& step : c.steps) {
            SCOPED_TRACE(step);
            const std::string who = step.substr(0, 1);
            if (step.size() == 3 && step[1] == '>') {
                objects[who]->SetParent(objects[step.substr(2)]);
                erase(who);
            } else if (step.size() == 2 && step[1] == '<') {
                objects[who]->SetParent(nullptr);
                expected.push_back(who);
            } else if (step.size() == 3 && step[1] == '@') {
                objects[who]->SetSiblingIndex(static_cast<size_t>(step[2] - '0'));
                erase(who);
                const size_t at = std::min(static_cast<size_t>(step[2] - '0'), expected.size());
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), who);
            } else if (step[0] == '+') {
                objects[step.substr(1)] = &stage.CreateObject(step.substr(1));
                expected.push_back(step.substr(1));
            } else if (step[0] == '-') {
                stage.Destroy(objects[step.substr(1)]);
                erase(step.substr(1));
            } else if (step == ".") {
                stage.Frame(FrameTime);
            } else {
                std::vector<std::string> order;
                for (const auto& root : stage.Roots()) order.push_back(root->name);
                EXPECT_EQ(order, expected);
                for (size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(objects[expected[i]]->SiblingIndex(), i) << expected[i];
                }
            }
        }
    }
}

// Components of any age go from every list of the scene: the oldest, the newest, some between,
// in one frame or over several, with new ones made in between. What is left ticks and is found
// in creation order.
TEST_F(DestroyTest, TheDeadLeaveEveryListWhateverTheirAge) {
    struct Case {
        const char* name;
        // Steps: a letter destroys that object, "+x" makes a new one, "." plays a frame.
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"the oldest", {"a", "."}},
        {"the newest", {"f", "."}},
        {"the oldest and the newest", {"f", "a", "."}},
        {"some between", {"c", "d", "."}},
        {"every one", {"a", "b", "c", "d", "e", "f", "."}},
        {"newer first, then older", {"e", ".", "b", "."}},
        {"older after newer ones were made", {"+g", "+h", ".", "g", ".", "b", "+i", "h", "."}},
        {"a new one made in the frame they go", {"+g", "c", "g", "+h", "."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mortal::Tally gone;
        TemplateRegistry templates;
        Scene stage{&templates};
        std::vector<std::string> ticked;
        std::map<std::string, GameObject*> objects;
        std::vector<std::string> expected;  // the live ones, in creation order
        auto make = [&](const std::string& n) {
            GameObject& object = stage.CreateObject(n);
            Mortal& mortal = object.AddComponent<Mortal>(gone);
            mortal.onUpdate = [&ticked, n] { ticked.push_back(n); };
            objects[n] = &object;
            expected.push_back(n);
        };
        for (const char* n : {"a", "b", "c", "d", "e", "f"}) make(n);
        stage.Frame(FrameTime);  // every one started
        for (const std::string& step : c.steps) {
            SCOPED_TRACE(step);
            if (step[0] == '+') {
                make(step.substr(1));
            } else if (step == ".") {
                stage.Frame(FrameTime);
            } else {
                stage.Destroy(objects[step]);
                std::erase(expected, step);
            }
        }
        std::vector<std::string> found;
        for (const Mortal* m : stage.FindComponents<Mortal>()) found.push_back(m->gameObject().name);
        EXPECT_EQ(found, expected);
        stage.Frame(FrameTime);  // anything made in the steps starts here
        ticked.clear();
        stage.Frame(FrameTime);
        EXPECT_EQ(ticked, expected);
        EXPECT_EQ(stage.ObjectCount(), expected.size());
        stage.Unload();
    }
}

// Objects torn down in one frame are deleted in the order they were marked: a hook that runs
// late in the flush finds those before its object gone and those after it still there.
TEST_F(DestroyTest, AHookLateInTheFlushSeesTheObjectsBeforeItGoneAndTheRestThere) {
    GameObject& first = Make("first");
    GameObject& second = Make("second");
    GameObject& third = Make("third");
    Ref<GameObject> firstRef = &first, secondRef = &second, thirdRef = &third;
    bool firstThere = true, thirdThere = false;
    // Added by the third object's OnDestroy, after the second's hooks ran, the second's new
    // component goes through its hooks when the deletions reach the second object.
    MortalOf(third).onDestroy = [&] {
        if (GameObject* s = secondRef.Get()) {
            s->AddComponent<Mortal>(destroyed).onDestroy = [&] {
                firstThere = static_cast<bool>(firstRef);
                thirdThere = static_cast<bool>(thirdRef);
            };
        }
    };
    scene.Destroy(&first);
    scene.Destroy(&second);
    scene.Destroy(&third);
    scene.Frame(FrameTime);
    EXPECT_EQ(destroyed["second"], 2);
    EXPECT_FALSE(firstThere);
    EXPECT_TRUE(thirdThere);
    EXPECT_FALSE(thirdRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

}  // namespace
}  // namespace dw
