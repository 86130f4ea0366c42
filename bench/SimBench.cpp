// Simulated games per second through the real game screen, headless, at the
// sim's large frame delta (the budget is at least 200 per second per core).
// The world a run plays in (services, texts) is made outside the timing; the
// run's first screen, and everything after it, is timed.
#include <optional>

#include <benchmark/benchmark.h>

#include "app/GameSimulation.h"

namespace {

void BM_SimulatedGames(benchmark::State& state, torvane::GameControl::GameMode mode, const char* strategy,
                       bool reuseScreen = true) {
    const int games = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    std::optional<torvane::GameSimulation> sim;
    for (auto _ : state) {
        state.PauseTiming();
        torvane::SimOptions options;
        options.Mode = mode;
        options.Games = games;
        options.Seed = seed++;
        options.Strategy = strategy;
        options.ReuseScreen = reuseScreen;
        sim.reset();
        sim.emplace(options);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sim->Run());
    }
    state.SetItemsProcessed(state.iterations() * games);
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * games), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_SimulatedGames, hardcore_greedy, torvane::GameControl::GameMode::Hardcore, "greedy")
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimulatedGames, hardcore_random, torvane::GameControl::GameMode::Hardcore, "random")
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimulatedGames, jumbo_greedy, torvane::GameControl::GameMode::JumboDeck, "greedy")
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimulatedGames, boost_odds, torvane::GameControl::GameMode::Boost, "odds")
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimulatedGames, dungeon_odds, torvane::GameControl::GameMode::Dungeon, "odds")
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);
// Each game on a fresh screen, as the window plays them (--fresh-screens).
BENCHMARK_CAPTURE(BM_SimulatedGames, hardcore_greedy_fresh, torvane::GameControl::GameMode::Hardcore, "greedy", false)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
