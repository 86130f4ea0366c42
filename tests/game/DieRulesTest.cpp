#include "game/DieRules.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(DieRules, ARollEqualToTheLastIsDrawnOnceMore) {
    // Replay the same seed by hand: whenever the first draw repeats the last
    // roll, the second draw stands.
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        Random r(seed), replay(seed);
        const int last = 1 + static_cast<int>(seed % 6);
        const DieRoll roll = RollDie(r, last);
        const int first = replay.Range(1, 7);
        if (first == last) {
            EXPECT_TRUE(roll.Rerolled);
            EXPECT_EQ(roll.Number, replay.Range(1, 7));
        } else {
            EXPECT_FALSE(roll.Rerolled);
            EXPECT_EQ(roll.Number, first);
        }
        EXPECT_GE(roll.Number, 1);
        EXPECT_LE(roll.Number, 6);
    }
}

TEST(DieRules, PositionsClampToTheLastCandidate) {
    EXPECT_EQ(ClampToCandidates(5, 4), 3);
    EXPECT_EQ(ClampToCandidates(2, 4), 2);
    EXPECT_EQ(ClampToCandidates(-1, 4), 0);
    EXPECT_EQ(ClampToCandidates(0, 0), -1);
}

}  // namespace
}  // namespace torvane
