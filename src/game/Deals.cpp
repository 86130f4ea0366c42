/*
 * Turns a date and a mode into a repeatable 32-bit deal number, and checks typed numbers and date
 * keys strictly while reading them. The daily deal hashes the text DateKey writes, so changing
 * that format or a mode's name changes the daily deals.
 */
#include "game/Deals.h"

#include <charconv>
#include <fmt/format.h>

namespace torvane {

DealNumber DailyDealNumber(CalendarDate date, GameControl::GameMode mode) {
    const std::string key = DateKey(date) + "/" + GameControl::GameModeName(mode);
    std::uint32_t h = 2166136261u;
    for (const char c : key) {
        // The cast stops a negative char from being sign-extended into the upper 24 bits of the
        // hash.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // FNV alone keeps the low bits of dates one day apart too close.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

std::optional<DealNumber> ParseDealNumber(std::string_view text) {
    auto trim = [](std::string_view& s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    };
    trim(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    trim(text);
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit value below. Leading
    // zeros count towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // Ten digits can still be too large: 4294967296 is refused here, where the cast would wrap it
    // to 0.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DealNumber>(value);
}

std::string DateKey(CalendarDate date) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

std::optional<CalendarDate> ParseDateKey(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const CalendarDate date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                            std::chrono::day{static_cast<unsigned>(*d)}};
    // ok() refuses days such as 2026-02-30, but it accepts year 0, which therefore needs its own
    // test.
    if (!date.ok() || *y < 1) return std::nullopt;
    return date;
}

int DaysBetween(CalendarDate from, CalendarDate to) {
    return static_cast<int>((std::chrono::sys_days{to} - std::chrono::sys_days{from}).count());
}

}  // namespace torvane
