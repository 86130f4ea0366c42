/*
 * Turns a window size into a layout class and then into a card size. The ratio is rounded first,
 * because the class is found by comparing it with listed two-decimal values.
 */
#include "game/ScreenShape.h"

#include <array>
#include <cmath>

namespace torvane {

float RoundedScreenRatio(float width, float height) {
    // A window without height yields 0, which ends up as Designed.
    if (height <= 0) return 0;
    const double hundredths = static_cast<double>(width) / static_cast<double>(height) * 100.0;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(hundredths) / 100.0);
}

ScreenShape ShapeForRatio(float r) {
    // The tolerance absorbs float error yet is far below the 0.01 step between rounded ratios, so
    // neighbours never match. A 1080 x 1920 window gives 56.25, rounded to 0.56, which is not
    // listed and stays Designed.
    const auto is = [r](float v) { return std::fabs(r - v) < 0.001f; };
    if (r > 1.0f) return ScreenShape::Landscape;
    for (float v : {1.77f, 1.78f, 1.6f, 1.5f, 2.13f, 1.67f})
        if (is(v)) return ScreenShape::Landscape;
    for (float v : {0.66f, 0.62f, 0.63f, 0.6f, 0.75f, 0.8f})
        if (is(v)) return ScreenShape::Tablet;
    return ScreenShape::Designed;
}

std::optional<Vec2> CardSizeForShape(ScreenShape shape) {
    switch (shape) {
        case ScreenShape::Landscape: return Vec2{140, 160};
        case ScreenShape::Tablet: return Vec2{350, 400};
        case ScreenShape::Designed: break;
    }
    return std::nullopt;
}

}  // namespace torvane
