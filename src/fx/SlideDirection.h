#pragma once
#include <cstdint>

namespace torvane {

// The edge of the screen a sliding panel leaves by.
enum class SlideDirection : std::int32_t { Left = 0, Up = 1, Right = 2, Down = 3 };

}  // namespace torvane
