// torvane-sim: plays games headless with a bot and reports how they went.
//   torvane-sim [--mode MODE|all] [--games N] [--seed S] [--strategy random|greedy|odds]
//               [--push-threshold P] [--deal N] [--trace FILE] [--json] [--fresh-screens]
// "all" plays every mode in turn and reports each. Exit status 2 for a usage
// error, 1 when the games or the trace fail. A Dungeon game is a run,
// floor after floor, until its game over. The same arguments give the same
// output, byte for byte, whether the screen is reused or built per game.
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
    // Filters the text before from_chars sees it, because from_chars would also accept "inf" and
    // "nan". A leading minus is let through so that "-0.2" is refused below as out of range rather
    // than as not a number, while "+0.5" and "1e" fail here. Being static, the pattern is compiled
    // once.
    static const std::regex plain(R"(-?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?)");
    if (!std::regex_match(text, plain)) {
        error = "is not a number";
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // When the exponent is too large or too small for a double, from_chars leaves value at 0,
    // which would pass as a valid chance, so the error code is tested first: "1e999" is refused by
    // its code, "1.5" by its value. Both ends count as valid.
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

// A game count: digits only, 1 to 1000000.
std::optional<int> ParseGames(const std::string& text) {
    // No separate overflow check is needed: a number too big for an int, such as "99999999999",
    // comes back with an error code. The end test refuses trailing text like "10x", and a leading
    // plus is refused because from_chars doesn't take one. Leading zeros pass, so "007" is 7.
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text[0] == '-' || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > 1000000) return std::nullopt;
    return value;
}

}  // namespace

// Works in three stages: bind and parse the options, check every value, then run one simulation
// per mode. Usage errors leave through fail before any game is played; failures from the run or
// the trace return 1.
int main(int argc, char** argv) {
    using namespace torvane;
    CLI::App cli{"torvane-sim: plays Torvane games headless with a bot, through the real game screen, and "
                 "reports the results. The same arguments give the same games."};
    // Numeric options are held as text too, so that the parsers further down decide what is valid
    // and each refusal can quote exactly what was typed.
    std::string mode = "hardcore";
    std::string games = "100";
    std::string seed = "1";
    std::string strategy = "greedy";
    std::string trace;
    std::string threshold;
    std::string deal;
    bool json = false;
    bool freshScreens = false;
    cli.add_option("--mode", mode, "boost, hardcore, jumbo, zen, dungeon, or all of them in turn (a Dungeon game "
                                   "is a whole run, floor after floor)")
        ->type_name("MODE")
        ->capture_default_str();
    cli.add_option("--games", games, "how many games to play in each mode (1 to 1000000)")
        ->type_name("N")
        ->capture_default_str();
    cli.add_option("--seed", seed, "seed of the game's random source (0 to 18446744073709551615)")
        ->type_name("S")
        ->capture_default_str();
    cli.add_option("--strategy", strategy, "the bot: random, greedy or odds")->type_name("NAME")->capture_default_str();
    cli.add_option("--push-threshold", threshold,
                   "odds only: push on while the chance to beat the next pile card is above this "
                   "(0 to 1, 0.5 by default)")
        ->type_name("P");
    cli.add_option("--deal", deal, "deal the first game from this deal number (0 to 4294967295); the later deals "
                                   "follow from the seed")
        ->type_name("N");
    cli.add_option("--trace", trace, "write one JSON line per game event to FILE")->type_name("FILE");
    cli.add_flag("--json", json, "print the summary as one JSON object");
    cli.add_flag("--fresh-screens", freshScreens,
                 "build a fresh game screen for every game, as the window does, instead of putting one back "
                 "between games (slower; the same games)");
    cli.footer(std::string(kUsageErrorFooter) + "\nExit status 1: a game stopped making progress or the trace could "
                                                  "not be written.");

    // Returns the exit code so that a check can report and leave main in one statement, "return
    // fail(...)". Only the first bad option is therefore reported.
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "torvane-sim: %s\nRun torvane-sim --help for the options.\n", message.c_str());
        return kUsageErrorExitCode;
    };
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would be reported as a usage error. Here the library prints the help and supplies the
        // exit code.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Every other code the library has is one usage error to us.
        return fail(e.what());
    }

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
    const std::optional<int> gameCount = ParseGames(games);
    if (!gameCount) return fail("--games: '" + games + "' is not a whole number from 1 to 1000000");
    if (!GameSimulation::KnowsStrategy(strategy))
        return fail("--strategy: '" + strategy + "' is not random, greedy or odds");
    // Asks the parser whether the option was present instead of comparing text, so even an
    // explicit 0.5 is refused with a bot other than odds. The strategy name has been checked by
    // now, so the message names a real bot.
    const bool thresholdGiven = cli.count("--push-threshold") > 0;
    if (thresholdGiven && strategy != "odds")
        return fail("--push-threshold: only the odds bot has one (--strategy odds); the " + strategy +
                    " bot would ignore it");
    std::string thresholdError;
    // The default goes through the same parser, so pushThreshold holds a value for every strategy
    // once this check has passed.
    const std::optional<double> pushThreshold = ParseChance(thresholdGiven ? threshold : "0.5", thresholdError);
    if (!pushThreshold) return fail("--push-threshold: '" + threshold + "' " + thresholdError);

    // Stays empty without --deal, which is how the simulation is told that no first deal was
    // chosen.
    std::optional<DealNumber> firstDeal;
    if (!deal.empty()) {
        firstDeal = ParseDealNumber(deal);
        if (!firstDeal) return fail("--deal: '" + deal + "' is not a deal number from 0 to 4294967295");
    }

    std::ofstream traceFile;
    if (!trace.empty()) {
        // Opening truncates the file, so it comes after all the other checks: a mistyped option
        // leaves an earlier trace intact. Binary mode keeps line endings the same on every
        // platform, which byte-for-byte equal output needs.
        traceFile.open(trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) return fail("--trace: '" + trace + "' cannot be written");
    }

    try {
        // JSON is collected and printed only after the last mode, so an exception midway leaves no
        // partial object on standard output. Text summaries are printed as each mode finishes and
        // stay there if a later one fails.
        std::string jsonOut;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            // Each mode gets its own options with the same seed, first deal and game count.
            SimOptions options;
            options.Mode = modes[i];
            options.Games = *gameCount;
            options.Seed = *parsedSeed;
            options.Deal = firstDeal;
            options.Strategy = strategy;
            options.PushThreshold = *pushThreshold;
            // The one stream is shared by all modes, so their events follow one another in a
            // single file. It is declared outside the loop and outlives each simulation that is
            // handed its address.
            options.Trace = traceFile.is_open() ? &traceFile : nullptr;
            options.ReuseScreen = !freshScreens;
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
        // Writes are buffered, so a full disk may show only when the last bytes are pushed out;
        // the stream's destructor would drop that error silently. The summary is already printed
        // by then, so exit status 1 can follow complete results.
        traceFile.flush();
        if (!traceFile) {
            std::fprintf(stderr, "torvane-sim: --trace: writing '%s' failed\n", trace.c_str());
            return 1;
        }
    }
    return 0;
}
