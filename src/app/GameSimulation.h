#pragma once
// Plays games of Torvane without a window, for balance and benchmarks: the
// real game screen on the headless backend, driven by a bot through the same
// handlers a tap reaches (card taps, the die, push, cash in, play again), at a
// large frame delta. The same options give the same games, event for event.
// torvane-sim prints what it returns; the benchmark times it.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "game/GameControl.h"

namespace torvane {

class GameSimulationWorld;

struct SimOptions {
    GameControl::GameMode Mode = GameControl::GameMode::Hardcore;
    int Games = 1;
    std::uint64_t Seed = 1;
    // The first game's deal number; the later games' follow from the seed.
    std::optional<std::uint32_t> Deal;
    // "random", "greedy" or "odds".
    std::string Strategy = "greedy";
    // The odds player pushes on only while the chance that its hand card beats
    // the pile's next card is above this (0 to 1).
    double PushThreshold = 0.5;
    // One JSON object per line per game event, when set.
    std::ostream* Trace = nullptr;
    // Seconds per frame: large, so every wait ends at the next frame.
    float FrameDelta = 1.0f;
    // The player's animation speed and reduced motion; neither changes a game.
    MotionSpeed Speed = MotionSpeed::Normal;
    bool ReducedMotion = false;
    // Plays every game on one screen put back between games, the way a fresh
    // screen starts (the quick way); false builds a fresh screen for each game
    // as the window does. Both play the same games, event for event.
    bool ReuseScreen = true;
};

// One game; in the Dungeon one run, floor after floor until its game over
// (its score is the run's, its chain that of the last floor, the cards and
// coins those of every floor).
struct SimGame {
    bool Victory = false;
    int Score = 0;
    int Chain = 1;
    int CardsCaptured = 0;
    int Coins = 0;
    int Turns = 0;
    // The deal number of the game (of a Dungeon run, its first floor's).
    std::uint32_t Deal = 0;
    int DiceUsed = 0;
    // The floor the run ended on (1 outside the Dungeon).
    int Floor = 1;
    // Boost: boost kinds in this game's deck, and whether the bot could buy
    // none of them and had to start without (the first game's are free).
    int Boosts = 0;
    bool BoostlessStart = false;
};

struct SimSummary {
    SimOptions Options;
    std::vector<SimGame> Games;

    int Victories() const;
    double MeanChain() const;
    long long CardsCaptured() const;
    long long Coins() const;
    // The score below which `q` (0..1) of the games lie (nearest rank).
    int ScorePercentile(double q) const;
    double MeanFloor() const;
    // {"games":..,"victories":..,"scores":[..],"meanChain":..,"cardsCaptured":..,"coins":..,...}
    std::string ToJson() const;
    // A short report for people: victories, the score spread, chain, cards, coins.
    std::string ToText() const;
};

class GameSimulation {
public:
    explicit GameSimulation(SimOptions options);
    ~GameSimulation();
    GameSimulation(const GameSimulation&) = delete;
    GameSimulation& operator=(const GameSimulation&) = delete;

    // "random", "greedy" and "odds".
    static bool KnowsStrategy(const std::string& name);

    // Plays every game and returns the summary. Throws std::runtime_error when
    // a game stops making progress (a fault in the game, not in the bot).
    SimSummary Run();

private:
    std::unique_ptr<GameSimulationWorld> world_;
    SimOptions options_;
};

}  // namespace torvane
