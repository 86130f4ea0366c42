#pragma once
// Game time. The frame loop calls Advance once per frame with the real time that
// passed; game code reads scaled time (paused by TimeScale 0) or unscaled time.
#include <cstdint>

namespace torvane {

class Clock {
public:
    // Scaled seconds since start; stands still while TimeScale is 0.
    double Time() const { return time_; }
    // Real seconds since start.
    double UnscaledTime() const { return unscaledTime_; }
    float DeltaTime() const { return delta_; }
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    std::uint64_t FrameCount() const { return frame_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Starts a new frame that follows `realSeconds` of real time.
    void Advance(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        unscaledDelta_ = realSeconds;
        delta_ = realSeconds * timeScale_;
        unscaledTime_ += realSeconds;
        time_ += delta_;
        ++frame_;
    }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace torvane
