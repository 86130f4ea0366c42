#include "game/Scoring.h"

#include <climits>

#include <gtest/gtest.h>

#include "support/ScoreBoards.h"

namespace torvane {
namespace {

using testing::AfterWins;

TEST(Scoring, CashInAfterRunsBanksTheChainFormula) {
    // Cashing in adds the hand card to the holding first: S + C x (n + 1) x n.
    const struct {
        int wins, chain, banked;
    } rows[] = {{1, 1, 2}, {2, 1, 6}, {3, 1, 12}, {4, 1, 20}, {5, 1, 30}, {2, 3, 18}};
    for (const auto& r : rows) {
        ScoreBoard s = AfterWins(r.wins, r.chain);
        EXPECT_EQ(s.GetPointsPayoutIfCashedInNow(true, false), r.banked) << r.wins;
        s.PointsInHolding += 1;
        EXPECT_EQ(s.CashInPoints(), r.wins);
        EXPECT_EQ(s.Points, r.banked) << r.wins;
        EXPECT_EQ(s.TotalCardsCaptured, r.wins + 1);
        EXPECT_EQ(s.PointsInHolding + s.BonusStaticPointsInHolding + s.RunLength, 0);
    }
}

TEST(Scoring, LossAfterThreeWinsBanksNothingButCountsOneCard) {
    ScoreBoard s = AfterWins(3);
    s.Points = 40;
    s.BonusStaticPointsInHolding = 20;
    s.DropHolding();
    s.CashInPoints();
    EXPECT_EQ(s.Points, 40);
    EXPECT_EQ(s.TotalCardsCaptured, 1);
}

TEST(Scoring, CompletedPilesBankWithTheRaisedChain) {
    // A score-doubling pile after two wins: H 3, chain 2, the run's 12 added once more.
    ScoreBoard x2 = AfterWins(2);
    x2.PointsInHolding += 1;
    x2.Chain += 1;
    EXPECT_EQ(x2.GetPointsPayoutIfCashedInNow(false, true), 24);
    x2.BonusStaticPointsInHolding += x2.GetPointsPayoutIfCashedInNow(false, false);
    x2.CashInPoints();
    EXPECT_EQ(x2.Points, 24);

    // The big flat bonus on the first win of a run: 50 + 2 x 2 x 1.
    ScoreBoard big = AfterWins(1);
    big.PointsInHolding += 1;
    big.Chain += 1;
    big.BonusStaticPointsInHolding += 50;
    big.CashInPoints();
    EXPECT_EQ(big.Points, 54);
}

TEST(Scoring, PointsNeverGoBelowZeroNorOverflow) {
    ScoreBoard s;
    s.Points = 10;
    s.AddPoints(-25);
    EXPECT_EQ(s.Points, 0);
    s.Points = INT_MAX - 1;
    s.AddPoints(50);
    EXPECT_EQ(s.Points, INT_MAX);
}

TEST(Scoring, VictoryBonusFromHandDeckAndChain) {
    const auto v = ComputeVictoryBonus(9, 5, 3);
    EXPECT_EQ(v.DeckBonus, 3);
    EXPECT_EQ(v.HandBonus, 8);
    EXPECT_EQ(v.FinalBonus, 81);
    // A deck count can never lower the hand bonus.
    EXPECT_EQ(ComputeVictoryBonus(2, 4, -3).HandBonus, 4);
}

}  // namespace
}  // namespace torvane
