/*
 * Checks that a Ref follows its object's life and turns into none when the object is deleted,
 * however the deletion came about. Destroy only marks an object, and the deletion happens at the
 * end of the next Scene::Frame, so the tests call both before they expect none. Further cases
 * cover conversion to a base type, retargeting, and reads made in the middle of a deletion.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

constexpr float FrameTime = 1.0f / 60;  // s

class Hull : public Component {};
class Cannon : public Component {};

// Holds a handle to its object's parent and reads it while it is being deleted.
class ParentWatcher : public Component {
public:
    // The flag is kept by reference and written in the destructor, so it must still exist when the
    // component is deleted.
    ParentWatcher(Ref<GameObject> parent, bool& parentReadAsNone) : _parent(parent), _parentReadAsNone(parentReadAsNone) {}
    ~ParentWatcher() override { _parentReadAsNone = !_parent; }

private:
    Ref<GameObject> _parent;
    bool& _parentReadAsNone;
};

TEST(Ref, ReadsNoneOnceTheObjectIsDeleted) {
    Scene scene;
    GameObject& boat = scene.CreateObject("boat");
    Hull& hull = boat.AddComponent<Hull>();
    Ref<GameObject> boatRef = &boat;
    Ref<Hull> hullRef = &hull;
    // The converted handle and the copy have to be cleared as well, not just the one made from the
    // pointer.
    Ref<Component> asComponent = hullRef;  // Ref<Derived> to Ref<Base>
    Ref<Hull> copy = hullRef;

    scene.Destroy(&boat);
    EXPECT_EQ(boatRef.Get(), &boat) << "valid until the end of the frame";
    EXPECT_EQ(asComponent.Get(), &hull);
    scene.Frame(FrameTime);

    EXPECT_FALSE(boatRef);
    EXPECT_FALSE(hullRef);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(copy);
    EXPECT_EQ(boatRef.Get(), nullptr);
    // Called by name, the operator only returns its pointer, so none can be checked without
    // dereferencing it.
    EXPECT_EQ(asComponent.operator->(), nullptr);
    EXPECT_TRUE(boatRef == nullptr);
}

TEST(Ref, ConvertedRefKeepsPointingAtTheSameComponent) {
    Scene scene;
    GameObject& boat = scene.CreateObject("boat");
    boat.AddComponent<Hull>();
    // The cannon is the second component, so a conversion that fell back on the object's first one
    // would give the hull and fail.
    Cannon& cannon = boat.AddComponent<Cannon>();
    Ref<Component> asBase = Ref<Cannon>(&cannon);
    EXPECT_EQ(asBase.Get(), static_cast<Component*>(&cannon));
    EXPECT_TRUE(asBase == Ref<Component>(&cannon));
    EXPECT_FALSE(asBase == Ref<Component>(boat.GetComponent<Hull>()));
}

TEST(Ref, ResetRetargets) {
    Scene scene;
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    Ref<GameObject> ref = &a;
    // From here on the handle belongs to `b`, so the deletion of `a` must not clear it.
    ref.Reset(&b);
    scene.Destroy(&a);
    scene.Frame(FrameTime);
    EXPECT_EQ(ref.Get(), &b);
    ref.Reset();
    EXPECT_FALSE(ref);
}

TEST(Ref, ComponentOfADeletedChildReadsNoneToo) {
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    GameObject& mast = scene.CreateObject("mast", &raft);
    // Only the raft is destroyed; the mast and its cannon go with it, and the handle has to
    // notice.
    Ref<Cannon> cannonRef = &mast.AddComponent<Cannon>();
    scene.Destroy(&raft);
    scene.Frame(FrameTime);
    EXPECT_FALSE(cannonRef);
}

// While a parent deletes its children, handles to the parent read as none, so a child's
// teardown cannot reach into a half-deleted parent.
TEST(Ref, ParentReadsNoneWhileItsChildrenAreDeleted) {
    Scene scene;
    GameObject& raft = scene.CreateObject("raft");
    // Starts false, so only the watcher's destructor can make it true. The frame below deletes the
    // watcher while this local is still in scope.
    bool parentReadAsNone = false;
    scene.CreateObject("mast", &raft).AddComponent<ParentWatcher>(Ref<GameObject>(&raft), parentReadAsNone);
    scene.Destroy(&raft);
    scene.Frame(FrameTime);
    EXPECT_TRUE(parentReadAsNone);
}

}  // namespace
}  // namespace dw
