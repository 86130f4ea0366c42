#pragma once
// Game time. The frame loop calls Advance once per frame with the real time that
// passed. Game code reads one of three times:
//   - Time / DeltaTime: the play's time. Every move, flip, fade, callout and
//     pause between a turn's steps runs on it; the pause menu stops it (time
//     scale 0) and the player's animation speed speeds it.
//   - AmbientTime / AmbientDeltaTime: the backdrop's slow motion (patterns,
//     lanterns, particles, glints, endless bounces). Paused like the play,
//     never sped: it keeps its calm pace and its few redraws a second.
//   - UnscaledTime: real seconds, for countdowns and time-outs.
#include <cstdint>

namespace torvane {

// The player's animation speed. Instant ends every timed motion on the frame
// after it starts; the outcome of a game never depends on it.
enum class MotionSpeed : std::uint8_t { Normal, OneAndAHalf, Double, Instant };

class Clock {
public:
    // Game seconds an Instant frame lasts: longer than any move, fade or pause
    // of the game, so each ends on its next frame. Every motion stops at its
    // end (the easings clamp), so none is carried past its target.
    static constexpr float kInstantFrameSeconds = 3600;

    // Play seconds per real second at each speed (Instant: see above).
    static constexpr float SpeedFactor(MotionSpeed speed) {
        switch (speed) {
            case MotionSpeed::OneAndAHalf: return 1.5f;
            case MotionSpeed::Double: return 2.0f;
            default: return 1.0f;
        }
    }

    // Scaled seconds since start; stands still while TimeScale is 0.
    double Time() const { return time_; }
    float DeltaTime() const { return delta_; }
    double AmbientTime() const { return ambientTime_; }
    float AmbientDeltaTime() const { return ambientDelta_; }
    // Real seconds since start.
    double UnscaledTime() const { return unscaledTime_; }
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    std::uint64_t FrameCount() const { return frame_; }

    // The pause: 0 stops the play and the backdrop, 1 runs them.
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    MotionSpeed Speed() const { return speed_; }
    void SetSpeed(MotionSpeed speed) { speed_ = speed; }
    // True when each frame ends every motion: Instant, and not paused.
    bool PlaysInstantly() const { return speed_ == MotionSpeed::Instant && timeScale_ > 0; }
    // Play seconds per real second at the finite speeds; 0 while paused.
    float PlayRate() const { return timeScale_ * SpeedFactor(speed_); }

    // Starts a new frame that follows `realSeconds` of real time.
    void Advance(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        unscaledDelta_ = realSeconds;
        ambientDelta_ = realSeconds * timeScale_;
        delta_ = PlaysInstantly() && realSeconds > 0 ? kInstantFrameSeconds : realSeconds * PlayRate();
        unscaledTime_ += realSeconds;
        ambientTime_ += ambientDelta_;
        time_ += delta_;
        ++frame_;
    }

private:
    double time_ = 0;
    double ambientTime_ = 0;
    double unscaledTime_ = 0;
    float delta_ = 0;
    float ambientDelta_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    MotionSpeed speed_ = MotionSpeed::Normal;
    std::uint64_t frame_ = 0;
};

}  // namespace torvane
