// The odds assist's figures against brute force: every ordering of the cards
// the player has not seen, and every draw of the die's two throws.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/CardRules.h"
#include "game/DieRules.h"
#include "game/ModeRules.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;

// Deals every distinct ordering of the hidden cards and counts how often the
// first face-down card (any one of them, by symmetry) loses to `hand`.
double BruteForceChance(int hand, M mode, std::vector<int> deck, const std::vector<int>& seen) {
    for (const int s : seen) {
        const auto it = std::find(deck.begin(), deck.end(), s);
        if (it != deck.end()) deck.erase(it);
    }
    std::sort(deck.begin(), deck.end());
    long wins = 0, deals = 0;
    do {
        ++deals;
        if (CompareNumbers(hand, deck.front(), mode) != CompareResult::Loss) ++wins;
    } while (std::next_permutation(deck.begin(), deck.end()));
    return deals ? static_cast<double>(wins) / static_cast<double>(deals) : 0.0;
}

TEST(OddsAssist, TheChanceOfAPileCardMatchesEveryDealOfTheUnseenCards) {
    const struct {
        int hand;
        M mode;
        std::vector<int> deck, seen;
    } rows[] = {
        {9, M::Hardcore, {3, 5, 5, 9, 9, 12, 14}, {5, 12}},
        {9, M::Zen, {3, 5, 5, 9, 9, 12, 14}, {5, 12}},
        {2, M::Hardcore, {2, 3, 14, 14, 15, 6, 2}, {2, 6}},
        {2, M::Zen, {2, 3, 14, 14, 15, 6, 2}, {2, 6}},
        {14, M::Dungeon, {15, 15, 14, 13, 2, 7, 7, 8}, {7, 8, 15}},
        {5, M::Boost, {8, 10, 14, 4, 4, 5}, {8, 11}},  // a seen card the deck lacks is ignored
    };
    for (const auto& r : rows) {
        const double exact = ChanceToBeat(r.hand, r.mode, UnseenValues(r.deck, r.seen));
        EXPECT_DOUBLE_EQ(exact, BruteForceChance(r.hand, r.mode, r.deck, r.seen))
            << r.hand << " in " << GameControl::ModeName(r.mode);
    }
}

TEST(OddsAssist, TheDiesTwoThrowsScoutEachPileAsOftenAsTheirDrawsSay) {
    // Six or more piles: a pile within reach is hit first (1/6) or by the
    // second throw after another first (5/6 x 7/36).
    const std::vector<double> eight = DieScoutChances(8);
    ASSERT_EQ(eight.size(), 8u);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(eight[static_cast<std::size_t>(k)], 71.0 / 216.0) << k;
    EXPECT_DOUBLE_EQ(eight[6], 0.0);
    EXPECT_DOUBLE_EQ(eight[7], 0.0);
    // Two piles: the last takes throws 2 to 6, so it is missed only by a 1
    // thrown twice (1/6 x 1/36).
    const std::vector<double> two = DieScoutChances(2);
    EXPECT_DOUBLE_EQ(two[0], 71.0 / 216.0);
    EXPECT_DOUBLE_EQ(two[1], 215.0 / 216.0);
    EXPECT_EQ(DieScoutChances(1), std::vector<double>{1.0});
    EXPECT_TRUE(DieScoutChances(0).empty());
}

}  // namespace
}  // namespace torvane::testing
