/*
 * Drives tweens by stepping a Scene a fixed frame at a time and checks what they have applied and
 * called back after an exact number of frames. The tests create tweens through the scene's
 * TweenManager, adjust them through the returned handle, then run up to one frame before an
 * expected event and one frame further, so that both early and late events fail. They cover
 * timing, easing, loops, pausing, killing, links to objects and sequences. Callbacks write to
 * local variables by reference, so those must live as long as the tweens run.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>

namespace dw {
namespace {

// 1/60 has no exact float value, so sixty of them need not add up to exactly 1. The frame counts
// below still expect a tween to end on the nominal frame, with no extra frame for rounding.
constexpr float FrameTime = 1.0f / 60;  // s

// Lets a test run code of its own from inside a frame's update, before the tweens of that frame
// have finished.
class Updater : public Component {
public:
    Updater() { SetTicks(TickUpdate); }
    void Update() override {
        // Calling an empty std::function throws, and some tests run frames before they set the
        // callback.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};

// gtest builds a new fixture for each test, so no tween or object carries over. Tests that loop
// over cases make a local Scene per case for the same reason.
class TweenTest : public ::testing::Test {
protected:
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }
    TweenManager& tweens() { return scene.Tweens(); }

    Scene scene;
};

TEST_F(TweenTest, ValueEndsExactlyAtItsDuration) {
    struct Case {
        float duration;  // s
        Ease ease;
        int frames;      // at 1/60 s
    };
    const Case cases[] = {
        {1.0f, Ease::Linear, 60},  {0.5f, DefaultEase, 30},  {2.0f, Ease::InOutSine, 120},
        {0.3f, Ease::OutBack, 18}, {0.1f, Ease::InBack, 6},  {1.5f, Ease::OutBounce, 90},
        {0.7f, Ease::InSine, 42},  {3.0f, Ease::OutElastic, 180},
    };
    for (const Case& c : cases) {
        Scene local;
        float value = 0;
        int completions = 0;
        local.Tweens().Value(0.1f, 7.3f, c.duration, [&](float v) { value = v; }).SetEase(c.ease).OnComplete([&] {
            ++completions;
        });
        // Stops one frame short of the end. For 1.5 s that is 89 of 90 frames, and completion must
        // not have come yet.
        for (int i = 0; i < c.frames - 1; ++i) local.Frame(FrameTime);
        SCOPED_TRACE(::testing::Message() << "duration " << c.duration << " ease " << static_cast<int>(c.ease));
        EXPECT_EQ(completions, 0) << "completed a frame early";
        local.Frame(FrameTime);
        // Compared exactly: the last step has to apply the end value itself, not an interpolation
        // that comes close to it.
        EXPECT_EQ(value, 7.3f);
        EXPECT_EQ(completions, 1);
        // Frames past the end show that completion is not called twice and that the finished tween
        // is dropped.
        for (int i = 0; i < 30; ++i) local.Frame(FrameTime);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(local.Tweens().ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it covers the eases whose values lie from Linear to OutBounce.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << "ease " << e;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << "ease " << e;
        // Progress beyond the end is held at 1 and does not extrapolate.
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << "ease " << e;
    }
}

TEST_F(TweenTest, DelayHoldsTheStart) {
    // Lies outside the tween's range of 2 to 8, so any applied value would be noticed.
    float value = -1;
    bool started = false;
    TweenHandle handle = tweens().Value(2, 8, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetDelay(0.5f);
    handle.Get()->onStart = [&] { started = true; };
    Run(29);
    EXPECT_EQ(value, -1) << "nothing is applied during the delay";
    EXPECT_FALSE(started);
    // Frame 30 uses up the 0.5 s delay, so the tween starts with no time of its own behind it and
    // applies its start value, 2. The duration counts from here and ends at frame 60.
    Run(1);
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(value, 2);
    Run(29);
    EXPECT_LT(value, 8);
    Run(1);
    EXPECT_EQ(value, 8);
}

TEST_F(TweenTest, LoopsPlayTheirCount) {
    // Worked example: frame 40 is 2/3 s, one 0.5 s loop plus 1/6 s, a third of the way through the
    // second loop. Restart shows 1/3 there, while Yoyo runs back from 1 and shows 2/3. The single
    // loop is probed at frame 20, still on its way up at 2/3. Yoyo ends at 0 after an even number
    // of loops and at 1 after an odd one.
    struct Case {
        int loops;
        LoopType type;
        int probeFrame;    // 2/3 s in
        float probeValue;
        int endFrame;
        float endValue;
    };
    // 0.5 s per loop, 0 to 1, linear.
    const Case cases[] = {
        {3, LoopType::Restart, 40, 1.0f / 3, 90, 1},
        {2, LoopType::Yoyo, 40, 2.0f / 3, 60, 0},
        {3, LoopType::Yoyo, 40, 2.0f / 3, 90, 1},
        {1, LoopType::Yoyo, 20, 2.0f / 3, 30, 1},
    };
    for (const Case& c : cases) {
        Scene local;
        float value = -1;
        int completions = 0;
        local.Tweens()
            .Value(0, 1, 0.5f, [&](float v) { value = v; })
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { ++completions; });
        SCOPED_TRACE(::testing::Message() << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        int frame = 0;
        for (; frame < c.probeFrame; ++frame) local.Frame(FrameTime);
        EXPECT_NEAR(value, c.probeValue, 1e-4);
        // Carries on with the same frame counter, so endFrame counts from the start of the tween
        // and not from the probe.
        for (; frame < c.endFrame - 1; ++frame) local.Frame(FrameTime);
        EXPECT_EQ(completions, 0);
        local.Frame(FrameTime);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(value, c.endValue);
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    float value = 0;
    int completions = 0;
    TweenHandle handle = tweens().Value(0, 1, 0.25f, [&](float v) { value = v; }).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    // Ten seconds, or forty loops of 0.25 s, without ending.
    Run(600);
    EXPECT_TRUE(handle.IsActive());
    handle.Kill();
    // Killing leaves the value wherever it stood, so it is remembered here and must not move
    // again.
    const float frozen = value;
    Run(30);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(value, frozen);
    EXPECT_EQ(completions, 0) << "killing does not complete";
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    handle.SetDelay(1).SetLoops(2).OnComplete([] {});  // harmless once ended
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    float scaled = -1, unscaled = -1;
    tweens().Value(0, 1, 1.0f, [&](float v) { scaled = v; });
    tweens().Value(0, 1, 1.0f, [&](float v) { unscaled = v; }).SetUpdate(true);
    scene.GetTime().timeScale = 0;
    Run(60);
    EXPECT_EQ(unscaled, 1);
    // Not -1: even with a time step of zero the scaled tween starts and applies its start value,
    // but gets no further.
    EXPECT_EQ(scaled, 0);
}

TEST_F(TweenTest, LinkedTweenDiesQuietlyWithItsObject) {
    GameObject& coin = scene.CreateObject("coin");
    int completions = 0;
    float value = 0;
    // A tween of a plain value knows no object, so SetLink ties it to the coin. The Scale tween
    // below is given the coin as its target and must end with it without that call.
    TweenHandle linked = tweens().Value(0, 1, 1.0f, [&](float v) { value = v; }).SetLink(coin).OnComplete([&] { ++completions; });
    TweenHandle scale = tweens().Scale(coin, glm::vec3(3), 1.0f).OnComplete([&] { ++completions; });
    Run(30);
    scene.Destroy(&coin);
    Run(60);
    EXPECT_EQ(completions, 0);
    // The handles outlive their tweens and can still be asked.
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, FadeRunsFromTheGroupsOpacityAndDiesWithItsObject) {
    GameObject& map = scene.CreateObject("map");
    CanvasGroup& group = map.AddComponent<CanvasGroup>();
    // Fade is given no start value, so it has to read this one: halfway from 0.2 to 1 is 0.6.
    group.alpha = 0.2f;
    tweens().Fade(group, 1.0f, 1.0f).SetEase(Ease::Linear);
    Run(30);
    EXPECT_NEAR(group.alpha, 0.6f, 0.02f) << "halfway from where the group stood";
    Run(30);
    EXPECT_EQ(group.alpha, 1.0f);
    TweenHandle fadeOut = tweens().Fade(group, 0.0f, 1.0f);
    Run(10);
    // The group goes with its object, so from here on the test looks at the handle and no longer
    // at the group.
    scene.Destroy(&map);
    Run(60);
    EXPECT_FALSE(fadeOut.IsActive());
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// A tween whose object is destroyed earlier in its last frame does not call back.
TEST_F(TweenTest, LinkedTweenEndingInTheFrameItsObjectIsDestroyedStaysQuiet) {
    GameObject& coin = scene.CreateObject("coin");
    Updater& updater = scene.CreateObject("director").AddComponent<Updater>();
    int completions = 0;
    tweens().Value(0, 1, 0.5f, [](float) {}).SetLink(coin).OnComplete([&] { ++completions; });
    // 29 of the tween's 30 frames. The destruction and the tween's end then fall in the same
    // single frame.
    Run(29);
    updater.onUpdate = [&] { scene.Destroy(&coin); };
    Run(1);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    GameObject& box = scene.CreateObject("box");
    int completions = 0;
    // Ten frames are 1/6 s, well inside the 1 s delay, so the kill below meets a tween that has
    // not started.
    TweenHandle move = tweens().LocalMove(box, {4, 0, 0}, 2.0f).SetDelay(1.0f).OnComplete([&] { ++completions; });
    Run(10);
    move.Kill(true);
    EXPECT_EQ(box.LocalPosition(), glm::vec3(4, 0, 0)) << "an unstarted tween also lands on its end";
    EXPECT_EQ(completions, 1);
    // Killing an ended tween again does nothing, so completion stays at one call.
    move.Kill(true);
    Run(200);
    EXPECT_EQ(completions, 1);

    float value = 0;
    TweenHandle yoyo = tweens().Value(0, 5, 1.0f, [&](float v) { value = v; }).SetLoops(2, LoopType::Yoyo);
    // A third of the way up the first loop, so the 0 checked below comes from the jump and not
    // from a tween that never moved.
    Run(20);
    yoyo.Kill(true);
    EXPECT_EQ(value, 0) << "an even yoyo ends where it began";
}

TEST_F(TweenTest, SequenceKeepsItsTimeline) {
    float a = 0, b = 0, c = 0;
    int callbacks = 0, completions = 0;
    // The timeline built here: a and b from 0 to 1 s, a gap to 1.5 s, the callback at that point,
    // then c until 2 s. In frames the marks are 60, 90 and 120.
    auto sequence = tweens().NewSequence();
    sequence->Append(TweenManager::Detach(tweens().Value(0, 1, 1.0f, [&](float v) { a = v; })));
    // Join starts together with the item appended last, so b runs beside a and adds nothing to the
    // length.
    sequence->Join(TweenManager::Detach(tweens().Value(0, 2, 1.0f, [&](float v) { b = v; })));
    sequence->AppendInterval(0.5f);
    sequence->AppendCallback([&] { ++callbacks; });
    sequence->Append(TweenManager::Detach(tweens().Value(0, 3, 0.5f, [&](float v) { c = v; })));
    sequence->onComplete = [&] { ++completions; };
    // 1 + 0.5 + 0.5: the joined tween and the callback take no time of their own.
    EXPECT_FLOAT_EQ(sequence->duration, 2.0f);

    Run(59);
    EXPECT_LT(a, 1);
    Run(1);  // 1.0 s
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 0);
    Run(29);
    EXPECT_EQ(callbacks, 0);
    Run(1);  // 1.5 s
    EXPECT_EQ(callbacks, 1);
    Run(29);
    EXPECT_LT(c, 3);
    EXPECT_EQ(completions, 0);
    Run(1);  // 2.0 s
    EXPECT_EQ(c, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(callbacks, 1);
    Run(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// Completing a sequence completes its children: their end values and callbacks are not lost.
TEST_F(TweenTest, CompletingASequenceCompletesItsChildren) {
    float a = 0, c = 0;
    int callbacks = 0, completions = 0;
    auto sequence = tweens().NewSequence();
    sequence->Append(TweenManager::Detach(tweens().Value(0, 1, 1.0f, [&](float v) { a = v; })));
    sequence->AppendCallback([&] { ++callbacks; });
    sequence->Append(TweenManager::Detach(tweens().Value(0, 3, 0.5f, [&](float v) { c = v; })));
    sequence->onComplete = [&] { ++completions; };
    Run(10);
    // At 1/6 s the first child is under way, and the callback and the last child have not been
    // reached. Completing must bring all three to their end.
    TweenHandle(sequence).Kill(true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(completions, 1);
    // Two seconds, longer than the whole 1.5 s timeline, so a child left running would show up as
    // a second call.
    Run(120);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(completions, 1);
}

// At a time scale of 0.5 each frame adds 1/120 s of game time, so a 0.5 s delay takes 60 frames.
// At scale 0 the call never comes unless it is unscaled. With a delay of 0 it comes in the first
// frame, not inside DelayedCall itself.
TEST_F(TweenTest, DelayedCallFiresOnItsClock) {
    struct Case {
        float delay;  // s
        bool unscaled;
        float timeScale;
        int framesNotYet;
        int framesDone;  // -1: never within the test
    };
    const Case cases[] = {
        {1.0f, false, 1.0f, 59, 60},
        {0.5f, false, 0.5f, 59, 60},
        {1.0f, false, 0.0f, 300, -1},
        {1.0f, true, 0.0f, 59, 60},
        {0.0f, false, 1.0f, 0, 1},
    };
    for (const Case& c : cases) {
        Scene local;
        local.GetTime().timeScale = c.timeScale;
        int calls = 0;
        local.Tweens().DelayedCall(c.delay, [&] { ++calls; }, c.unscaled);
        int frame = 0;
        for (; frame < c.framesNotYet; ++frame) local.Frame(FrameTime);
        EXPECT_EQ(calls, 0) << "delay " << c.delay << " frame " << frame;
        // For a call that must never come, the check after 300 frames was the last one.
        if (c.framesDone < 0) continue;
        for (; frame < c.framesDone; ++frame) local.Frame(FrameTime);
        EXPECT_EQ(calls, 1) << "delay " << c.delay << " frame " << frame;
    }
}

TEST_F(TweenTest, TweensMadeDuringThePassStartInTheNextPass) {
    int secondApplied = 0;
    float second = -1;
    // Ends in frame 30, and its completion makes the next tween while the manager is still going
    // through its tweens.
    tweens().Value(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        tweens().Value(10, 20, 0.5f, [&](float v) {
            second = v;
            ++secondApplied;
        }).SetEase(Ease::Linear);
    });
    Run(30);
    EXPECT_EQ(secondApplied, 0);
    Run(1);
    EXPECT_EQ(secondApplied, 1);
    // One frame is 1/30 of the 0.5 s duration. A tween that had also advanced in the pass that
    // made it would already show twice that step.
    EXPECT_NEAR(second, 10 + 10 * (1.0f / 30), 1e-3);
    Run(29);
    EXPECT_EQ(second, 20);
}

// A tween made in an update first advances in the next frame: taking that frame's delta would
// end it a frame before its duration of game time had passed.
TEST_F(TweenTest, ATweenCountsFromTheFrameItWasMadeIn) {
    Updater& updater = scene.CreateObject("maker").AddComponent<Updater>();
    int completions = 0;
    Run(29);
    bool made = false;
    updater.onUpdate = [&] {
        // Update runs in each frame, so without this guard a new tween would be made every time.
        if (made) return;
        made = true;  // at 0.5 s, so it ends at 1.0 s
        tweens().Value(0, 1, 0.5f, [](float) {}).OnComplete([&] { ++completions; });
    };
    Run(1);
    // Made in frame 30, the tween needs 30 full frames after it: still running at frame 59,
    // complete at frame 60.
    Run(29);
    EXPECT_EQ(completions, 0);
    Run(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillAllFromACallbackIsSafe) {
    int calls = 0;
    // Five tweens are made before the delayed call and five after it, so KillAll runs with others
    // on both sides of the one being processed.
    for (int i = 0; i < 5; ++i) tweens().Value(0, 1, 2.0f, [](float) {}).OnComplete([&] { ++calls; });
    tweens().DelayedCall(0.5f, [&] {
        ++calls;
        tweens().KillAll();
    });
    for (int i = 0; i < 5; ++i) tweens().Value(0, 1, 2.0f, [](float) {}).OnComplete([&] { ++calls; });
    // Three seconds, past the 2 s end of the other tweens. The single call counted is the delayed
    // one, so none of the killed tweens completed.
    Run(180);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, MoveReachesItsWorldTargetUnderAParent) {
    GameObject& raft = scene.CreateObject("raft");
    raft.SetLocalPosition({10, 0, 0});
    raft.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    raft.SetLocalScale(glm::vec3(2));
    GameObject& crate = scene.CreateObject("crate", &raft);
    // The target is in world terms. Under this raft it is the local position (-2, 0.5, -3.5):
    // doubled to (-4, 1, -7), turned to (-7, 1, 4), then moved by 10 along x to (3, 1, 4).
    tweens().Move(crate, {3, 1, 4}, 0.5f);
    Run(30);
    EXPECT_LT(glm::length(crate.Position() - glm::vec3(3, 1, 4)), 1e-4f);
}

TEST_F(TweenTest, ObjectTweensMoveTheirOwnObjectWhateverLifeTheyAreLinkedTo) {
    // Each from what the object shows when the tween starts; linked to another object's life,
    // the tween still moves its own object, and ends when that other object goes.
    struct Case {
        const char* name;
        std::function<TweenHandle(TweenManager&, GameObject&)> make;
        // Reduces what the tween changes to one number, so that a single set of checks serves
        // scale, position and rotation, the last as an angle in degrees.
        std::function<float(const GameObject&)> read;
        float start, half, end;
    };
    const Case cases[] = {
        {"scale", [](TweenManager& t, GameObject& o) { return t.Scale(o, glm::vec3(3), 1.0f); },
         [](const GameObject& o) { return o.LocalScale().x; }, 1, 2, 3},
        {"local move", [](TweenManager& t, GameObject& o) { return t.LocalMove(o, {4, 0, 0}, 1.0f); },
         [](const GameObject& o) { return o.LocalPosition().x; }, 0, 2, 4},
        {"move", [](TweenManager& t, GameObject& o) { return t.Move(o, {14, 0, 0}, 1.0f); },
         [](const GameObject& o) { return o.Position().x; }, 10, 12, 14},
        {"local rotate",
         [](TweenManager& t, GameObject& o) {
             return t.LocalRotate(o, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1.0f);
         },
         [](const GameObject& o) { return glm::degrees(glm::angle(o.LocalRotation())); }, 0, 45, 90},
    };
    for (const Case& c : cases) {
        for (const bool lifeEnds : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (lifeEnds ? ", linked life ends" : ""));
            Scene local;
            GameObject& raft = local.CreateObject("raft");
            raft.SetLocalPosition({10, 0, 0});
            GameObject& crate = local.CreateObject("crate", &raft);
            GameObject& lamp = local.CreateObject("lamp");
            // Three stretches of 30 frames follow: the delay, the first half and the second half.
            // The raft stands at x = 10, so the world move runs from 10 to 14 while the local move
            // runs from 0 to 4.
            c.make(local.Tweens(), crate).SetEase(Ease::Linear).SetDelay(0.5f).SetLink(lamp);
            for (int i = 0; i < 30; ++i) local.Frame(FrameTime);
            EXPECT_NEAR(c.read(crate), c.start, 1e-4f) << "moved during its delay";
            for (int i = 0; i < 30; ++i) local.Frame(FrameTime);
            EXPECT_NEAR(c.read(crate), c.half, 1e-3f);
            EXPECT_NEAR(lamp.LocalScale().x, 1.0f, 0.0f) << "the linked object moved";
            if (lifeEnds) local.Destroy(&lamp);
            for (int i = 0; i < 30; ++i) local.Frame(FrameTime);
            // If the lamp went at the halfway mark, the crate stays where it was then; the tween
            // is not carried to its end.
            EXPECT_NEAR(c.read(crate), lifeEnds ? c.half : c.end, 1e-3f);
            EXPECT_EQ(local.Tweens().ActiveCount(), 0u);
        }
    }
}

TEST_F(TweenTest, ReadTweensRoundIntegersAndLandOnTheirTarget) {
    // Halves round away from zero: 2.5 becomes 3, -2.5 becomes -3 and 0.5 becomes 1. Cutting off
    // the fraction would give 2, -2 and 0.
    const struct {
        int from, to;
        int half;  // after half the duration, linear
    } cases[] = {{0, 5, 3}, {0, -5, -3}, {10, 11, 11}, {7, 7, 7}, {-3, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        Scene local;
        int value = c.from;
        int reads = 0;
        local.Tweens()
            .To<int>([&] { ++reads; return value; }, [&](const int& v) { value = v; }, c.to, 1.0f)
            .SetEase(Ease::Linear);
        value = c.from;
        for (int i = 0; i < 30; ++i) local.Frame(FrameTime);
        EXPECT_EQ(value, c.half);
        for (int i = 0; i < 30; ++i) local.Frame(FrameTime);
        EXPECT_EQ(value, c.to);
        EXPECT_EQ(reads, 1) << "the start is read once, when the tween starts";
    }
}

}  // namespace
}  // namespace dw
