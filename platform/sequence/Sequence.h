#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace dw {

class SequenceRunner;
struct SequenceTask;

struct SecondsWait { double seconds; };    // scaled game time
struct RealtimeWait { double seconds; };   // unscaled time: runs on while the game is paused
struct FrameWait {};
struct ConditionWait { std::function<bool()> condition; };

inline SecondsWait Wait(double seconds) { return {seconds}; }
inline RealtimeWait WaitRealtime(double seconds) { return {seconds}; }
inline FrameWait NextFrame() { return {}; }
inline ConditionWait Until(std::function<bool()> condition) { return {std::move(condition)}; }

// A timed sequence: a coroutine that a component starts and that waits on the loop's clock.
//
//     Sequence UnlockProgress() {
//         while (!IsPaid()) { co_await Wait(step); Pay(); }
//         co_await Wait(0.5f);
//         Unlock();
//     }
//
// It may co_await Wait(s), WaitRealtime(s), NextFrame(), Until(condition) or another
// Sequence, which runs to its end before this one goes on.
class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Realtime, NextFrame, Until };

    struct promise_type {
        std::function<bool()> condition;  // of an Until wait; the task keeps the other waits
        Handle parent;                  // the sequence waiting for this one, if any
        SequenceTask* task = nullptr;   // the running sequence this coroutine belongs to
        bool finished = false;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct WaitAwaiter {
            promise_type& promise;
            bool ready = false;  // a condition that already holds goes on without waiting
            bool await_ready() const noexcept { return ready; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() const noexcept {}
        };

        WaitAwaiter await_transform(SecondsWait wait);
        WaitAwaiter await_transform(RealtimeWait wait);
        WaitAwaiter await_transform(FrameWait wait);
        WaitAwaiter await_transform(ConditionWait wait);
        ChildAwaiter await_transform(Sequence&& child) { return {child._handle}; }
        ChildAwaiter await_transform(Sequence& child) { return {child._handle}; }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    bool IsValid() const { return static_cast<bool>(_handle); }

private:
    friend class SequenceRunner;
    explicit Sequence(Handle handle) : _handle(handle) {}
    Handle Release() { return std::exchange(_handle, {}); }
    void Destroy() {
        if (_handle) std::exchange(_handle, {}).destroy();
    }

    Handle _handle;
};

// A started sequence, for stopping it. Stays harmless after the sequence ended.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

}  // namespace dw
