/*
 * Checks the seeded generator through what callers rely on: equal seeds replay equal numbers, an
 * integer range leaves out its upper bound while a float range may touch it, and a shuffle
 * reorders without losing elements.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace torvane {
namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeExcludesUpperBoundAndCoversAll) {
    Random r(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 5000; ++i) {
        const int x = r.Range(3, 8);
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 8);
        ++seen[x - 3];
    }
    // 5000 draws over five values give about 1000 of each; 800 leaves room for chance, and the
    // fixed seed makes the outcome repeatable.
    for (int n : seen) EXPECT_GT(n, 800);
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty or reversed range gives back its first argument instead of failing.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
}

TEST(Random, FloatRangeStaysInsideClosedInterval) {
    Random r(9);
    for (int i = 0; i < 10000; ++i) {
        const float f = r.Range(0.95f, 1.05f);
        ASSERT_GE(f, 0.95f);
        ASSERT_LE(f, 1.05f);
    }
}

TEST(Random, ShuffleIsAPermutationAndReproducible) {
    std::vector<int> a(52), b(52);
    std::iota(a.begin(), a.end(), 0);
    b = a;
    Random r1(5), r2(5);
    r1.Shuffle(a);
    r2.Shuffle(b);
    EXPECT_EQ(a, b);
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(sorted[i], i);
    std::vector<int> none;
    r1.Shuffle(none);
}

}  // namespace
}  // namespace torvane
