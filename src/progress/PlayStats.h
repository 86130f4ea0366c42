#pragma once
// The player's own records beside the save: statistics per mode (stats.json)
// and the daily deals' bests and streaks (deals.json). Plain values with their
// JSON forms; PlayRecords reads and writes the files. The save record keeps
// its own fields untouched.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/Deals.h"
#include "game/GameControl.h"
#include "game/ModeRules.h"

namespace torvane {

// One game as the records count it (a Dungeon floor is one game, as the
// game screen counts it).
struct PlayedGame {
    GameControl::GameMode Mode = GameControl::GameMode::Hardcore;
    bool Victory = false;
    int Score = 0;
    int Chain = 1;
    int CardsCaptured = 0;
    int PushOns = 0;
    int CashIns = 0;
    DealNumber Deal = 0;
    bool Daily = false;
};

struct ModeStats {
    // Scores kept for the median, the plot and the distribution, newest last.
    static constexpr std::size_t kKeptScores = 1000;

    std::int64_t Games = 0;
    std::int64_t Victories = 0;
    int Best = 0;
    int LongestChain = 0;
    std::int64_t ScoreSum = 0;
    std::int64_t CardsCaptured = 0;
    std::int64_t PushOns = 0;
    std::int64_t CashIns = 0;
    // Victories in a row: the run now, and the longest.
    int CurrentStreak = 0;
    int LongestStreak = 0;
    std::vector<int> Scores;

    void Count(const PlayedGame& game);
    // Of every game; 0 before the first.
    double MeanScore() const;
    // Of the kept scores (the lower middle of an even count); 0 with none.
    int MedianScore() const;
    // The newest `count` scores, oldest first.
    std::vector<int> LastScores(std::size_t count = 50) const;
    bool operator==(const ModeStats&) const = default;
};

// A bar of the score distribution: scores in [From, To).
struct ScoreBar {
    int From = 0;
    int To = 0;
    int Count = 0;
    bool operator==(const ScoreBar&) const = default;
};
// `bars` bars of equal width from 0 past the highest score, the width a round
// figure (1, 2 or 5 times a power of ten). Empty for no scores.
std::vector<ScoreBar> ScoreDistribution(const std::vector<int>& scores, int bars = 10);

struct PlayStats {
    std::array<ModeStats, kModeCount> Modes{};

    void Count(const PlayedGame& game);
    const ModeStats& Of(GameControl::GameMode mode) const;
    nlohmann::json ToJson() const;
    // Nullopt when the text is not a statistics file of ours: any field of the
    // wrong kind or below zero makes the whole file damaged.
    static std::optional<PlayStats> FromJson(const nlohmann::json& j);
    bool operator==(const PlayStats&) const = default;
};

struct DailyRecord {
    std::optional<CalendarDate> LastPlayed;
    // The best on LastPlayed, and the best of every daily deal of the mode.
    int DayBest = 0;
    int Best = 0;
    // Days in a row with the day's deal played; the longest such run.
    int Streak = 0;
    int LongestStreak = 0;
    bool operator==(const DailyRecord&) const = default;
};

struct DailyDeals {
    std::array<DailyRecord, kModeCount> Modes{};

    // The deal of `date` played to its end with `score`.
    void Count(GameControl::GameMode mode, CalendarDate date, int score);
    bool Done(GameControl::GameMode mode, CalendarDate today) const;
    // The streak as it stands today: kept while yesterday's or today's deal
    // was played, 0 once a day was skipped.
    int CurrentStreak(GameControl::GameMode mode, CalendarDate today) const;
    const DailyRecord& Of(GameControl::GameMode mode) const;
    nlohmann::json ToJson() const;
    static std::optional<DailyDeals> FromJson(const nlohmann::json& j);
    bool operator==(const DailyDeals&) const = default;
};

}  // namespace torvane
