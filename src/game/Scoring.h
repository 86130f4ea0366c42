#pragma once
// The score arithmetic of one game, apart from any screen: the banked points,
// the run in holding and the chain multiplier. GameArbiter is a ScoreBoard, so
// its fields read as the design names them (arbiter.Points, arbiter.Chain);
// the sim and the tests use the same arithmetic without a screen.
namespace torvane {

struct ScoreBoard {
    int Points = 0;
    int PointsInHolding = 0;
    int BonusStaticPointsInHolding = 0;
    int RunLength = 0;
    int Chain = 1;
    int TotalCardsCaptured = 0;

    // What the run is worth: S + C x (H + f) x R, with f = 1 for the card a
    // cash-in would add; doubled for a score-doubling pile.
    int GetPointsPayoutIfCashedInNow(bool withFuturePts, bool with2XMultiplier) const;
    // Banks the run: captured cards += R + 1, Points += S + R x C x H (floored
    // at 0), then the holding is emptied. Returns R, the run length banked.
    int CashInPoints();
    // Points += value, never below 0.
    void AddPoints(int value);
    // Clears the holding and the run without banking (a loss).
    void DropHolding();
    // A fresh game: everything 0 but the starting points.
    void ResetForGame(int startingPoints);
};

// The victory bonus of a cleared board: the deck left (never negative) and the
// hand count make b; the final bonus is chain x (b + 1).
struct VictoryBonusResult {
    int DeckBonus = 0;
    int HandBonus = 0;
    int FinalBonus = 0;
};
VictoryBonusResult ComputeVictoryBonus(int chain, int handCount, int deckRemaining);

// Points never go below 0: every addition is floored.
inline int AddFloored(int points, int value) {
    const long long sum = static_cast<long long>(points) + value;
    return sum < 0 ? 0 : sum > 2147483647LL ? 2147483647 : static_cast<int>(sum);
}

}  // namespace torvane
