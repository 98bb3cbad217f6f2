#include "platform/sequence/SequenceRunner.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace dw {

thread_local SequenceRunner* SequenceRunner::_current = nullptr;

namespace {

std::string OwnerName(const SequenceTask* task) {
    const Component* owner = task ? task->owner : nullptr;
    return owner ? owner->gameObject().name : std::string("a destroyed object");
}

void LogError(const SequenceTask* task, const char* what) {
    Log::Error("A sequence on \"{}\" stopped on an error: {}", OwnerName(task), what);
}

}  // namespace

// --- promise ---------------------------------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    auto& promise = self.promise();
    promise.finished = true;
    // A stopped or failed sequence takes the ones awaiting it along: they never go on.
    if (promise.parent && !(promise.task && promise.task->stopped)) {
        // The waiting sequence goes on in the same frame.
        if (promise.task) promise.task->leaf = promise.parent;
        return promise.parent;
    }
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(task, e.what());
    } catch (...) {
        LogError(task, "an unknown exception");
    }
    if (task) task->stopped = true;
}

std::coroutine_handle<> Sequence::promise_type::ChildAwaiter::await_suspend(Handle self) noexcept {
    auto& childPromise = child.promise();
    childPromise.parent = self;
    childPromise.task = self.promise().task;
    if (childPromise.task) childPromise.task->leaf = child;
    return child;  // the awaited sequence starts at once
}

namespace {
// The wait is the task's: only its leaf waits.
void SetWait(SequenceTask* task, Sequence::WaitKind kind, double until, int64_t frame) {
    if (!task) return;
    task->waitKind = kind;
    task->waitUntil = until;
    task->waitFrame = frame;
}
}  // namespace

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(SecondsWait wait) {
    auto* runner = SequenceRunner::Current();
    SetWait(task, WaitKind::Seconds, (runner ? runner->GetTime().time : 0) + wait.seconds, 0);
    return {*this};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(RealtimeWait wait) {
    auto* runner = SequenceRunner::Current();
    SetWait(task, WaitKind::Realtime, (runner ? runner->GetTime().unscaledTime : 0) + wait.seconds, 0);
    return {*this};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(FrameWait) {
    auto* runner = SequenceRunner::Current();
    SetWait(task, WaitKind::NextFrame, 0, runner ? runner->GetTime().frameCount : 0);
    return {*this};
}

// The condition is tested at once when the wait is reached, then once per frame until it
// holds: a sequence waiting for something already true goes on in the same frame.
Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(ConditionWait wait) {
    if (!wait.condition || wait.condition()) {
        SetWait(task, WaitKind::None, 0, 0);
        return {*this, true};
    }
    condition = std::move(wait.condition);
    SetWait(task, WaitKind::Until, 0, 0);
    return {*this};
}

// --- runner ----------------------------------------------------------------------------------

SequenceRunner::~SequenceRunner() {
    ++_depth;
    for (auto& task : _tasks) {
        if (task->root) task->root.destroy();
    }
}

SequenceHandle SequenceRunner::Start(Component* owner, Sequence sequence) {
    if (!sequence.IsValid()) return {};
    if (!owner) {
        Log::Error("A sequence was started without an owner; it will not run");
        return {};
    }
    const GameObject& object = owner->gameObject();
    if (object.IsPendingDestroy()) {
        Log::Error("A sequence was started on \"{}\", which is being destroyed; it will not run", object.name);
        return {};
    }
    if (!object.ActiveInHierarchy()) {
        Log::Error("A sequence was started on \"{}\", which is inactive; it will not run (activate the object first)",
                   object.name);
        return {};
    }
    auto task = std::make_unique<SequenceTask>();
    task->id = _nextId++;
    task->owner = owner;
    task->object = &owner->gameObject();
    task->root = sequence.Release();
    task->leaf = task->root;
    task->root.promise().task = task.get();
    SequenceTask& ref = *task;
    _tasks.push_back(std::move(task));
    ++owner->_sequenceCount;
    Step(ref);
    const SequenceHandle handle{ref.id};
    if (_depth == 0) Collect();
    return handle;
}

void SequenceRunner::Stop(SequenceHandle handle) {
    for (auto& task : _tasks) {
        if (task->id == handle.id) task->stopped = _collectable = true;
    }
    if (_depth == 0) Collect();
}

void SequenceRunner::StopAll(const Component* owner) {
    if (!owner || owner->_sequenceCount > 0 || _orphans) {
        for (auto& task : _tasks) {
            if (task->owner == owner || !task->owner) task->stopped = _collectable = true;
        }
    }
    if (_depth == 0) Collect();
}

void SequenceRunner::Orphan(const Component* owner) {
    for (auto& task : _tasks) {
        if (task->owner == owner) task->owner = nullptr;
    }
    _orphans = _collectable = true;
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    return std::any_of(_tasks.begin(), _tasks.end(), [&](const auto& task) {
        return task->id == handle.id && !task->stopped && !task->ended;
    });
}

size_t SequenceRunner::RunningCount() const {
    return static_cast<size_t>(std::count_if(_tasks.begin(), _tasks.end(), [](const auto& task) {
        return !task->stopped && !task->ended;
    }));
}

bool SequenceRunner::ConditionHolds(SequenceTask& task) {
    const auto& promise = task.leaf.promise();
    if (!promise.condition) return true;
    // The condition runs outside the coroutine, so its error is caught here.
    try {
        return promise.condition();
    } catch (const std::exception& e) {
        LogError(&task, e.what());
    } catch (...) {
        LogError(&task, "an unknown exception in its condition");
    }
    task.stopped = _collectable = true;
    return false;
}

void SequenceRunner::Step(SequenceTask& task) {
    auto* previous = std::exchange(_current, this);
    ++_depth;
    task.waitKind = Sequence::WaitKind::None;
    task.leaf.resume();
    --_depth;
    _current = previous;
    // It may have ended or failed; one it stopped was marked by the stop.
    if (task.root.done()) task.ended = true;
    if (task.ended || task.stopped) _collectable = true;
}

namespace {
// The owner may run sequences: alive, not being destroyed, active.
bool CanRun(const SequenceTask& task) {
    return task.owner && !task.object->IsPendingDestroy() && task.object->ActiveInHierarchy();
}
}  // namespace

void SequenceRunner::Resume() {
    // A condition or a sequence may stop or start others while we walk the list; the walk holds
    // the depth so no frame is freed under it.
    ++_depth;
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceTask& task = *_tasks[i];
        if (task.stopped || task.ended) continue;
        if (!CanRun(task)) {
            task.stopped = _collectable = true;
            continue;
        }
        if (!IsReady(task) || task.stopped) continue;
        if (!CanRun(task)) {  // its condition destroyed or hid the owner
            task.stopped = _collectable = true;
            continue;
        }
        Step(task);
    }
    --_depth;
    Collect();
}

void SequenceRunner::Collect() {
    // Ended tasks leave the list first; their frames are freed after, so a destructor in a frame
    // that stops or starts sequences finds the list in order.
    if (!_collectable) return;
    _collectable = _orphans = false;  // every such task leaves below
    std::vector<std::unique_ptr<SequenceTask>> over;
    for (auto& task : _tasks) {
        if (task->stopped || task->ended || !task->owner) {
            if (Component* owner = task->owner) --owner->_sequenceCount;
            over.push_back(std::move(task));
        }
    }
    if (over.empty()) return;
    std::erase(_tasks, nullptr);
    ++_depth;
    for (auto& task : over) task->root.destroy();
    --_depth;
}

}  // namespace dw
