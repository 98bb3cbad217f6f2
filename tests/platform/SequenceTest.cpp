/*
 * Small coroutines, each written to show one behaviour through a journal, a flag or a counter, are
 * started on a component in a scene that is stepped by hand at 60 frames a second. StartSequence
 * runs a coroutine to its first wait, and Scene::Frame then resumes it once the wait is over. The
 * tests check in which frame that happens, and that stopping, destroying, deactivating, unloading
 * or an exception ends a sequence and frees its frame. The journal, flags and counters are written
 * through raw pointers, so they have to outlive the sequences that hold them.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/sequence/Sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {
namespace {

// Waits are checked as frame counts at this step: 0.1 s is 6 frames, 0.5 s is 30 and 1 s is 60.
constexpr float FrameTime = 1.0f / 60;  // s

using Journal = std::vector<std::string>;

// Sets a flag when the coroutine frame holding it is freed.
struct FreedFlag {
    // Written when the coroutine frame goes, which can be as late as the end of the scene. A flag
    // local to a test body dies before the fixture's scene, so a sequence holding one must have
    // ended by then; a test that leaves one waiting declares its own scene after the flags.
    bool* freed;
    explicit FreedFlag(bool* flag) : freed(flag) {}
    // A copy would set the flag when the copy died, while the coroutine frame was still alive.
    FreedFlag(const FreedFlag&) = delete;
    ~FreedFlag() { *freed = true; }
};

// A component that only hosts sequences; optionally runs a callback each update.
class Host : public Component {
public:
    Host() { SetTicks(TickUpdate); }
    void Update() override {
        // Most tests leave the callback unset, and calling an empty std::function would throw.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
    // Filled in by the test once StartSequence has returned, so that a sequence or a condition can
    // stop itself through its host.
    SequenceHandle handle;
};

// Sequences take what they touch as parameters: a coroutine's parameters live in its frame.
Sequence Steps(Journal* journal, double seconds, int count) {
    // The wait follows each step, the last one included, so "end" comes a full wait after the last
    // step: with 3 steps of 1 s it is written at 3 s, not at 2 s.
    for (int i = 0; i < count; ++i) {
        journal->push_back("step " + std::to_string(i));
        co_await Wait(seconds);
    }
    journal->push_back("end");
}

Sequence WaitThenMark(double seconds, bool* done, bool* freed) {
    // A local of the body, so it exists only once the body has begun. It is set both when the
    // coroutine finishes and when its frame is freed in the middle of the wait; done tells the two
    // apart.
    FreedFlag flag(freed);
    co_await Wait(seconds);
    *done = true;
}

Sequence RealtimeThenMark(double seconds, bool* done) {
    co_await WaitRealtime(seconds);
    *done = true;
}

Sequence NextFrames(int* frames, int count) {
    for (int i = 0; i < count; ++i) {
        co_await NextFrame();
        // Counted after the wait, so the total is the number of times the sequence was resumed.
        ++*frames;
    }
}

Sequence UntilThenMark(const bool* condition, bool* done) {
    co_await Until([condition] { return *condition; });
    *done = true;
}

Sequence Child(Journal* journal, const Time* time, double seconds, std::string name) {
    co_await Wait(seconds);
    journal->push_back(name + " ends in frame " + std::to_string(time->frameCount));
}

// The middle link of a chain three deep: it waits through a child first and then by itself, so
// both kinds of wait have to hold up its parent.
Sequence Middle(Journal* journal, const Time* time) {
    co_await Child(journal, time, 1.0, "inner");
    journal->push_back("middle goes on in frame " + std::to_string(time->frameCount));
    co_await Wait(0.5);
    journal->push_back("middle ends in frame " + std::to_string(time->frameCount));
}

Sequence Outer(Journal* journal, const Time* time, bool* freed) {
    FreedFlag flag(freed);
    journal->push_back("outer begins");
    co_await Middle(journal, time);
    journal->push_back("outer ends in frame " + std::to_string(time->frameCount));
}

Sequence StopsItself(Host* host, Journal* journal, bool* freed) {
    FreedFlag flag(freed);
    co_await Wait(0.1);  // the handle is known once StartSequence has returned
    journal->push_back("before stop");
    host->StopSequence(host->handle);
    // The stop does not cut the running code short; this wait is where the sequence has to end.
    // Even a wait of zero seconds suspends, so the line after it is reached only if the sequence
    // is wrongly resumed.
    co_await Wait(0.0);
    journal->push_back("resumed after stop");
}

Sequence ChildStopsAll(Host* host, Journal* journal) {
    journal->push_back("child stops all");
    host->StopAllSequences();
    // With no wait in the body, this is what makes the function a coroutine. It returns in the
    // same go as the stop, which is the moment its parent could be woken by mistake.
    co_return;
}

Sequence ParentOfAStopper(Host* host, Journal* journal, bool* freed) {
    FreedFlag flag(freed);
    // Puts the stop inside a frame's sequence pass rather than inside the StartSequence call.
    co_await Wait(0.1);
    co_await ChildStopsAll(host, journal);
    journal->push_back("parent resumed after stop");
    // A second wait, so the journal would tell a parent that ran on once from one that was also
    // still being scheduled.
    co_await Wait(0.1);
    journal->push_back("parent resumed again");
}

Sequence Throws(Journal* journal, bool* freed) {
    FreedFlag flag(freed);
    // Moves the throw to frame 30, out of StartSequence and into the frame loop.
    co_await Wait(0.5);
    journal->push_back("throwing");
    throw std::runtime_error("the crate fell into the sea");
}

Sequence ParentOfAThrower(Journal* journal, bool* childFreed) {
    co_await Throws(journal, childFreed);
    journal->push_back("parent went on after the error");
}

Sequence ThrowingCondition(bool* freed) {
    FreedFlag flag(freed);
    // The condition is tested as soon as the wait is reached, so the first throw already comes
    // during StartSequence, before any frame has run.
    co_await Until([]() -> bool { throw std::runtime_error("bad condition"); });
}

Sequence DestroysItsObject(Host* host, Journal* journal, bool* freed) {
    FreedFlag flag(freed);
    co_await Wait(0.1);
    host->scene().Destroy(&host->gameObject());
    // Destroy only marks the object, so the code up to the next wait still runs and this line is
    // expected in the journal.
    journal->push_back("destroyed own object");
    co_await Wait(0.0);
    journal->push_back("resumed after destroy");
}

class SequenceTest : public ::testing::Test {
protected:
    // The scene owns the component; the reference holds until the object is destroyed or the scene
    // unloaded.
    Host& MakeHost(const std::string& name = "host") { return scene.CreateObject(name).AddComponent<Host>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }
    static bool LoggedError(const std::string& part) {
        for (const auto& line : Log::Recent()) {
            // Both the level and the text have to match, so a warning with the same words does not
            // count. The recent lines are shared by all tests, which is why callers clear them
            // before the step that should log.
            if (line.level == spdlog::level::err && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    Journal journal;  // before the scene, which may still write to it while it ends
    Scene scene;
};

TEST_F(SequenceTest, RunsAtOnceUpToItsFirstWait) {
    Host& host = MakeHost();
    const SequenceHandle handle = host.StartSequence(Steps(&journal, 1.0, 3));
    EXPECT_EQ(journal, (Journal{"step 0"}));
    EXPECT_TRUE(host.IsSequenceRunning(handle));
    Run(60);
    EXPECT_EQ(journal, (Journal{"step 0", "step 1"}));
    // Two more waits of 60 frames: "step 2" comes at frame 120 and "end" at frame 180.
    Run(120);
    EXPECT_EQ(journal, (Journal{"step 0", "step 1", "step 2", "end"}));
    EXPECT_FALSE(host.IsSequenceRunning(handle));
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, WaitsEndOnTheirOwnClock) {
    struct Case {
        const char* name;
        bool realtime;
        double seconds;
        float timeScale;
        // Frames run before checking that the wait is still on. At half speed, 119 frames give
        // just under 1 s of game time and the 120th completes it.
        int framesNotYet;  // at 1/60 s
        // Total frames after which the wait must be over, counted from the start and not from
        // framesNotYet; -1 means it is not expected to end at all.
        int framesDone;
    };
    const Case cases[] = {
        {"2 s of game time", false, 2.0, 1.0f, 114, 120},  // not yet at 1.9 s, done at 2.0 s
        {"half speed", false, 1.0, 0.5f, 119, 120},
        {"paused game time", false, 1.0, 0.0f, 600, -1},
        {"real time while paused", true, 1.0, 0.0f, 54, 60},
        {"real time at double speed", true, 1.0, 2.0f, 59, 60},
        {"zero seconds", false, 0.0, 1.0f, 0, 1},
    };
    for (const Case& c : cases) {
        bool done = false, freed = false;  // before the scene, which frees what is still waiting
        Scene local;
        Host& host = local.CreateObject("host").AddComponent<Host>();
        local.GetTime().timeScale = c.timeScale;
        host.StartSequence(c.realtime ? RealtimeThenMark(c.seconds, &done) : WaitThenMark(c.seconds, &done, &freed));
        int frame = 0;
        for (; frame < c.framesNotYet; ++frame) local.Frame(FrameTime);
        EXPECT_FALSE(done) << c.name << ": done early, at frame " << frame;
        // The paused sequence is still waiting here. The local scene frees it at the end of this
        // pass of the loop, while the flags declared before it are still alive.
        if (c.framesDone < 0) continue;
        for (; frame < c.framesDone; ++frame) local.Frame(FrameTime);
        EXPECT_TRUE(done) << c.name << ": not done at frame " << frame;
    }
}

TEST_F(SequenceTest, WaitCountsFromWhereTheSequenceIsAtInTheLoop) {
    Host& host = MakeHost();
    bool done = false, freed = false;
    // A wait counted from the scene's start instead would be over at 2.0 s, 90 frames after this
    // point, and the check after 114 frames would catch it.
    Run(30);  // started at 0.5 s, so due at 2.5 s
    host.StartSequence(WaitThenMark(2.0, &done, &freed));
    Run(114);
    EXPECT_FALSE(done);
    Run(6);
    EXPECT_TRUE(done);
    EXPECT_TRUE(freed);
}

TEST_F(SequenceTest, NextFrameResumesInTheNextFrameOnly) {
    Host& host = MakeHost();
    int frames = 0;
    host.StartSequence(NextFrames(&frames, 3));
    for (int expected = 1; expected <= 3; ++expected) {
        Run(1);
        EXPECT_EQ(frames, expected);
    }

    // Started inside an update, it must not resume in the same frame's sequence pass.
    int fromUpdate = 0;
    bool started = false;
    host.onUpdate = [&] {
        // Update runs every frame, and a second start would add to the same counter.
        if (started) return;
        started = true;
        host.StartSequence(NextFrames(&fromUpdate, 1));
    };
    Run(1);
    EXPECT_EQ(fromUpdate, 0);
    Run(1);
    EXPECT_EQ(fromUpdate, 1);
}

TEST_F(SequenceTest, UntilResumesInTheFrameItsConditionHolds) {
    Host& host = MakeHost();
    bool open = false, done = false;
    host.StartSequence(UntilThenMark(&open, &done));
    // Ten failed tests of the condition must leave the sequence waiting, neither ending it nor
    // letting it through.
    Run(10);
    EXPECT_FALSE(done);
    open = true;
    Run(1);
    EXPECT_TRUE(done);
}

// Until on a condition that already holds goes on at once: waiting a frame would run the step late.
TEST_F(SequenceTest, UntilThatAlreadyHoldsGoesOnWithoutWaiting) {
    Host& host = MakeHost();
    bool open = true, done = false;
    host.StartSequence(UntilThenMark(&open, &done));
    EXPECT_TRUE(done) << "tested at once when the wait is reached";
}

TEST_F(SequenceTest, AwaitedSequencesGoOnInTheFrameTheChildEnds) {
    Host& host = MakeHost();
    bool freed = false;
    host.StartSequence(Outer(&journal, &scene.GetTime(), &freed));
    EXPECT_EQ(journal, (Journal{"outer begins"})) << "the child chain runs at once to its first wait";
    Run(90);
    // The inner wait of 1 s ends at frame 60 and the middle one starts its 0.5 s there, ending at
    // frame 90. A parent woken a frame after its child would show 61 and 91 instead.
    EXPECT_EQ(journal, (Journal{"outer begins", "inner ends in frame 60", "middle goes on in frame 60",
                                "middle ends in frame 90", "outer ends in frame 90"}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, StopFromOutsideEndsItForGood) {
    Host& host = MakeHost();
    bool done = false, freed = false;
    host.handle = host.StartSequence(WaitThenMark(0.5, &done, &freed));
    Run(10);
    host.StopSequence(host.handle);
    EXPECT_FALSE(host.handle) << "the caller's handle is cleared";
    // Checked before another frame runs: a sequence stopped while it waits is freed within the
    // call, not at the next pass.
    EXPECT_TRUE(freed) << "a stopped sequence's frame is freed";
    Run(60);
    EXPECT_FALSE(done);
}

TEST_F(SequenceTest, StopAllEndsOnlyThatComponentsSequences) {
    Host& first = MakeHost("first");
    Host& second = MakeHost("second");
    bool firstA = false, firstB = false, secondDone = false, freedA = false, freedB = false, freedC = false;
    first.StartSequence(WaitThenMark(0.5, &firstA, &freedA));
    first.StartSequence(WaitThenMark(1.0, &firstB, &freedB));
    second.StartSequence(WaitThenMark(0.5, &secondDone, &freedC));
    first.StopAllSequences();
    // Long enough for the 0.5 s and the 1 s wait alike, so a sequence that survived the stop would
    // have set its flag.
    Run(60);
    EXPECT_FALSE(firstA);
    EXPECT_FALSE(firstB);
    EXPECT_TRUE(secondDone);
}

TEST_F(SequenceTest, StopFromInsideNeverResumes) {
    Host& host = MakeHost();
    bool freed = false;
    host.handle = host.StartSequence(StopsItself(&host, &journal, &freed));
    Run(30);
    EXPECT_EQ(journal, (Journal{"before stop"}));
    EXPECT_TRUE(freed);
}

// A child that stops every sequence of its component and then returns must not wake its
// parent, which would run on after the stop.
TEST_F(SequenceTest, StopAllFromInsideAChildEndsTheParentToo) {
    Host& host = MakeHost();
    bool freed = false;
    host.StartSequence(ParentOfAStopper(&host, &journal, &freed));
    Run(60);
    EXPECT_EQ(journal, (Journal{"child stops all"}));
    EXPECT_TRUE(freed);
}

TEST_F(SequenceTest, DestroyingTheOwnerEndsItsSequences) {
    Host& host = MakeHost();
    bool done = false, freed = false;
    host.StartSequence(WaitThenMark(0.5, &done, &freed));
    // Destroyed in the very frame the wait ends: the sequence must not run on.
    Run(29);
    host.onUpdate = [&] { scene.Destroy(&host.gameObject()); };
    Run(1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(freed);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
    Run(60);
    EXPECT_FALSE(done);
}

// Calls back in the late updates, after the frame's sequences and before its destroys.
class LateWatcher : public Component {
public:
    LateWatcher() { SetTicks(TickLateUpdate); }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
    std::function<void()> onLateUpdate;
};

Sequence WaitsOn(int kind, bool* done, bool* freed) {
    FreedFlag flag(freed);
    // Static, so the lambda can read it without a capture.
    static const bool never = false;
    switch (kind) {
        case 0: co_await Wait(10.0); break;
        case 1: co_await WaitRealtime(10.0); break;
        // The first of these ends in the frame run before the destroy. The second is due in the
        // very frame the object is marked, so it also checks that a wait ending right then does
        // not run on.
        case 2: co_await NextFrame(); co_await NextFrame(); break;
        default: co_await Until([] { return never; }); break;
    }
    *done = true;
}

TEST_F(SequenceTest, AWaitingSequenceOfAnObjectMarkedForDestroyEndsInThatFramesPass) {
    // However far off its wait, the pass ends it at its place in the list: by the late updates
    // it reads as ended and its frame is freed, before its object goes.
    const struct {
        const char* wait;
        int kind;
    } cases[] = {{"seconds", 0}, {"real time", 1}, {"next frame", 2}, {"until", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        Scene local;
        Host& owner = local.CreateObject("crate").AddComponent<Host>();
        // The object that marks and the one that watches are separate from the owner, so their
        // callbacks do not depend on what happens to it.
        Host& marker = local.CreateObject("hand").AddComponent<Host>();
        LateWatcher& watcher = local.CreateObject("eye").AddComponent<LateWatcher>();
        bool done = false, freed = false;
        const SequenceHandle handle = owner.StartSequence(WaitsOn(c.kind, &done, &freed));
        local.Frame(FrameTime);
        // These start at the values that fail, so a late update that did not run cannot pass for a
        // good result.
        bool runningLate = true, freedLate = false, watched = false;
        marker.onUpdate = [&] { local.Destroy(&owner.gameObject()); };
        watcher.onLateUpdate = [&] {
            watched = true;
            // The owner may still be asked here, as marked objects go only after the late updates.
            runningLate = owner.IsSequenceRunning(handle);
            freedLate = freed;
        };
        local.Frame(FrameTime);
        EXPECT_TRUE(watched);
        EXPECT_FALSE(runningLate);
        EXPECT_TRUE(freedLate);
        EXPECT_FALSE(done);
    }
}

TEST_F(SequenceTest, ASequenceThatDestroysItsObjectStopsAtItsNextWait) {
    Host& host = MakeHost();
    bool freed = false;
    host.StartSequence(DestroysItsObject(&host, &journal, &freed));
    Run(60);
    EXPECT_EQ(journal, (Journal{"destroyed own object"}));
    EXPECT_TRUE(freed);
    // The host's object was the only one in the scene, so zero means the destroy was carried
    // through.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SequenceTest, StartOnAnObjectBeingDestroyedLogsAndDoesNotRun) {
    Host& host = MakeHost("doomed crate");
    scene.Destroy(&host.gameObject());
    Log::ClearRecent();
    bool done = false, freed = false;
    // A wait of zero seconds would be over after one frame, so the two frames run below are enough
    // to show a sequence that was started after all.
    const SequenceHandle handle = host.StartSequence(WaitThenMark(0.0, &done, &freed));
    EXPECT_FALSE(handle);  // its frame is freed at once; the leak checker watches that
    EXPECT_TRUE(LoggedError("doomed crate"));
    Run(2);
    EXPECT_FALSE(done);
}

TEST_F(SequenceTest, StartOnAnInactiveObjectLogsAndDoesNotRun) {
    Host& host = MakeHost("stowed crate");
    host.gameObject().SetActive(false);
    Log::ClearRecent();
    bool done = false, freed = false;
    EXPECT_FALSE(host.StartSequence(WaitThenMark(0.0, &done, &freed)));
    EXPECT_TRUE(LoggedError("stowed crate"));
    // Activating the object afterwards checks that the refused start was dropped and not kept for
    // later.
    host.gameObject().SetActive(true);
    Run(2);
    EXPECT_FALSE(done);
}

TEST_F(SequenceTest, DeactivatingTheObjectStopsItsSequencesDisablingTheComponentDoesNot) {
    GameObject& raft = scene.CreateObject("raft");
    // The sequence sits on a child of the object that is deactivated, so the stop has to reach
    // down the hierarchy.
    Host& onChild = scene.CreateObject("deck", &raft).AddComponent<Host>();
    Host& disabled = MakeHost("disabled");
    bool childDone = false, disabledDone = false, freedA = false, freedB = false;
    onChild.StartSequence(WaitThenMark(0.5, &childDone, &freedA));
    disabled.StartSequence(WaitThenMark(0.5, &disabledDone, &freedB));
    Run(10);
    raft.SetActive(false);
    disabled.SetEnabled(false);
    // Freed by SetActive itself, before any further frame.
    EXPECT_TRUE(freedA);
    raft.SetActive(true);
    Run(60);
    EXPECT_FALSE(childDone) << "re-activation does not bring a stopped sequence back";
    EXPECT_TRUE(disabledDone);
}

TEST_F(SequenceTest, AnErrorEndsOnlyTheSequenceThatThrew) {
    Host& host = MakeHost("smoker");
    bool freed = false, otherDone = false, otherFreed = false;
    host.StartSequence(Throws(&journal, &freed));
    host.StartSequence(WaitThenMark(1.0, &otherDone, &otherFreed));
    // Cleared after the starts, as this error comes only in frame 30. The message must carry the
    // exception's text and the object's name, so that the log tells whose sequence failed.
    Log::ClearRecent();
    Run(60);
    EXPECT_EQ(journal, (Journal{"throwing"}));
    EXPECT_TRUE(freed);
    EXPECT_TRUE(otherDone);
    EXPECT_TRUE(LoggedError("the crate fell into the sea"));
    EXPECT_TRUE(LoggedError("smoker"));
}

// A child that throws ends its parent too: it did not return, so the parent must not go on.
TEST_F(SequenceTest, AnErrorInAChildEndsItsParent) {
    Host& host = MakeHost();
    bool childFreed = false;
    host.StartSequence(ParentOfAThrower(&journal, &childFreed));
    Run(60);
    EXPECT_EQ(journal, (Journal{"throwing"}));
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

// An Until condition that throws ends its sequence and stays inside the frame loop.
TEST_F(SequenceTest, AnErrorInAConditionEndsThatSequence) {
    Host& host = MakeHost();
    bool freed = false, otherDone = false, otherFreed = false;
    // Cleared before the start, unlike in the test of a thrown step, because the condition already
    // throws while the sequence is being started.
    Log::ClearRecent();
    host.StartSequence(ThrowingCondition(&freed));
    host.StartSequence(WaitThenMark(0.1, &otherDone, &otherFreed));
    EXPECT_NO_THROW(Run(10));
    EXPECT_TRUE(freed);
    EXPECT_TRUE(otherDone);
    EXPECT_TRUE(LoggedError("bad condition"));
}

// The condition is taken by value, so the coroutine frame holds its own copy. The lambda passed to
// it captures by reference, so the copies still share one counter.
Sequence UntilThen(std::function<bool()> condition, bool* done, bool* freed) {
    FreedFlag flag(freed);
    co_await Until(std::move(condition));
    *done = true;
}

// A condition that stops its own sequence must not free the task the runner is resuming.
TEST_F(SequenceTest, AConditionMayStopItsOwnSequenceAndStartAnother) {
    Host& host = MakeHost();
    bool waiterDone = false, waiterFreed = false, lateDone = false, lateFreed = false;
    int tests = 0;
    auto condition = [&] {
        // Returning false also lets StartSequence come back and host.handle be set; the stop on
        // the second test needs that handle.
        if (++tests == 1) return false;  // the first test is made at once, before any frame
        host.StopSequence(host.handle);
        host.StartSequence(WaitThenMark(0.1, &lateDone, &lateFreed));
        // Says the wait is over although the sequence was just stopped; the stop has to win, so
        // waiterDone stays false.
        return true;
    };
    host.handle = host.StartSequence(UntilThen(condition, &waiterDone, &waiterFreed));
    // The second test comes in the first frame. The sequence started there waits about 6 frames
    // more, which fits within 10, and it must survive being added in the middle of the pass.
    Run(10);
    EXPECT_FALSE(waiterDone);
    EXPECT_TRUE(waiterFreed);
    EXPECT_TRUE(lateDone);
}

TEST_F(SequenceTest, UnloadFreesEverySequence) {
    Host& host = MakeHost();
    bool done = false, freed = false, outerFreed = false;
    host.StartSequence(WaitThenMark(5.0, &done, &freed));
    // At frame 10 this one is waiting two children deep, so unloading has to free a whole chain
    // and not just a single frame.
    host.StartSequence(Outer(&journal, &scene.GetTime(), &outerFreed));
    Run(10);
    scene.Unload();
    EXPECT_TRUE(freed);
    EXPECT_TRUE(outerFreed);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

}  // namespace
}  // namespace dw
