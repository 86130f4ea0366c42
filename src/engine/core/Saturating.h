#pragma once
// Counters and coins come from a file we do not trust to leave room: every
// addition to them stops at the ends of the 32-bit range instead of wrapping.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace torvane {

// a + b, clamped to the range of a 32-bit int.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace torvane
