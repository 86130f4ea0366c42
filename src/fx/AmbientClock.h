#pragma once
// The common beat of slow ambient motion (the scrolling pattern, the lantern,
// the theme particles): they move on a shared grid of the ambient clock
// (paused, never sped), a few times a second, so the window redraws once per
// beat for all of them rather than every frame for each. And a fixed 60 Hz step for motions designed per
// frame (a blink that closes by 0.016 a frame), so they keep their 60-fps look
// at any frame rate.
#include <cmath>

#include "engine/core/Clock.h"

namespace torvane {

// Seconds between ambient beats.
inline constexpr float kAmbientBeat = 1.0f / 12.0f;

// Scaled seconds from `now` to the next multiple of `beat` (never 0).
inline float SecondsToNextBeat(double now, float beat = kAmbientBeat) {
    const double next = (std::floor(now / beat + 1e-6) + 1) * beat;
    return static_cast<float>(next - now);
}

// Turns frame deltas into whole steps of 1/60 s; the remainder carries over.
class FixedSteps {
public:
    static constexpr float Step = 1.0f / 60.0f;
    // Steps owed after `dt` more seconds.
    int Advance(float dt) {
        if (dt > 0) owed_ += dt;
        const int n = static_cast<int>(std::floor(owed_ / Step + 1e-4f));
        owed_ = std::max(0.0f, owed_ - static_cast<float>(n) * Step);
        return n;
    }
    void Reset() { owed_ = 0; }

private:
    float owed_ = 0;
};

}  // namespace torvane
