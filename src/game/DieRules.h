#pragma once
// The die's arithmetic: a roll with the one re-roll chance, and the pile a
// roll points at. Pure; Dice and the turn engine's die branch call them.
#include <vector>

#include "engine/core/Random.h"

namespace torvane {

struct DieRoll {
    int Number = 1;
    bool Rerolled = false;
};

// A uniform 1..6; when it equals lastRoll it is drawn once more and the second
// draw stands, even if equal again.
DieRoll RollDie(Random& random, int lastRoll);

// For each of `candidates` piles in board order (the non-empty ones), the
// chance that one of the die's two throws points at it: a throw of n scouts
// candidate n - 1 (the last candidate takes every throw past it), and the
// second throw is RollDie's after the first. Exact, by counting the 6 x 36
// equally likely draws. Empty for no candidates.
std::vector<double> DieScoutChances(int candidates);

// Clamps a position to the last of `count` candidates; -1 when there are none.
int ClampToCandidates(int index, int count);

}  // namespace torvane
