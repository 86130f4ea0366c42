#pragma once
// The screen-shape tests the game screen makes at start-up: the width-to-height
// ratio rounded to two decimals (halves to even), and the sizes it picks for
// cards and the board grid from it.
#include <optional>

#include "engine/core/Math.h"

namespace torvane {

// width / height rounded to two decimals, a half going to the even neighbour.
float RoundedScreenRatio(float width, float height);

enum class ScreenShape { Landscape, Tablet, Designed };
// Landscape above 1 (and the listed wide ratios); Tablet for 0.60, 0.62, 0.63,
// 0.66, 0.75 and 0.80; anything else keeps the designed layout.
ScreenShape ShapeForRatio(float roundedRatio);

// The card size for the shape: 140 x 160 landscape, 350 x 400 tablet, none
// (keep the designed size) otherwise.
std::optional<Vec2> CardSizeForShape(ScreenShape shape);

}  // namespace torvane
