#pragma once
// The save's one notion of a date: a local wall-clock time, and its text form.
//
// The text form is fixed to one culture on every machine, the invariant
// "MM/dd/yyyy HH:mm:ss" in local time (whole seconds, no time zone), so a file
// reads back the same wherever it is loaded. Parsing also takes the looser
// US general form a player's older file may hold (one-digit month, day and
// hour, an optional " AM"/" PM", seconds left out), and the other common
// forms a machine set to another culture writes: "24.12.2026 08:54:26" (or
// with dashes), "24/12/2026 08:54:26" (when the first number cannot be a
// month), and ISO 8601 ("2026-12-24T08:54:26", a fraction dropped; with "Z"
// or an offset it is turned into local time). A save is not lost because the
// machine's date format changed. It always reads what FormatDate writes.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

// 01/01/0001 00:00:00: what a record holds when its file had no date. The
// timed reward is due at once from it.
inline constexpr LocalDateTime EarliestDate{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};

// "MM/dd/yyyy HH:mm:ss"; fractions of a second are dropped.
std::string FormatDate(LocalDateTime when);
// Nullopt unless the whole text is a valid date and time in years 1 to 9999.
std::optional<LocalDateTime> ParseDate(std::string_view text);

// "Now" for the progress code (reward timer, crash reports). Tests replace the
// source to move time; empty means the system clock.
class ProgressClock {
public:
    using Source = std::function<std::chrono::system_clock::time_point()>;
    static void SetSource(Source source) { source_ = std::move(source); }
    static std::chrono::system_clock::time_point SystemNow();
    // The local wall-clock time of SystemNow().
    static LocalDateTime Now();
    static LocalDateTime ToLocal(std::chrono::system_clock::time_point when);

private:
    static inline Source source_;
};

}  // namespace torvane
