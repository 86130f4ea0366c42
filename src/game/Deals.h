#pragma once
// Numbered deals: every deal is the seed of its own shuffle, so a number and
// a mode name the same cards on every machine. The deck shuffle, the pile
// bonuses and the opening scouting come from a generator seeded by the number;
// the die and every later draw stay with the world's random source. The daily
// deal is a fixed hash of the calendar date and the mode, so every player gets
// the same one without asking a server.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameControl.h"

namespace torvane {

using DealNumber = std::uint32_t;
using CalendarDate = std::chrono::year_month_day;

// The deal of `date` in `mode`: FNV-1a over "YYYY-MM-DD/<mode's name>",
// finished with a bit mix so neighbouring dates land far apart.
DealNumber DailyDealNumber(CalendarDate date, GameControl::GameMode mode);

// A number the player typed: digits only (spaces and a leading '#' allowed),
// 0 to 4294967295. Nullopt otherwise.
std::optional<DealNumber> ParseDealNumber(std::string_view text);

// "2026-12-24"; and back (nullopt unless a real date in that form).
std::string DateKey(CalendarDate date);
std::optional<CalendarDate> ParseDateKey(std::string_view text);
// Whole days from `from` to `to` (negative when `to` is earlier).
int DaysBetween(CalendarDate from, CalendarDate to);

}  // namespace torvane
