#pragma once
// The game's single source of randomness. Seedable so that tests, bots and
// replays see the same games; the generator is our own (xoshiro128**), so a seed
// means the same thing on every platform and standard library.
#include <cstdint>
#include <utility>
#include <vector>

namespace torvane {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x70a7e5eedULL) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Uniform integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Uniform float in [a, b], both ends included.
    float Range(float a, float b);
    // Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint32_t NextU32();

    // Forward Fisher-Yates: for each position i, swap with a uniform j in [i, n).
    template <typename T>
    void Shuffle(std::vector<T>& items) {
        const int n = static_cast<int>(items.size());
        for (int i = 0; i < n; ++i) {
            int j = Range(i, n);
            using std::swap;
            swap(items[i], items[j]);
        }
    }

private:
    std::uint32_t s_[4];
};

}  // namespace torvane
