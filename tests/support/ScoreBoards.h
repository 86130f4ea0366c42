#pragma once
// Score boards as the turn engine leaves them, for the rule tests.
#include "game/Scoring.h"

namespace torvane::testing {

// n ordinary wins in a row at the given chain, nothing banked yet.
inline ScoreBoard AfterWins(int n, int chain = 1) {
    ScoreBoard s;
    s.Chain = chain;
    s.PointsInHolding = n;
    s.RunLength = n;
    return s;
}

}  // namespace torvane::testing
