// How long the game's sounds take to synthesise at start-up. The whole bank
// should build in well under 150 ms in a release build; the parts show where
// the time goes (the two loops build on their own threads inside Build, so
// Build is timed by the wall clock).
#include <benchmark/benchmark.h>

#include "menu/SoundBank.h"

namespace {

using torvane::SoundBank;
using torvane::SoundType;

void SoundBankBuild(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank = SoundBank::Build();
        benchmark::DoNotOptimize(bank.Effects.data());
    }
}
BENCHMARK(SoundBankBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void SoundBankEffects(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < torvane::kSoundTypeCount; ++i) {
            auto clip = SoundBank::BuildEffect(static_cast<SoundType>(i));
            benchmark::DoNotOptimize(clip.Samples.data());
        }
}
BENCHMARK(SoundBankEffects)->Unit(benchmark::kMillisecond);

void SoundBankMenuMusic(benchmark::State& state) {
    for (auto _ : state) {
        auto clip = SoundBank::BuildMenuMusic();
        benchmark::DoNotOptimize(clip.Samples.data());
    }
}
BENCHMARK(SoundBankMenuMusic)->Unit(benchmark::kMillisecond);

void SoundBankGameMusic(benchmark::State& state) {
    for (auto _ : state) {
        auto clip = SoundBank::BuildGameMusic();
        benchmark::DoNotOptimize(clip.Samples.data());
    }
}
BENCHMARK(SoundBankGameMusic)->Unit(benchmark::kMillisecond);

}  // namespace
