#include "game/DieRules.h"

#include <algorithm>

namespace torvane {

DieRoll RollDie(Random& random, int lastRoll) {
    DieRoll roll;
    roll.Number = random.Range(1, 7);
    if (roll.Number == lastRoll) {
        roll.Rerolled = true;
        roll.Number = random.Range(1, 7);
    }
    return roll;
}

int ClampToCandidates(int index, int count) {
    if (count <= 0) return -1;
    return std::clamp(index, 0, count - 1);
}

}  // namespace torvane
