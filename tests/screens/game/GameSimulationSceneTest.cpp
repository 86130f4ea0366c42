#include <gtest/gtest.h>

#include <functional>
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

SimRun Simulate(GameControl::GameMode mode, std::uint64_t seed, const char* strategy, int games,
              float frameDelta = 1.0f, const std::function<void(SimOptions&)>& adjust = {}) {
    std::ostringstream trace;
    SimOptions options;
    options.FrameDelta = frameDelta;
    if (adjust) adjust(options);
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

// Outcomes never depend on how fast frames come: the coarse step of the
// simulator and sixty frames a second play the same seeded games.
TEST(GameSimulation, TheFrameStepChangesNoFigure) {
    for (auto mode : {GameControl::GameMode::Boost, GameControl::GameMode::Dungeon}) {
        const SimRun coarse = Simulate(mode, 11, "greedy", 2, 1.0f);
        const SimRun fine = Simulate(mode, 11, "greedy", 2, 1.0f / 60.0f);
        EXPECT_EQ(coarse.trace, fine.trace) << GameControl::ModeName(mode);
        auto scores = [](const std::string& summary) { return nlohmann::json::parse(summary)["scores"]; };
        EXPECT_EQ(scores(coarse.summary), scores(fine.summary));
    }

    // Each event shows the state it describes: a later floor's deal already
    // holds the score carried from the floor before.
    const SimRun run = Simulate(GameControl::GameMode::Dungeon, 3, "greedy", 3);
    std::istringstream lines(run.trace);
    std::string line;
    int carried = -1, laterDeals = 0;
    while (std::getline(lines, line)) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] == "gameEnd") carried = e["Points"];
        if (e["event"] == "deal" && e["floor"].get<int>() > 1) {
            EXPECT_EQ(e["Points"].get<int>(), carried) << line;
            ++laterDeals;
        }
    }
    EXPECT_GT(laterDeals, 0);
}

// The player's animation speed and reduced motion change only the look: at
// sixty frames a second, 1x, 2x and instant play the same seeded games event
// for event, and without the flying coins the wallet ends the same.
TEST(GameSimulation, TheAnimationSpeedAndReducedMotionChangeNoFigure) {
    constexpr float kFrame = 1.0f / 60.0f;
    for (auto mode : {GameControl::GameMode::Boost, GameControl::GameMode::Hardcore}) {
        const SimRun normal = Simulate(mode, 11, "greedy", 2, kFrame);
        const auto summary = nlohmann::json::parse(normal.summary);
        for (MotionSpeed speed : {MotionSpeed::Double, MotionSpeed::Instant}) {
            const SimRun fast = Simulate(mode, 11, "greedy", 2, kFrame, [speed](SimOptions& o) { o.Speed = speed; });
            EXPECT_EQ(fast.trace, normal.trace) << GameControl::ModeName(mode) << " at speed " << int(speed);
            EXPECT_EQ(nlohmann::json::parse(fast.summary)["scores"], summary["scores"]);
        }
        const SimRun reduced = Simulate(mode, 11, "greedy", 2, kFrame, [](SimOptions& o) { o.ReducedMotion = true; });
        EXPECT_EQ(reduced.trace, normal.trace) << GameControl::ModeName(mode);
        EXPECT_EQ(nlohmann::json::parse(reduced.summary)["coins"], summary["coins"]);
        EXPECT_GT(summary["coins"].get<int>(), 0) << "no coin flew, so the wallet proves nothing";
    }
}

// One screen put back between games plays what a fresh screen per game
// plays, byte for byte: the deals, the die's rolls, the boosts bought (and a
// deck without any), a Dungeon run's floors.
TEST(GameSimulation, AReusedScreenPlaysTheGamesOfFreshScreens) {
    const auto kFreshScreens = [](SimOptions& o) { o.ReuseScreen = false; };
    using M = GameControl::GameMode;
    struct Case {
        M mode;
        const char* strategy;
        std::uint64_t seed;
        int games;
    };
    const Case cases[] = {
        {M::Hardcore, "greedy", 21, 12}, {M::Hardcore, "random", 22, 12}, {M::JumboDeck, "odds", 23, 8},
        // Seed 24's random player cannot pay for a boost once and starts
        // without; the next game's deck has boost cards again.
        {M::Boost, "odds", 25, 10},      {M::Boost, "random", 24, 10},    {M::Zen, "greedy", 26, 6},
        {M::Dungeon, "odds", 27, 4},     {M::Dungeon, "random", 28, 4},
    };
    for (const Case& c : cases) {
        const SimRun fresh = Simulate(c.mode, c.seed, c.strategy, c.games, 1.0f, kFreshScreens);
        const SimRun reused = Simulate(c.mode, c.seed, c.strategy, c.games);
        EXPECT_EQ(fresh.trace, reused.trace) << GameControl::ModeName(c.mode) << " " << c.strategy;
        EXPECT_EQ(fresh.summary, reused.summary) << GameControl::ModeName(c.mode) << " " << c.strategy;
        EXPECT_FALSE(reused.trace.empty());
    }
    // A slow frame step leaves sequences running at each game's end (a card's
    // settle after its turn): the reused screen stops them as a fresh one would.
    EXPECT_EQ(Simulate(M::Dungeon, 29, "greedy", 2, 1.0f / 60.0f, kFreshScreens).trace,
              Simulate(M::Dungeon, 29, "greedy", 2, 1.0f / 60.0f).trace);
}

TEST(GameSimulation, EveryModeAndBotPlaysToTheEnd) {
    using M = GameControl::GameMode;
    for (auto mode : {M::Boost, M::JumboDeck, M::Zen, M::Dungeon})
        for (const char* strategy : {"random", "greedy", "odds"}) {
            SimOptions options;
            options.Mode = mode;
            options.Strategy = strategy;
            options.Games = 3;
            GameSimulation sim(options);
            const SimSummary summary = sim.Run();
            ASSERT_EQ(summary.Games.size(), 3u) << GameControl::ModeName(mode) << " " << strategy;
            for (const SimGame& g : summary.Games) {
                // A Dungeon game is a whole run: it only ends in a game over.
                if (mode == M::Dungeon) {
                    EXPECT_FALSE(g.Victory);
                } else {
                    EXPECT_EQ(g.Floor, 1);
                }
                // The boosts are bought from the wallet: two cards per kind, or none at all.
                if (mode == M::Boost) {
                    EXPECT_TRUE(g.Boosts % 2 == 0 && (g.Boosts > 0 || g.BoostlessStart));
                }
            }
            if (mode == M::Boost) {
                EXPECT_EQ(summary.Games.front().Boosts, 6);
            }
        }
    SimOptions wrong;
    wrong.Strategy = "lucky";
    GameSimulation sim(wrong);
    EXPECT_THROW(sim.Run(), std::invalid_argument);
    SimOptions beyond;
    beyond.Strategy = "odds";
    beyond.PushThreshold = 1.5;
    GameSimulation sim2(beyond);
    EXPECT_THROW(sim2.Run(), std::invalid_argument);
}

// The odds bot pushes less as its threshold rises; at 1 it never pushes, so
// every run it banks is one card long.
TEST(GameSimulation, TheOddsThresholdGovernsPushing) {
    std::ostringstream trace;
    SimOptions options;
    options.Strategy = "odds";
    options.PushThreshold = 1.0;
    options.Games = 3;
    options.Trace = &trace;
    GameSimulation(options).Run();
    std::istringstream lines(trace.str());
    std::string line;
    int compares = 0;
    while (std::getline(lines, line)) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] == "compare") {
            ++compares;
            EXPECT_LE(e["RunLength"].get<int>(), 1) << line;
        }
    }
    EXPECT_GT(compares, 0);
}

}  // namespace
}  // namespace torvane
