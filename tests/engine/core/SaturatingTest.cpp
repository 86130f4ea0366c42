#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Saturating.h"

namespace torvane {
namespace {

TEST(SaturatingAdd, StopsAtTheEndsOfTheIntRangeInsteadOfWrapping) {
    constexpr std::int32_t kMax = 2147483647;
    constexpr std::int32_t kMin = -2147483647 - 1;
    constexpr std::int64_t kMax64 = 9223372036854775807;
    struct Case {
        std::int32_t A;
        std::int64_t B;
        std::int32_t Sum;
    };
    const Case cases[] = {
        {5000, 11, 5011},        {-5, 3, -2},
        {kMax, 11, kMax},  // a loaded purse at the limit, then a game's coins
        {kMax, 0, kMax},         {kMax - 1, 1, kMax},
        {kMax, -1, kMax - 1},    {kMin, -1, kMin},
        {kMin + 1, -1, kMin},    {0, 4294967296, kMax},  // more than the range in one step
        {0, -4294967296, kMin},  {1, kMax64, kMax},      // a + b would not fit 64 bits either
        {-1, -kMax64 - 1, kMin}, {kMax, -4294967295, kMin},
    };
    for (const auto& c : cases) EXPECT_EQ(SaturatingAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
    static_assert(SaturatingAdd(kMax, 11) == kMax, "usable in constant expressions");
}

}  // namespace
}  // namespace torvane
