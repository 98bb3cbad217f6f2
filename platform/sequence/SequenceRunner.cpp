#include "platform/sequence/SequenceRunner.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <exception>

namespace dw {

thread_local SequenceRunner* SequenceRunner::_current = nullptr;

namespace {
// A wait that is due at 2.0 s is over at the frame whose clock reads 1.9999999 s.
constexpr double TimeEpsilon = 1e-6;
}  // namespace

// --- promise ---------------------------------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    auto& promise = self.promise();
    promise.finished = true;
    if (promise.parent) {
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
        Log::Error("A sequence stopped on an error: {}", e.what());
    } catch (...) {
        Log::Error("A sequence stopped on an unknown error");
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

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(SecondsWait wait) {
    auto* runner = SequenceRunner::Current();
    waitKind = WaitKind::Seconds;
    waitUntil = (runner ? runner->GetTime().time : 0) + wait.seconds;
    return {*this};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(RealtimeWait wait) {
    auto* runner = SequenceRunner::Current();
    waitKind = WaitKind::Realtime;
    waitUntil = (runner ? runner->GetTime().unscaledTime : 0) + wait.seconds;
    return {*this};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(FrameWait) {
    auto* runner = SequenceRunner::Current();
    waitKind = WaitKind::NextFrame;
    waitFrame = runner ? runner->GetTime().frameCount : 0;
    return {*this};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(ConditionWait wait) {
    waitKind = WaitKind::Until;
    condition = std::move(wait.condition);
    return {*this};
}

// --- runner ----------------------------------------------------------------------------------

SequenceRunner::~SequenceRunner() {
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
    if (owner->gameObject().IsPendingDestroy()) {
        Log::Error("A sequence was started on \"{}\", which is being destroyed; it will not run",
                   owner->gameObject().name);
        return {};
    }
    auto task = std::make_unique<SequenceTask>();
    task->id = _nextId++;
    task->owner = owner;
    task->root = sequence.Release();
    task->leaf = task->root;
    task->root.promise().task = task.get();
    SequenceTask& ref = *task;
    _tasks.push_back(std::move(task));
    Step(ref);
    const SequenceHandle handle{ref.id};
    if (_depth == 0) Collect();
    return handle;
}

void SequenceRunner::Stop(SequenceHandle handle) {
    for (auto& task : _tasks) {
        if (task->id == handle.id) task->stopped = true;
    }
    if (_depth == 0) Collect();
}

void SequenceRunner::StopAll(const Component* owner) {
    for (auto& task : _tasks) {
        if (task->owner.Get() == owner || !task->owner) task->stopped = true;
    }
    if (_depth == 0) Collect();
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    return std::any_of(_tasks.begin(), _tasks.end(), [&](const auto& task) {
        return task->id == handle.id && !task->stopped && !task->root.done();
    });
}

size_t SequenceRunner::RunningCount() const {
    return static_cast<size_t>(std::count_if(_tasks.begin(), _tasks.end(), [](const auto& task) {
        return !task->stopped && !task->root.done();
    }));
}

bool SequenceRunner::IsReady(const Sequence::promise_type& promise) const {
    switch (promise.waitKind) {
        case Sequence::WaitKind::None: return true;
        case Sequence::WaitKind::Seconds: return _time.time + TimeEpsilon >= promise.waitUntil;
        case Sequence::WaitKind::Realtime: return _time.unscaledTime + TimeEpsilon >= promise.waitUntil;
        case Sequence::WaitKind::NextFrame: return _time.frameCount > promise.waitFrame;
        case Sequence::WaitKind::Until: return !promise.condition || promise.condition();
    }
    return true;
}

void SequenceRunner::Step(SequenceTask& task) {
    auto* previous = std::exchange(_current, this);
    ++_depth;
    task.leaf.promise().waitKind = Sequence::WaitKind::None;
    task.leaf.resume();
    --_depth;
    _current = previous;
}

void SequenceRunner::Resume() {
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceTask& task = *_tasks[i];
        if (task.stopped || task.root.done()) continue;
        Component* owner = task.owner.Get();
        if (!owner || owner->gameObject().IsPendingDestroy()) {
            task.stopped = true;
            continue;
        }
        if (!IsReady(task.leaf.promise())) continue;
        Step(task);
    }
    Collect();
}

void SequenceRunner::Collect() {
    std::erase_if(_tasks, [](const std::unique_ptr<SequenceTask>& task) {
        const bool over = task->stopped || task->root.done() || !task->owner;
        if (over) task->root.destroy();
        return over;
    });
}

}  // namespace dw
