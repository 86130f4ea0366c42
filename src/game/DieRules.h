#pragma once
// The die's arithmetic: a roll with the one re-roll chance, and the pile a
// roll points at. Pure; Dice and the turn engine's die branch call them.
#include "engine/core/Random.h"

namespace torvane {

struct DieRoll {
    int Number = 1;
    bool Rerolled = false;
};

// A uniform 1..6; when it equals lastRoll it is drawn once more and the second
// draw stands, even if equal again.
DieRoll RollDie(Random& random, int lastRoll);

// Clamps a position to the last of `count` candidates; -1 when there are none.
int ClampToCandidates(int index, int count);

}  // namespace torvane
