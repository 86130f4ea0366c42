#pragma once
// Counters and coins come from a file we do not trust to leave room: every
// addition to them stops at the ends of the 32-bit range instead of wrapping.
#include <cstdint>
#include <limits>

namespace torvane {

// a + b, clamped to the range of a 32-bit int; any b at all, even one whose
// sum with a would not fit 64 bits.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (b > highest - a) return static_cast<std::int32_t>(highest);
    if (b < lowest - a) return static_cast<std::int32_t>(lowest);
    return static_cast<std::int32_t>(a + b);
}

}  // namespace torvane
