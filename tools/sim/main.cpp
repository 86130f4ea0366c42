// torvane-sim: plays games headless with a bot and reports how they went.
//   torvane-sim --mode boost|hardcore|jumbo|zen|dungeon|all --games N --seed S
//               --strategy random|greedy|odds [--push-threshold P] [--trace FILE] [--json]
// "all" plays every mode in turn and reports each. A Dungeon game is a run,
// floor after floor, until its game over. The same arguments give the same
// output, byte for byte.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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
    std::string threshold = "0.5";
    bool json = false;
    cli.add_option("--mode", mode, "boost, hardcore, jumbo, zen, dungeon, or all of them")->capture_default_str();
    cli.add_option("--games", games, "how many games to play (1 to 1000000)")->capture_default_str();
    cli.add_option("--seed", seed, "seed of the game's random source (a whole number)")->capture_default_str();
    cli.add_option("--strategy", strategy, "random, greedy or odds")->capture_default_str();
    cli.add_option("--push-threshold", threshold,
                   "odds: push on while the chance to beat the next pile card is above this (0 to 1)")
        ->capture_default_str();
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
    std::vector<GameControl::GameMode> modes;
    if (mode == "all") {
        modes = {GameControl::GameMode::Boost, GameControl::GameMode::Hardcore, GameControl::GameMode::JumboDeck,
                 GameControl::GameMode::Zen, GameControl::GameMode::Dungeon};
    } else if (const auto parsedMode = ParseMode(mode)) {
        modes = {*parsedMode};
    } else {
        return fail("--mode: '" + mode + "' is not a mode (boost, hardcore, jumbo, zen, dungeon, all)");
    }
    const auto parsedSeed = ParseSeed(seed);
    if (!parsedSeed) return fail("--seed: '" + seed + "' is not a whole number from 0 to 18446744073709551615");
    if (games < 1 || games > 1000000) return fail("--games: " + std::to_string(games) + " is outside 1 to 1000000");
    if (!GameSimulation::KnowsStrategy(strategy))
        return fail("--strategy: '" + strategy + "' is not random, greedy or odds");
    double pushThreshold = 0;
    try {
        std::size_t used = 0;
        pushThreshold = std::stod(threshold, &used);
        if (used != threshold.size()) throw std::invalid_argument(threshold);
    } catch (const std::exception&) {
        return fail("--push-threshold: '" + threshold + "' is not a number");
    }
    if (!(pushThreshold >= 0 && pushThreshold <= 1))
        return fail("--push-threshold: '" + threshold + "' is outside 0 to 1");

    std::ofstream traceFile;
    if (!trace.empty()) {
        traceFile.open(trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) return fail("--trace: '" + trace + "' cannot be written");
    }

    try {
        std::string jsonOut;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            SimOptions options;
            options.Mode = modes[i];
            options.Games = games;
            options.Seed = *parsedSeed;
            options.Strategy = strategy;
            options.PushThreshold = pushThreshold;
            options.Trace = traceFile.is_open() ? &traceFile : nullptr;
            GameSimulation sim(options);
            const SimSummary summary = sim.Run();
            if (json) jsonOut += (i ? "," : "") + summary.ToJson();
            else std::cout << (i ? "\n" : "") << summary.ToText();
        }
        // One object: the mode's summary, or every mode's under "modes".
        if (json) std::cout << (modes.size() == 1 ? jsonOut : "{\"modes\":[" + jsonOut + "]}") << '\n';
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
