#pragma once
// Steps every running timed sequence once per frame, on the game thread. Owns
// the tasks; owners (components, nodes) are opaque keys whose sequences can be
// stopped together. A handful of tasks run at a time, so finding an owner's is
// a walk over them; nodes and components ask only when they started some. A sequence that throws is logged with its owner's name and
// stopped; the game goes on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Sequence.h"

namespace torvane {

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(&clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence at once up to its first wait, then once per frame.
    SequenceHandle Start(Sequence sequence, const void* owner = nullptr, std::string ownerName = {});

    // Resumes each task whose wait is over. Called once per frame after the
    // per-frame steps; a wait begun in a frame never ends in that same frame.
    void Step();
    // Resumes the tasks that wait for the end of this frame (after drawing).
    void EndOfFrame();

    void StopOwner(const void* owner);
    void StopAll();

    std::size_t LiveCount() const;
    bool HasOwner(const void* owner) const;
    // Real seconds until some task may need to run: 0 when one needs the very
    // next frame, nullopt when no task waits at all. Lets an idle loop sleep.
    std::optional<double> SecondsUntilWake() const;

    const Clock& GetClock() const { return *clock_; }

private:
    friend struct WaitAwaiter;
    friend class SequenceHandle;
    friend struct SequenceHandle::Awaiter;
    bool Ready(const SequenceTask& task) const;
    void Resume(SequenceTask& task);
    void Stop(SequenceTask& task);
    void Compact();

    const Clock* clock_;
    std::vector<std::shared_ptr<SequenceTask>> tasks_;
    // Some task finished or was stopped since the last Compact: most frames
    // end none, and then there is nothing to sweep.
    bool someEnded_ = false;
};

}  // namespace torvane
