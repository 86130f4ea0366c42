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

std::vector<double> DieScoutChances(int candidates) {
    if (candidates <= 0) return {};
    // Each first throw f and each draw a of the second are 1/36 together; a
    // draw equal to f is drawn again (b), each of those 1/216. Weights in 216ths.
    std::vector<int> weight(static_cast<std::size_t>(candidates), 0);
    for (int f = 1; f <= 6; ++f) {
        for (int a = 1; a <= 6; ++a) {
            auto count = [&](int second, int w) {
                const int first = ClampToCandidates(f - 1, candidates);
                const int next = ClampToCandidates(second - 1, candidates);
                weight[static_cast<std::size_t>(first)] += w;
                if (next != first) weight[static_cast<std::size_t>(next)] += w;
            };
            if (a != f) count(a, 6);
            else
                for (int b = 1; b <= 6; ++b) count(b, 1);
        }
    }
    std::vector<double> out;
    out.reserve(weight.size());
    for (const int w : weight) out.push_back(static_cast<double>(w) / 216.0);
    return out;
}

int ClampToCandidates(int index, int count) {
    if (count <= 0) return -1;
    return std::clamp(index, 0, count - 1);
}

}  // namespace torvane
