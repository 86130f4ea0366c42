/*
 * Keeps the score of one game as a run in holding that is either banked or dropped. The payout
 * preview reads the fields without changing them, while cashing in moves the holding into Points
 * and empties it. Chain is read here but not written, even by a reset, so its owner must maintain
 * it.
 */
#include "game/Scoring.h"

#include <algorithm>

namespace torvane {

int ScoreBoard::GetPointsPayoutIfCashedInNow(bool withFuturePts, bool with2XMultiplier) const {
    const int f = withFuturePts ? 1 : 0;
    // The static bonus stays outside the chain product: 25 static, chain 2, 10 in holding, a run
    // of 3 and f = 1 give 25 + 2 x 11 x 3 = 91, or 182 doubled.
    const int run = BonusStaticPointsInHolding + Chain * (PointsInHolding + f) * RunLength;
    return (with2XMultiplier ? 2 : 1) * run;
}

int ScoreBoard::CashInPoints() {
    // Taken first, because RunLength is zeroed before the return.
    const int banked = RunLength;
    TotalCardsCaptured += RunLength + 1;
    Points = AddFloored(Points, BonusStaticPointsInHolding + RunLength * Chain * PointsInHolding);
    PointsInHolding = 0;
    BonusStaticPointsInHolding = 0;
    RunLength = 0;
    return banked;
}

void ScoreBoard::AddPoints(int value) { Points = AddFloored(Points, value); }

void ScoreBoard::DropHolding() {
    PointsInHolding = 0;
    BonusStaticPointsInHolding = 0;
    RunLength = 0;
}

void ScoreBoard::ResetForGame(int startingPoints) {
    Points = std::max(0, startingPoints);
    PointsInHolding = 0;
    BonusStaticPointsInHolding = 0;
    RunLength = 0;
    TotalCardsCaptured = 0;
}

VictoryBonusResult ComputeVictoryBonus(int chain, int handCount, int deckRemaining) {
    VictoryBonusResult r;
    r.DeckBonus = deckRemaining;
    r.HandBonus = handCount + std::max(deckRemaining, 0);
    // With chain 3, 4 cards in hand and 5 in the deck, HandBonus is 9 and FinalBonus 3 x 10 = 30.
    r.FinalBonus = chain * (r.HandBonus + 1);
    return r;
}

}  // namespace torvane
