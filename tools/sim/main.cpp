// torvane-sim: plays games headless with a bot and reports how they went.
//   torvane-sim --mode boost|hardcore|jumbo|zen|dungeon|all --games N --seed S
//               --strategy random|greedy|odds [--push-threshold P] [--trace FILE] [--json]
// "all" plays every mode in turn and reports each. Exit status 2 for a usage
// error, 1 when the games or the trace fail. A Dungeon game is a run,
// floor after floor, until its game over. The same arguments give the same
// output, byte for byte.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "app/GameSimulation.h"
#include "game/Deals.h"

namespace {

// A chance from 0 to 1 as a plain decimal ("0.35", ".5", "1", "25e-2"): no
// blanks, signs other than a minus, hexadecimal, inf or nan. The error says
// why it was refused.
std::optional<double> ParseChance(const std::string& text, std::string& error) {
    static const std::regex plain(R"(-?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?)");
    if (!std::regex_match(text, plain)) {
        error = "is not a number";
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !(value >= 0 && value <= 1))) {
        error = "is out of range (0 to 1)";
        return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size()) {
        error = "is not a number";
        return std::nullopt;
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace torvane;
    CLI::App cli{"torvane-sim: plays Torvane games headless with a bot and reports the results"};
    std::string mode = "hardcore";
    int games = 100;
    std::string seed = "1";
    std::string strategy = "greedy";
    std::string trace;
    std::string threshold = "0.5";
    std::string deal;
    bool json = false;
    cli.add_option("--mode", mode, "boost, hardcore, jumbo, zen, dungeon, or all of them")->capture_default_str();
    cli.add_option("--games", games, "how many games to play (1 to 1000000)")->capture_default_str();
    cli.add_option("--seed", seed, "seed of the game's random source (a whole number)")->capture_default_str();
    cli.add_option("--strategy", strategy, "random, greedy or odds")->capture_default_str();
    cli.add_option("--push-threshold", threshold,
                   "odds: push on while the chance to beat the next pile card is above this (0 to 1)")
        ->capture_default_str();
    cli.add_option("--deal", deal, "deal the first game from this deal number (0 to 4294967295)");
    cli.add_option("--trace", trace, "write one JSON line per game event to FILE");
    cli.add_flag("--json", json, "print the summary as one JSON object");
    cli.footer(kUsageErrorFooter);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every other code the library has is one usage error to us.
        return cli.exit(e) == 0 ? 0 : kUsageErrorExitCode;
    }

    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "torvane-sim: %s\n", message.c_str());
        return kUsageErrorExitCode;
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
    std::string thresholdError;
    const std::optional<double> pushThreshold = ParseChance(threshold, thresholdError);
    if (!pushThreshold) return fail("--push-threshold: '" + threshold + "' " + thresholdError);

    std::optional<DealNumber> firstDeal;
    if (!deal.empty()) {
        firstDeal = ParseDealNumber(deal);
        if (!firstDeal) return fail("--deal: '" + deal + "' is not a deal number from 0 to 4294967295");
    }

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
            options.Deal = firstDeal;
            options.Strategy = strategy;
            options.PushThreshold = *pushThreshold;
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
