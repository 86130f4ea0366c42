// torvane-sim: plays games headless with a bot and reports how they went.
//   torvane-sim --mode hardcore --games N --seed S --strategy random|greedy
//               [--trace FILE] [--json]
// The same arguments give the same output, byte for byte.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "app/GameSimulation.h"

int main(int argc, char** argv) {
    using namespace torvane;
    CLI::App cli{"torvane-sim: plays Torvane games headless with a bot and reports the results"};
    std::string mode = "hardcore";
    int games = 100;
    std::string seed = "1";
    std::string strategy = "greedy";
    std::string trace;
    bool json = false;
    cli.add_option("--mode", mode, "boost, hardcore, jumbo, zen or dungeon")->capture_default_str();
    cli.add_option("--games", games, "how many games to play (1 to 1000000)")->capture_default_str();
    cli.add_option("--seed", seed, "seed of the game's random source (a whole number)")->capture_default_str();
    cli.add_option("--strategy", strategy, "random or greedy")->capture_default_str();
    cli.add_option("--trace", trace, "write one JSON line per game event to FILE");
    cli.add_flag("--json", json, "print the summary as one JSON object");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "torvane-sim: %s\n", message.c_str());
        return 2;
    };
    const auto parsedMode = ParseMode(mode);
    if (!parsedMode) return fail("--mode: '" + mode + "' is not a mode (boost, hardcore, jumbo, zen, dungeon)");
    const auto parsedSeed = ParseSeed(seed);
    if (!parsedSeed) return fail("--seed: '" + seed + "' is not a whole number from 0 to 18446744073709551615");
    if (games < 1 || games > 1000000) return fail("--games: " + std::to_string(games) + " is outside 1 to 1000000");
    if (!GameSimulation::KnowsStrategy(strategy)) return fail("--strategy: '" + strategy + "' is not random or greedy");

    std::ofstream traceFile;
    if (!trace.empty()) {
        traceFile.open(trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) return fail("--trace: '" + trace + "' cannot be written");
    }

    SimOptions options;
    options.Mode = *parsedMode;
    options.Games = games;
    options.Seed = *parsedSeed;
    options.Strategy = strategy;
    options.Trace = traceFile.is_open() ? &traceFile : nullptr;
    try {
        GameSimulation sim(options);
        const SimSummary summary = sim.Run();
        if (json) std::cout << summary.ToJson() << '\n';
        else std::cout << summary.ToText();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane-sim: %s\n", e.what());
        return 1;
    }
    if (traceFile.is_open()) {
        traceFile.flush();
        if (!traceFile) return fail("--trace: writing '" + trace + "' failed");
    }
    return 0;
}
