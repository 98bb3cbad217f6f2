#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/sequence/Sequence.h"

#include <memory>
#include <vector>

namespace dw {

class Component;
class GameObject;

// One started sequence: the root coroutine, and the innermost one it is waiting in.
struct SequenceTask {
    uint64_t id = 0;
    // The owner, or nullptr once it is deleted (it tells the runner as it goes).
    Component* owner = nullptr;
    GameObject* object = nullptr;  // the owner's object
    Sequence::Handle root;
    Sequence::Handle leaf;      // the coroutine whose wait decides when the task goes on
    // The leaf's wait, kept here so the pass reads no coroutine frame to find a task asleep;
    // an Until condition stays in the leaf's promise.
    Sequence::WaitKind waitKind = Sequence::WaitKind::None;
    double waitUntil = 0;   // s, on the scaled or the unscaled clock
    int64_t waitFrame = 0;  // frame in which NextFrame was asked
    bool stopped = false;
    bool ended = false;  // the root returned
};

// Runs the scene's sequences once per frame, after the updates. A sequence ends when it
// returns, when it is stopped, when it throws (logged), or when its owner is destroyed; a
// stopped sequence never resumes again, even if it was stopped from inside itself (it runs on
// only to its next wait), and a sequence that awaits a stopped or failed one ends with it.
// Deactivating an object stops the sequences of its components; disabling one component does
// not. A sequence cannot start on an object that is inactive or being destroyed.
class SequenceRunner {
public:
    explicit SequenceRunner(const Time& time) : _time(time) {}
    ~SequenceRunner();

    // Runs the sequence at once up to its first wait, as a started behaviour does.
    SequenceHandle Start(Component* owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t RunningCount() const;

    // Resumes every sequence whose wait is over. Sequences started during the pass first
    // wait in the next one.
    void Resume();

    const Time& GetTime() const { return _time; }
    static SequenceRunner* Current() { return _current; }
    // A component with tasks in the list is being deleted: they are ended at the next collection.
    void Orphan(const Component* owner);
    // True while a sequence runs or the runner walks its list; ending the scene waits for it.
    bool IsStepping() const { return _depth > 0; }

private:
    bool IsReady(SequenceTask& task) {
        switch (task.waitKind) {
            case Sequence::WaitKind::None: return true;
            case Sequence::WaitKind::Seconds: return _time.time + Time::Epsilon >= task.waitUntil;
            case Sequence::WaitKind::Realtime: return _time.unscaledTime + Time::Epsilon >= task.waitUntil;
            case Sequence::WaitKind::NextFrame: return _time.frameCount > task.waitFrame;
            case Sequence::WaitKind::Until: break;
        }
        return ConditionHolds(task);
    }
    bool ConditionHolds(SequenceTask& task);
    void Step(SequenceTask& task);
    void Collect();

    const Time& _time;
    std::vector<std::unique_ptr<SequenceTask>> _tasks;
    uint64_t _nextId = 1;
    int _depth = 0;  // > 0 while a coroutine runs or Resume walks the list; frames are freed after
    // The list may hold tasks whose owner is deleted. Without them, stopping the sequences of a
    // component that owns none touches no task.
    bool _orphans = false;
    // A task may have ended, stopped or lost its owner since the last collection; without it,
    // a collection has nothing to take. Destroying coins and crates stops their sequences one
    // component at a time, so both checks spare a walk of every task per component.
    bool _collectable = false;
    static thread_local SequenceRunner* _current;
};

}  // namespace dw
