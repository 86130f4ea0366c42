/*
 * Keeps per-mode totals, streaks and recent scores, along with the daily deals' records, and
 * converts both to and from JSON. Each finished game enters through a Count method, which picks
 * the mode's slot by ModeIndex and updates the running values, so most queries need no history;
 * the median, the last scores and the distribution work from a list of scores. FromJson builds a
 * fresh object and returns it only when every field it reads passes, so a caller never receives
 * half a file. Counts are kept at zero or above and stop at their type's maximum instead of
 * wrapping.
 */
#include "progress/PlayStats.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>


namespace torvane {

namespace {

using GameMode = GameControl::GameMode;
using nlohmann::json;

constexpr int kPlayStatsVersion = 1;

// A mode outside the range falls back to Hardcore's slot, so the result can index the Modes arrays
// directly.
std::size_t ModeIndex(GameMode mode) {
    const int i = static_cast<int>(mode);
    return static_cast<std::size_t>(i >= 0 && i < kModeCount ? i : static_cast<int>(GameMode::Hardcore));
}

GameMode ModeAt(std::size_t i) { return static_cast<GameMode>(static_cast<int>(i)); }

// A whole number of at least 0 that fits T; anything else is a damaged file.
template <typename T>
std::optional<T> RecordCount(const json& object, const char* key) {
    const auto it = object.find(key);
    // A missing key reads as 0, so a file that lacks a field still loads.
    if (it == object.end()) return T{0};
    // Refuses 3.0 as well as text and null, since JSON numbers with a fraction part are held as
    // floating point.
    if (!it->is_number_integer()) return std::nullopt;
    const std::int64_t v = it->get<std::int64_t>();
    // An unsigned value too large for int64 turns negative in the conversion above, so the test
    // below zero catches it as well.
    if (v < 0 || v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(v);
}

// Sums stop at the maximum. `b` must not be negative, or the subtraction itself would overflow;
// the callers pass 1 or a value clamped at 0.
std::int64_t Add(std::int64_t a, std::int64_t b) {
    return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max() : a + b;
}

}  // namespace

void ModeStats::Count(const PlayedGame& game) {
    // A negative score counts as 0 everywhere, which keeps the sum and the list acceptable to
    // FromJson.
    const int score = std::max(0, game.Score);
    Games = Add(Games, 1);
    ScoreSum = Add(ScoreSum, score);
    Best = std::max(Best, score);
    LongestChain = std::max(LongestChain, game.Chain);
    CardsCaptured = Add(CardsCaptured, std::max(0, game.CardsCaptured));
    PushOns = Add(PushOns, std::max(0, game.PushOns));
    CashIns = Add(CashIns, std::max(0, game.CashIns));
    if (game.Victory) {
        Victories = Add(Victories, 1);
        CurrentStreak = CurrentStreak < std::numeric_limits<int>::max() ? CurrentStreak + 1 : CurrentStreak;
        // Must follow the increment above, so a run that sets a new record is counted with its
        // latest victory.
        LongestStreak = std::max(LongestStreak, CurrentStreak);
    } else {
        CurrentStreak = 0;
    }
    Scores.push_back(score);
    // Drops from the front, where the oldest scores are. Games and ScoreSum still include the
    // dropped ones, so the mean covers every game while the median covers only the kept scores.
    if (Scores.size() > kKeptScores) Scores.erase(Scores.begin(), Scores.end() - kKeptScores);
}

double ModeStats::MeanScore() const {
    return Games > 0 ? static_cast<double>(ScoreSum) / static_cast<double>(Games) : 0.0;
}

int ModeStats::MedianScore() const {
    if (Scores.empty()) return 0;
    // Works on a copy because nth_element reorders its input, and Scores has to stay in playing
    // order.
    std::vector<int> sorted = Scores;
    // Subtracting 1 before halving picks the lower middle: four scores give index 1, so 10, 20,
    // 30, 40 has the median 20.
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

std::vector<int> ModeStats::LastScores(std::size_t count) const {
    // Asking for more than there are returns the whole list.
    const std::size_t n = std::min(count, Scores.size());
    return {Scores.end() - static_cast<std::ptrdiff_t>(n), Scores.end()};
}

std::vector<ScoreBar> ScoreDistribution(const std::vector<int>& scores, int bars) {
    if (scores.empty() || bars <= 0) return {};
    const int highest = std::max(0, *std::max_element(scores.begin(), scores.end()));
    // The narrowest round width whose bars reach past the highest score.
    std::int64_t width = 1;
    for (std::int64_t power = 1;; power *= 10) {
        bool found = false;
        for (const std::int64_t step : {1, 2, 5}) {
            // Tries 1, 2, 5, 10, 20, 50 and so on. With ten bars and a highest score of 870, 50
            // reaches only 500 and 100 reaches 1000, so the width is 100. The comparison is strict
            // because a bar excludes its upper edge: a highest score of 1000 needs width 200.
            if (step * power * bars > highest) {
                width = step * power;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    std::vector<ScoreBar> out(static_cast<std::size_t>(bars));
    for (int i = 0; i < bars; ++i) {
        // The edges are computed in 64 bits and capped. For a highest score of 2147483647 in ten
        // bars the width is 500000000, and the last edge, 5000000000, would not fit an int.
        out[static_cast<std::size_t>(i)].From = static_cast<int>(std::min<std::int64_t>(width * i, std::numeric_limits<int>::max()));
        out[static_cast<std::size_t>(i)].To = static_cast<int>(std::min<std::int64_t>(width * (i + 1), std::numeric_limits<int>::max()));
    }
    for (const int s : scores) {
        // With width 100 a score of 870 lands in bar 8, which covers 800 to 900. Negative scores
        // go into the first bar.
        const auto bar = static_cast<std::size_t>(std::clamp<std::int64_t>(std::max(0, s) / width, 0, bars - 1));
        ++out[bar].Count;
    }
    return out;
}

void PlayStats::Count(const PlayedGame& game) { Modes[ModeIndex(game.Mode)].Count(game); }

const ModeStats& PlayStats::Of(GameMode mode) const { return Modes[ModeIndex(mode)]; }

json PlayStats::ToJson() const {
    json modes = json::object();
    for (std::size_t i = 0; i < Modes.size(); ++i) {
        const ModeStats& m = Modes[i];
        // Keyed by the mode's name, not its index, so reordering the modes keeps old files
        // readable. A changed name would leave that mode's stored record unread.
        modes[GameControl::GameModeName(ModeAt(i))] = {
            {"games", m.Games},           {"victories", m.Victories},       {"best", m.Best},
            {"longestChain", m.LongestChain}, {"scoreSum", m.ScoreSum},     {"cardsCaptured", m.CardsCaptured},
            {"pushOns", m.PushOns},       {"cashIns", m.CashIns},           {"currentStreak", m.CurrentStreak},
            {"longestStreak", m.LongestStreak}, {"scores", m.Scores},
        };
    }
    return {{"version", kPlayStatsVersion}, {"modes", modes}};
}

std::optional<PlayStats> PlayStats::FromJson(const json& j) {
    // The order matters: indexing a const JSON object with [] requires that the key exists.
    if (!j.is_object() || !j.contains("modes") || !j["modes"].is_object()) return std::nullopt;
    PlayStats stats;
    for (std::size_t i = 0; i < stats.Modes.size(); ++i) {
        const auto it = j["modes"].find(GameControl::GameModeName(ModeAt(i)));
        // A mode absent from the file keeps its empty record; names that match no mode are
        // ignored.
        if (it == j["modes"].end()) continue;
        if (!it->is_object()) return std::nullopt;
        ModeStats& m = stats.Modes[i];
        const auto games = RecordCount<std::int64_t>(*it, "games"), victories = RecordCount<std::int64_t>(*it, "victories"),
                   sum = RecordCount<std::int64_t>(*it, "scoreSum"), cards = RecordCount<std::int64_t>(*it, "cardsCaptured"),
                   pushes = RecordCount<std::int64_t>(*it, "pushOns"), cashes = RecordCount<std::int64_t>(*it, "cashIns");
        const auto best = RecordCount<int>(*it, "best"), chain = RecordCount<int>(*it, "longestChain"),
                   streak = RecordCount<int>(*it, "currentStreak"), longest = RecordCount<int>(*it, "longestStreak");
        if (!games || !victories || !sum || !cards || !pushes || !cashes || !best || !chain || !streak || !longest)
            return std::nullopt;
        m.Games = *games;
        // A file with more victories than games is not one we wrote.
        if (*victories > *games) return std::nullopt;
        m.Victories = *victories;
        m.ScoreSum = *sum;
        m.CardsCaptured = *cards;
        m.PushOns = *pushes;
        m.CashIns = *cashes;
        m.Best = *best;
        m.LongestChain = *chain;
        m.CurrentStreak = *streak;
        // Raises the longest streak to the current one where the file disagrees, so the longest is
        // never the smaller.
        m.LongestStreak = std::max(*longest, *streak);
        if (const auto scores = it->find("scores"); scores != it->end()) {
            if (!scores->is_array()) return std::nullopt;
            for (const json& s : *scores) {
                // The type test comes first because get throws on a value that is not a number.
                if (!s.is_number_integer() || s.get<std::int64_t>() < 0 ||
                    s.get<std::int64_t>() > std::numeric_limits<int>::max())
                    return std::nullopt;
                m.Scores.push_back(s.get<int>());
            }
            // A longer list is cut to its newest entries, the same limit Count keeps.
            if (m.Scores.size() > ModeStats::kKeptScores)
                m.Scores.erase(m.Scores.begin(), m.Scores.end() - ModeStats::kKeptScores);
        }
    }
    return stats;
}

void DailyDeals::Count(GameMode mode, CalendarDate date, int score) {
    DailyRecord& r = Modes[ModeIndex(mode)];
    score = std::max(0, score);
    if (!r.LastPlayed) {
        r.Streak = 1;
    } else {
        // Positive when `date` is later than the last played day. With a streak of 3 on the 10th,
        // playing the 11th makes it 4, playing the 13th makes it 1, and playing the 10th again
        // leaves it at 3.
        const int days = DaysBetween(*r.LastPlayed, date);
        // An older day's deal finished late changes neither the day nor the streak.
        if (days < 0) {
            r.Best = std::max(r.Best, score);
            return;
        }
        if (days == 1) r.Streak = r.Streak < std::numeric_limits<int>::max() ? r.Streak + 1 : r.Streak;
        else if (days > 1) r.Streak = 1;
        // A new day starts its own best. This has to happen before the maximum below, or the
        // previous day's score would carry over.
        if (days > 0) r.DayBest = 0;
    }
    r.LastPlayed = date;
    r.DayBest = std::max(r.DayBest, score);
    r.Best = std::max(r.Best, score);
    // A loaded record may hold a date with a streak of 0; playing again on that same day lifts it
    // to 1.
    r.Streak = std::max(r.Streak, 1);
    r.LongestStreak = std::max(r.LongestStreak, r.Streak);
}

bool DailyDeals::Done(GameMode mode, CalendarDate today) const {
    const DailyRecord& r = Of(mode);
    return r.LastPlayed && *r.LastPlayed == today;
}

int DailyDeals::CurrentStreak(GameMode mode, CalendarDate today) const {
    const DailyRecord& r = Of(mode);
    if (!r.LastPlayed) return 0;
    const int days = DaysBetween(*r.LastPlayed, today);
    // The stored streak is not cleared when a day passes unplayed, only at the next Count, so the
    // gap is judged here. A last day later than `today`, as after the clock is set back, also
    // gives 0.
    return days == 0 || days == 1 ? r.Streak : 0;
}

const DailyRecord& DailyDeals::Of(GameMode mode) const { return Modes[ModeIndex(mode)]; }

json DailyDeals::ToJson() const {
    json modes = json::object();
    for (std::size_t i = 0; i < Modes.size(); ++i) {
        const DailyRecord& r = Modes[i];
        modes[GameControl::GameModeName(ModeAt(i))] = {
            {"lastPlayed", r.LastPlayed ? json(DateKey(*r.LastPlayed)) : json(nullptr)},
            {"dayBest", r.DayBest},
            {"best", r.Best},
            {"streak", r.Streak},
            {"longestStreak", r.LongestStreak},
        };
    }
    return {{"version", kPlayStatsVersion}, {"modes", modes}};
}

std::optional<DailyDeals> DailyDeals::FromJson(const json& j) {
    if (!j.is_object() || !j.contains("modes") || !j["modes"].is_object()) return std::nullopt;
    DailyDeals deals;
    for (std::size_t i = 0; i < deals.Modes.size(); ++i) {
        const auto it = j["modes"].find(GameControl::GameModeName(ModeAt(i)));
        if (it == j["modes"].end()) continue;
        if (!it->is_object()) return std::nullopt;
        DailyRecord& r = deals.Modes[i];
        const auto dayBest = RecordCount<int>(*it, "dayBest"), best = RecordCount<int>(*it, "best"),
                   streak = RecordCount<int>(*it, "streak"), longest = RecordCount<int>(*it, "longestStreak");
        if (!dayBest || !best || !streak || !longest) return std::nullopt;
        // An absent key and null both mean never played; any other value must be text that
        // ParseDateKey accepts, or the whole file is refused.
        if (const auto last = it->find("lastPlayed"); last != it->end() && !last->is_null()) {
            if (!last->is_string()) return std::nullopt;
            r.LastPlayed = ParseDateKey(last->get<std::string>());
            if (!r.LastPlayed) return std::nullopt;
        }
        r.DayBest = *dayBest;
        // The day's best is one of the mode's daily scores, so the overall best is raised to at
        // least that.
        r.Best = std::max(*best, *dayBest);
        r.Streak = *streak;
        r.LongestStreak = std::max(*longest, *streak);
    }
    return deals;
}

}  // namespace torvane
