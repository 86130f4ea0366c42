/*
 * Plain float value types with constexpr arithmetic, and the interpolation built on them. The
 * operators return new values, apart from += and -=, which change the vector in place. The Lerp
 * overloads extrapolate when t leaves [0, 1], while SmoothStep clamps t first.
 */
#pragma once
// Small value types shared by the whole game: vectors, rectangles, colours and
// the easing helpers every animation uses.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torvane {

inline constexpr float kPi = 3.1415927f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares the floats exactly, with no tolerance, so two results reached by different
    // arithmetic may differ in the last bit and compare unequal.
    constexpr bool operator==(const Vec2&) const = default;
    // Component-wise product (Unity's Vector2.Scale).
    constexpr Vec2 Scale(Vec2 o) const { return {x * o.x, y * o.y}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// At t = 1 the rounding of b - a can leave the result slightly off b; a caller that needs the
// exact end must assign it.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Axis-aligned rectangle: x, y is the lower-left corner (y grows upwards).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + w, y + h}; }
    constexpr Vec2 Size() const { return {w, h}; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both. A negative w or h makes the test fail for every point.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

// RGBA, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBBAA.
    static constexpr Color Hex(std::uint32_t rgba) {
        // Example: 0xFF800040 gives r = 1, g = 128/255 (about 0.502), b = 0 and a = 64/255 (about
        // 0.251).
        return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                ((rgba >> 8) & 0xFF) / 255.0f, (rgba & 0xFF) / 255.0f};
    }
    std::uint32_t ToHex() const {
        // Clamps before scaling, so a channel pushed past 1 cannot spill into its neighbour's
        // byte. Rounding to nearest brings each byte read by Hex back unchanged, and 0.5 gives
        // 127.5, which rounds to 128. The result is unsigned so that the shift by 24 cannot
        // overflow a signed int.
        auto c = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
        return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
    }
};

inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Smooth-step from a to b: t is clamped, and t >= 1 gives exactly b.
inline float SmoothStep(float a, float b, float t) {
    t = Clamp01(t);
    // Returned directly because a + (b - a) can miss b by a rounding error.
    if (t >= 1.0f) return b;
    // The slope is zero at both ends. Example: a = 10, b = 20, t = 0.25 gives u = 0.0625 * 2.5 =
    // 0.15625 and a result of 11.5625.
    const float u = t * t * (3.0f - 2.0f * t);
    return a + (b - a) * u;
}

}  // namespace torvane
