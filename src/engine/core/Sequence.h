#pragma once
// Timed sequences: C++20 coroutines stepped once per frame by the Scheduler.
//
//   Sequence Blink(Image& img) {
//       img.enabled = false;
//       co_await Wait(0.5f);          // scaled game seconds
//       img.enabled = true;
//   }
//
// A Sequence owns its coroutine frame. Started through a Scheduler (usually by
// a Component's StartSequence) it becomes a task with an owner and a handle;
// awaited with `co_await Child()` inside another sequence it runs inline, and an
// exception it throws reaches the awaiting sequence. The awaitables below may
// only be used inside a Sequence coroutine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/FramePool.h"

namespace torvane {

class Scheduler;
struct SequenceTask;

class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        // Frames come from the pool: sequences start and end all game long.
        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Free(frame, size); }

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }

    // Runs the child inline: it starts at once and the awaiting sequence
    // continues when it finishes (or rethrows what it threw).
    struct InlineAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().task = parent.promise().task;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    InlineAwaiter operator co_await() && noexcept { return InlineAwaiter{h_}; }

private:
    friend class Scheduler;
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// What a suspended task waits for; the scheduler tests it each frame.
enum class WaitKind : std::uint8_t { NextFrame, ScaledTime, AmbientTime, RealTime, Condition, EndOfFrame, Task };

// A running sequence as the scheduler keeps it.
struct SequenceTask {
    Sequence root;
    std::coroutine_handle<> leaf;
    const void* owner = nullptr;
    std::string ownerName;
    WaitKind wait = WaitKind::NextFrame;
    std::uint64_t suspendFrame = 0;
    double until = 0;
    std::function<bool()> condition;
    std::weak_ptr<SequenceTask> other;
    Scheduler* scheduler = nullptr;
    bool finished = false;
    bool stopped = false;
    bool running = false;
    bool Live() const { return !finished && !stopped; }
};

// A non-owning reference to a started sequence. Empty when default-made;
// safe to test, stop or await after the sequence ended or its scheduler died.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceTask> t) : task_(std::move(t)), held_(true) {}

    // True while the sequence has neither finished nor been stopped.
    bool Running() const;
    // True when this handle was given a sequence, running or not.
    bool Held() const { return held_; }
    void Stop();
    void Reset() {
        task_.reset();
        held_ = false;
    }
    bool SameAs(const SequenceHandle& o) const {
        return held_ == o.held_ && !task_.owner_before(o.task_) && !o.task_.owner_before(task_);
    }

    struct Awaiter {
        std::weak_ptr<SequenceTask> target;
        bool await_ready() const noexcept;
        void await_suspend(Sequence::Handle h) const noexcept;
        void await_resume() const noexcept {}
    };
    // Waits until the sequence finishes or is stopped; at once if it already has.
    Awaiter operator co_await() const noexcept { return Awaiter{task_}; }

private:
    std::weak_ptr<SequenceTask> task_;
    bool held_ = false;
};

// Awaitables. Each suspends the sequence until its condition holds at the
// start of a later frame (EndOfFrame: at the end of this frame).
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return kind == WaitKind::Condition && condition && condition(); }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Play seconds (paused by the pause, sped by the animation speed); a wait of 0
// or less lasts until the next frame.
inline WaitAwaiter Wait(float seconds) { return {WaitKind::ScaledTime, seconds, {}}; }
// Backdrop seconds: paused, never sped (see Clock).
inline WaitAwaiter WaitAmbient(float seconds) { return {WaitKind::AmbientTime, seconds, {}}; }
// Real seconds, unaffected by the time scale.
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealTime, seconds, {}}; }
// Continues as soon as `condition` holds; at once when it already does.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition)};
}
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// After this frame's drawing.
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }

}  // namespace torvane
