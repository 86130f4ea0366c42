/*
 * Runs sequences as tasks. Start puts one in tasks_ and resumes it to its first wait; the awaiters
 * then record in the task what it waits for and which coroutine to continue. Step and EndOfFrame
 * resume the tasks that are due, and Resume deals with those that end. Ended tasks lose their
 * frames first and their place in tasks_ later, in Compact, because loops over the list may still
 * be under way.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace torvane {

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    // When an awaited child ends, control passes straight to its parent. A root sequence has no
    // continuation, so the no-op handle returns control to Resume.
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    SequenceTask* t = h.promise().task;
    assert(t && "timed waits only work inside a scheduled sequence");
    const Clock& clock = t->scheduler->GetClock();
    // The waiting coroutine may be a child nested several awaits deep, and it is the one to
    // resume, not the root.
    t->leaf = h;
    t->wait = kind;
    t->suspendFrame = clock.FrameCount();
    // Drops the previous wait's condition along with whatever it captured.
    t->condition = {};
    switch (kind) {
        case WaitKind::ScaledTime: t->until = clock.Time() + seconds; break;
        case WaitKind::AmbientTime: t->until = clock.AmbientTime() + seconds; break;
        case WaitKind::RealTime: t->until = clock.UnscaledTime() + seconds; break;
        case WaitKind::Condition: t->condition = std::move(condition); break;
        default: break;
    }
}

bool SequenceHandle::Running() const {
    auto t = task_.lock();
    return t && t->Live();
}

void SequenceHandle::Stop() {
    if (auto t = task_.lock()) {
        if (t->Live()) t->scheduler->Stop(*t);
    }
}

bool SequenceHandle::Awaiter::await_ready() const noexcept {
    auto t = target.lock();
    return !t || !t->Live();
}

void SequenceHandle::Awaiter::await_suspend(Sequence::Handle h) const noexcept {
    SequenceTask* t = h.promise().task;
    assert(t && "awaiting a handle only works inside a scheduled sequence");
    // Only a weak reference to the target is stored, so waiting does not keep that task alive.
    t->leaf = h;
    t->wait = WaitKind::Task;
    t->suspendFrame = t->scheduler->GetClock().FrameCount();
    t->other = target;
}

Scheduler::~Scheduler() {
    // Frames may hold handles to each other; mark all dead before destroying.
    for (auto& t : tasks_) t->stopped = true;
    for (auto& t : tasks_) t->root.Reset();
}

SequenceHandle Scheduler::Start(Sequence sequence, const void* owner, std::string ownerName) {
    if (!sequence.Valid()) return {};
    auto task = std::allocate_shared<SequenceTask>(FramePool::Allocator<SequenceTask>{});
    task->root = std::move(sequence);
    task->leaf = task->root.h_;
    task->owner = owner;
    task->ownerName = std::move(ownerName);
    task->scheduler = this;
    // Must be set before the first Resume: waits reach their task through the promise, and awaited
    // children copy the pointer from their parent.
    task->root.h_.promise().task = task.get();
    task->suspendFrame = clock_->FrameCount();
    // Listed before its first step, so a StopOwner called from within that step finds it. The
    // sequence may already have ended when Start returns.
    tasks_.push_back(task);
    SequenceHandle handle(task);
    Resume(*task);
    return handle;
}

bool Scheduler::Ready(const SequenceTask& t) const {
    // Keeps a wait of zero seconds, or a condition that turns true at once, from ending in the
    // frame it began.
    const bool later = clock_->FrameCount() > t.suspendFrame;
    switch (t.wait) {
        case WaitKind::NextFrame: return later;
        case WaitKind::ScaledTime: return later && clock_->Time() >= t.until;
        case WaitKind::AmbientTime: return later && clock_->AmbientTime() >= t.until;
        case WaitKind::RealTime: return later && clock_->UnscaledTime() >= t.until;
        case WaitKind::Condition: return later && (!t.condition || t.condition());
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Task: {
            auto o = t.other.lock();
            // No frame test here: a waiter placed after its target in tasks_ can resume in the
            // same Step that ended the target.
            return !o || !o->Live();
        }
    }
    return false;
}

void Scheduler::Resume(SequenceTask& t) {
    t.running = true;
    t.leaf.resume();
    t.running = false;
    if (t.root.Done()) {
        // Marked before the frame is destroyed, so destructors that run in Reset already see the
        // task as ended.
        t.finished = true;
        someEnded_ = true;
        if (auto e = t.root.h_.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Log::Errorf("Sequence of {} failed: {}", t.ownerName.empty() ? "(no owner)" : t.ownerName,
                            ex.what());
            } catch (...) {
                Log::Errorf("Sequence of {} failed with an unknown error",
                            t.ownerName.empty() ? "(no owner)" : t.ownerName);
            }
        }
        t.root.Reset();
    } else if (t.stopped) {
        // Stop left the frame alone while its code was running; now that it has suspended, it can
        // be destroyed.
        t.root.Reset();
    }
}

void Scheduler::Stop(SequenceTask& t) {
    if (!t.Live()) return;
    t.stopped = true;
    someEnded_ = true;
    t.condition = {};
    // A task that stops itself finishes its current step first.
    if (!t.running) t.root.Reset();
}

// Tasks leave tasks_ only in Compact, so a task stays alive through its own
// step even when that step starts others (and moves the vector).
void Scheduler::Step() {
    // Leaves out tasks started during the loop, which Start has already run to their first wait.
    // Indexing is used because such a start can reallocate the vector.
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SequenceTask& t = *tasks_[i];
        if (t.Live() && !t.running && Ready(t)) Resume(t);
    }
    Compact();
}

void Scheduler::EndOfFrame() {
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SequenceTask& t = *tasks_[i];
        // Needs no later frame, unlike Ready. Each task is visited once, so one that awaits
        // EndOfFrame again waits for the next call.
        if (t.Live() && !t.running && t.wait == WaitKind::EndOfFrame) Resume(t);
    }
    Compact();
}

void Scheduler::Compact() {
    if (!someEnded_) return;
    // Cleared before the sweep because the predicate may set it again.
    someEnded_ = false;
    std::erase_if(tasks_, [this](const std::shared_ptr<SequenceTask>& t) {
        if (t->Live()) return false;
        // One still running (a sequence that stepped the world) goes next time.
        if (t->running) someEnded_ = true;
        return !t->running;
    });
}

// Those the owner starts while its others stop (from a frame's destructors)
// are left running, as they began after the call.
void Scheduler::StopOwner(const void* owner) {
    // Null marks tasks without an owner; without this test, a null argument would stop all of
    // those.
    if (!owner) return;
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SequenceTask& t = *tasks_[i];
        if (t.owner == owner) Stop(t);
    }
}

void Scheduler::StopAll() {
    // Destroying a frame can run destructors that start sequences and grow tasks_, so the loop
    // walks a copy. Tasks begun that way are not stopped.
    auto all = tasks_;
    for (auto& t : all) Stop(*t);
}

std::size_t Scheduler::LiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->Live(); }));
}

bool Scheduler::HasOwner(const void* owner) const {
    return owner && std::any_of(tasks_.begin(), tasks_.end(),
                                [owner](const auto& t) { return t->owner == owner && t->Live(); });
}

// Takes the smallest delay over the live tasks, turning game seconds into real ones by the clock's
// rate. With until = 12, Time() = 10 and a play rate of 2, a task needs 1 second. A timed task
// whose clock stands still adds nothing, so the result can be empty while tasks are live.
std::optional<double> Scheduler::SecondsUntilWake() const {
    std::optional<double> best;
    auto consider = [&](double s) { best = best ? std::min(*best, s) : s; };
    for (auto& t : tasks_) {
        if (!t->Live()) continue;
        switch (t->wait) {
            case WaitKind::ScaledTime:
                if (clock_->PlaysInstantly()) consider(0);
                else if (clock_->PlayRate() > 0)
                    consider(std::max(0.0, (t->until - clock_->Time()) / clock_->PlayRate()));
                break;
            case WaitKind::AmbientTime:
                if (clock_->TimeScale() > 0)
                    consider(std::max(0.0, (t->until - clock_->AmbientTime()) / clock_->TimeScale()));
                break;
            case WaitKind::RealTime: consider(std::max(0.0, t->until - clock_->UnscaledTime())); break;
            // Nothing tells when these waits will end, or they end within a frame, so they ask for
            // the very next one.
            default: consider(0); break;
        }
    }
    return best;
}

}  // namespace torvane
