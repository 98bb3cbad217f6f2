/*
 * Tests SceneLoader, which swaps named sets of objects within one Scene. The fixture registers
 * three builders, each making a root with a Marker that journals its waking and its destruction. A
 * test asks for loads and then calls the fixture's Frame, which runs the scene's frame and after
 * it the loader's Update. An asynchronous load takes two such calls: the first marks the old
 * objects, the second builds the new ones after the old are gone.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw {
namespace {

constexpr float FrameTime = 1.0f / 60;  // s

using Journal = std::vector<std::string>;

class Marker : public Component {
public:
    Journal* journal = nullptr;
    std::string label;
    // Uses journal without a null check, so it has to run after the builder has set journal and
    // label.
    void Awake() override { journal->push_back(label + " awake"); }
    void OnDestroy() override { journal->push_back(label + " destroyed"); }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest() {
        for (const char* name : {"First", "Second", "Third"}) {
            // name is captured as a pointer to a string literal, which stays valid for a load
            // asked for much later.
            loader.Register(name, [this, name](Scene& s) {
                auto& marker = s.CreateObject(name).AddComponent<Marker>();
                marker.journal = &journal;
                marker.label = name;
            });
        }
    }
    void Frame() {
        scene.Frame(FrameTime);
        loader.Update();
    }
    bool Has(const std::string& name) {
        for (const auto& root : scene.Roots()) {
            // A marked object stays among the roots until its frame ends, so it is left out here.
            if (root->name == name && !root->IsPendingDestroy()) return true;
        }
        return false;
    }

    // The loader refers to the scene, and the markers write to the journal. This order creates
    // each before its user and destroys it after.
    Journal journal;
    Scene scene;
    SceneLoader loader{scene};
};

TEST_F(SceneLoaderTest, LoadCompletesAfterTheOldSceneHadOneMoreFrame) {
    ASSERT_TRUE(loader.LoadScene("First"));
    Frame();
    auto load = loader.LoadSceneAsync("Second");
    ASSERT_NE(load, nullptr);
    int completions = 0;
    Connection done = load->completed.Connect([&] { ++completions; });

    Frame();  // the frame it was asked in ends: the first scene is marked
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(completions, 0);
    Frame();  // the first scene's objects end with this frame; then the second is built
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(journal, (Journal{"First awake", "First destroyed", "Second awake"}));
    EXPECT_EQ(loader.ActiveSceneName(), "Second");
    // One more frame shows that completed is not sent again.
    Frame();
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneLoaderTest, KeptObjectsSurviveEveryLoad) {
    loader.LoadScene("First");
    GameObject& manager = scene.CreateObject("Manager");
    GameObject& child = scene.CreateObject("Child", &manager);
    GameObject& moved = scene.CreateObject("Moved", &scene.CreateObject("Holder"));
    loader.DontDestroyOnLoad(manager);
    loader.DontDestroyOnLoad(moved);  // a child goes to the roots to be kept
    EXPECT_EQ(moved.Parent(), nullptr);

    loader.LoadSceneAsync("Second");
    // Two frames finish a load, so the third is spare.
    for (int i = 0; i < 3; ++i) Frame();
    loader.LoadSceneAsync("Third");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(Has("Manager"));
    EXPECT_TRUE(Has("Moved"));
    // Has looks at roots alone, so the child is checked through its parent.
    EXPECT_EQ(child.Parent(), &manager);
    EXPECT_FALSE(Has("First"));
    EXPECT_FALSE(Has("Holder"));
    EXPECT_FALSE(Has("Second"));
    EXPECT_TRUE(Has("Third"));
}

TEST_F(SceneLoaderTest, LoadsAskedTogetherFollowInOrder) {
    loader.LoadScene("First");
    auto second = loader.LoadSceneAsync("Second");
    auto third = loader.LoadSceneAsync("Third");
    // Two loads of two frames each fit into six; the second scene is built and destroyed before
    // the third appears.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(second->isDone);
    EXPECT_TRUE(third->isDone);
    EXPECT_EQ(journal, (Journal{"First awake", "First destroyed", "Second awake", "Second destroyed", "Third awake"}));
    EXPECT_FALSE(loader.IsLoading());
}

TEST_F(SceneLoaderTest, UnknownSceneIsRefused) {
    EXPECT_FALSE(loader.LoadScene("Nowhere"));
    EXPECT_EQ(loader.LoadSceneAsync("Nowhere"), nullptr);
    // A refused name must not leave a load waiting.
    EXPECT_FALSE(loader.IsLoading());
}

}  // namespace
}  // namespace dw
