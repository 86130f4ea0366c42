#pragma once
// Where something sits in a box: nine positions, row by row from the top-left.
// Labels align their text with it and layout groups their block of children.
namespace torvane {

// clang-format off
enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// clang-format on

// 0 = left, 0.5 = centre, 1 = right.
inline float HorizontalFraction(Alignment a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
// 0 = top, 0.5 = middle, 1 = bottom (measured downwards).
inline float VerticalFraction(Alignment a) {
    return static_cast<int>(a) / 3 * 0.5f;
}

}  // namespace torvane
