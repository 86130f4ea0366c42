#pragma once
// The easing curves and interpolation helpers of the presentation effects.
// Curves map a ratio r in [0, 1] to a curve value; the Reach helpers are plain
// linear interpolations that land exactly on the end value, so the effects'
// "until the value equals the target" loops always end. The smooth-step used
// by pulses and slides is torvane::SmoothStep (engine/core/Math.h).
#include <cmath>

#include "engine/core/Math.h"

namespace torvane::Easing {

inline float EaseOut(float r) {
    return std::sin(r * kPi * 0.5f);
}
// Starts at 1 and falls to 0: a move with it ends where it began.
inline float EaseIn(float r) {
    return std::cos(r * kPi * 0.5f);
}
inline float Exponential(float r) {
    return r * r;
}
inline float Smoothstep(float r) {
    return r * r * (3.0f - 2.0f * r);
}
inline float Smootherstep(float r) {
    return r * r * r * (r * (6.0f * r - 15.0f) + 10.0f);
}
// Smootherstep applied to smoothstep: a slow start, a dash, a slow landing.
inline float SmoothDash(float r) {
    return Smootherstep(Smoothstep(r));
}

// Share of a timed change that has passed, clamped to [0, 1]. A duration of 0
// or less counts as already over, so a careless caller gets the end value
// instead of a NaN that would never compare equal to it.
inline float Progress(double elapsed, float duration) {
    if (!(duration > 0)) return 1.0f;
    return Clamp01(static_cast<float>(elapsed) / duration);
}

// a + (b - a) * t, except that t >= 1 gives exactly b: in floats a + (b - a)
// is not always b, and a loop waiting for equality would then never end.
inline float Reach(float a, float b, float t) {
    return t >= 1.0f ? b : a + (b - a) * t;
}
inline Vec3 Reach(Vec3 a, Vec3 b, float t) {
    return t >= 1.0f ? b : a + (b - a) * t;
}
inline Color Reach(Color a, Color b, float t) {
    if (t >= 1.0f) return b;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace torvane::Easing
