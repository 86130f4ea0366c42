#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameSimulation.h"
#include "scene/GameManager.h"

namespace torvane {
namespace {

struct SimRun {
    std::string summary;
    std::string trace;
};

SimRun Simulate(GameControl::GameMode mode, std::uint64_t seed, const char* strategy, int games) {
    std::ostringstream trace;
    SimOptions options;
    options.Mode = mode;
    options.Seed = seed;
    options.Strategy = strategy;
    options.Games = games;
    options.Trace = &trace;
    GameSimulation sim(options);
    return {sim.Run().ToJson(), trace.str()};
}

TEST(GameSimulation, TheSameSeedReplaysTheSameGamesEventForEvent) {
    const SimRun a = Simulate(GameControl::GameMode::Hardcore, 5, "greedy", 4);
    const SimRun b = Simulate(GameControl::GameMode::Hardcore, 5, "greedy", 4);
    EXPECT_EQ(a.summary, b.summary);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_NE(Simulate(GameControl::GameMode::Hardcore, 6, "greedy", 4).trace, a.trace);

    const auto summary = nlohmann::json::parse(a.summary);
    EXPECT_EQ(summary["games"], 4);
    EXPECT_EQ(summary["scores"].size(), 4u);
    for (const char* key : {"victories", "meanChain", "cardsCaptured", "coins"}) EXPECT_TRUE(summary.contains(key)) << key;

    // Every line is one event of one game, with the engine's values after it;
    // every game starts with its deal and ends with its end.
    std::istringstream lines(a.trace);
    std::string line;
    int deals = 0, ends = 0, lastGame = 0;
    while (std::getline(lines, line)) {
        const auto e = nlohmann::json::parse(line);
        for (const char* key : {"game", "event", "Points", "PointsInHolding", "BonusStaticPointsInHolding", "RunLength", "Chain"})
            ASSERT_TRUE(e.contains(key)) << key << " in " << line;
        EXPECT_GE(e["game"].get<int>(), lastGame);
        lastGame = e["game"];
        deals += e["event"] == "deal";
        ends += e["event"] == "gameEnd";
    }
    EXPECT_EQ(deals, 4);
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(lastGame, 3);
}

TEST(GameSimulation, EveryModeAndBotPlaysToTheEnd) {
    for (auto mode : {GameControl::GameMode::Boost, GameControl::GameMode::JumboDeck, GameControl::GameMode::Zen,
                      GameControl::GameMode::Dungeon})
        for (const char* strategy : {"random", "greedy"}) {
            SimOptions options;
            options.Mode = mode;
            options.Strategy = strategy;
            options.Games = 3;
            GameSimulation sim(options);
            EXPECT_EQ(sim.Run().Games.size(), 3u) << GameControl::ModeName(mode) << " " << strategy;
        }
    SimOptions wrong;
    wrong.Strategy = "lucky";
    GameSimulation sim(wrong);
    EXPECT_THROW(sim.Run(), std::invalid_argument);
}

}  // namespace
}  // namespace torvane
