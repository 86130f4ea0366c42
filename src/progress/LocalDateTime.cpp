/*
 * Turns local wall-clock times into one fixed text form and back, and supplies the current time to
 * the progress code. ParseDate moves a single position left to right through the date, the time,
 * an optional fraction and an optional suffix, and the calendar and clock ranges are checked once
 * all parts are read. Text that carries a zone and the times of ProgressClock both go through
 * LocalFromUtc, so they follow the same rule for the local offset.
 */
#include "progress/LocalDateTime.h"

#include <fmt/format.h>

#include <cctype>
#include <ctime>
#include <utility>

namespace torvane {
namespace chr = std::chrono;

std::string FormatDate(LocalDateTime when) {
    // Floor rounds towards the past, so the time of day stays positive before 1970 too: one hour
    // before the epoch becomes the previous day at 23:00.
    const auto day = chr::floor<chr::days>(when);
    const chr::year_month_day ymd{day};
    const chr::hh_mm_ss hms{chr::floor<chr::seconds>(when - day)};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(ymd.month()),
                       static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), hms.hours().count(),
                       hms.minutes().count(), hms.seconds().count());
}

namespace {

// Reads between `minDigits` and `maxDigits` decimal digits at `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& out) {
    int digits = 0;
    int value = 0;
    // Stops at maxDigits without failing; surplus digits are left for the caller's next check to
    // refuse. Callers ask for nine digits at most, which fits an int.
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    // On failure `out` is untouched, but `pos` may already have moved, so the caller has to give
    // up rather than try another form from there.
    if (digits < minDigits) return false;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The local wall-clock time of a UTC moment, with the offset from UTC at that
// moment as the C library knows it (TZ).
LocalDateTime LocalFromUtc(chr::sys_time<chr::microseconds> when) {
    // Floored, not truncated, so a fraction before 1970 belongs to the second it lies in.
    const std::time_t t = static_cast<std::time_t>(chr::floor<chr::seconds>(when).time_since_epoch().count());
    std::tm tm{};
    chr::seconds offset{0};
    // If the C library cannot convert the moment, the offset stays 0 and the UTC time is returned
    // as local. Adding the offset to `when` rather than rebuilding from `tm` keeps the
    // microseconds.
    if (::localtime_r(&t, &tm)) offset = chr::seconds{tm.tm_gmtoff};
    return LocalDateTime{when.time_since_epoch() + offset};
}

}  // namespace

std::optional<LocalDateTime> ParseDate(std::string_view text) {
    std::size_t pos = 0;
    // The date: its order follows from its first number's width and the separator.
    int first = 0, second = 0, third = 0;
    const std::size_t firstStart = pos;
    if (!ReadNumber(text, pos, 1, 4, first) || pos >= text.size()) return std::nullopt;
    // Exactly four leading digits mean a year; one to three mean a day or month.
    const bool yearFirst = pos - firstStart == 4;
    const char separator = text[pos];
    if (separator != '/' && separator != '.' && separator != '-') return std::nullopt;
    ++pos;
    // The second separator must equal the first, so "12/24-2026" is refused.
    if (!ReadNumber(text, pos, 1, 2, second) || !Expect(text, pos, separator)) return std::nullopt;
    // A year in last place needs all four digits, so "12/24/26" is refused rather than given a
    // century.
    if (!ReadNumber(text, pos, yearFirst ? 1 : 4, yearFirst ? 2 : 4, third)) return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (yearFirst) {  // ISO 8601 "2026-12-24", or "2026/12/24"
        if (separator == '.') return std::nullopt;
        year = first, month = second, day = third;
    } else if (separator == '/') {  // "12/24/2026", as we write it; "24/12/2026" where that cannot be a month
        month = first, day = second, year = third;
        // "24/12/2026" becomes month 12, day 24, while "05/04/2026" stays May 4. "24/13/2026" is
        // not swapped and fails the calendar check below.
        if (month > 12 && day <= 12) std::swap(month, day);
    } else {  // "24.12.2026", "24-12-2026"
        day = first, month = second, year = third;
    }

    // A date without a time is refused.
    if (pos >= text.size() || (text[pos] != ' ' && !(yearFirst && text[pos] == 'T'))) return std::nullopt;
    ++pos;
    int hour = 0, minute = 0, second_ = 0;
    if (!ReadNumber(text, pos, 1, 2, hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, minute))
        return std::nullopt;
    // Seconds may be absent, but a colon promises two digits. The comma operator steps over the
    // colon before the digits are read.
    if (pos < text.size() && text[pos] == ':' && !(++pos, ReadNumber(text, pos, 2, 2, second_)))
        return std::nullopt;
    // Fractions of a second are dropped, as the record keeps whole seconds.
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        int ignored = 0;
        ++pos;
        if (!ReadNumber(text, pos, 1, 9, ignored)) return std::nullopt;
    }

    std::optional<chr::minutes> offset;  // from UTC, when the text gives one
    if (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (rest.size() == 3 && rest[0] == ' ') {
            // " AM" / " PM": a 12-hour clock.
            const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[1])));
            const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[2])));
            if ((a != 'A' && a != 'P') || m != 'M' || hour < 1 || hour > 12) return std::nullopt;
            // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 1 PM gives
            // 13.
            hour = hour % 12 + (a == 'P' ? 12 : 0);
        } else if (yearFirst && rest == "Z") {
            offset = chr::minutes{0};
        } else if (yearFirst && (rest[0] == '+' || rest[0] == '-')) {
            // "+01:00", "+0100" or "+01"
            std::size_t at = pos + 1;
            int hours = 0, minutes = 0;
            if (!ReadNumber(text, at, 2, 2, hours)) return std::nullopt;
            if (at < text.size() && text[at] == ':') ++at;
            if (at < text.size() && !ReadNumber(text, at, 2, 2, minutes)) return std::nullopt;
            // Requiring `at` to reach the end refuses anything after the offset.
            if (at != text.size() || hours > 23 || minutes > 59) return std::nullopt;
            // The sign covers hours and minutes together: "-05:30" gives -330 minutes.
            offset = chr::minutes{(rest[0] == '-' ? -1 : 1) * (hours * 60 + minutes)};
        } else {
            return std::nullopt;
        }
    }

    // Year 0 needs its own test because chrono counts it as a valid year.
    if (year < 1 || hour > 23 || minute > 59 || second_ > 59) return std::nullopt;
    const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                  chr::day{static_cast<unsigned>(day)}};
    // Knows month lengths and leap years, so 02/29/2025 is refused here.
    if (!ymd.ok()) return std::nullopt;
    const LocalDateTime wall =
        LocalDateTime{chr::local_days{ymd}} + chr::hours{hour} + chr::minutes{minute} + chr::seconds{second_};
    if (!offset) return wall;
    // A moment with its own offset is shown in this machine's local time.
    // In microseconds throughout: the clock's nanoseconds end in 2262.
    const LocalDateTime local =
        LocalFromUtc(chr::sys_time<chr::microseconds>{wall.time_since_epoch() - *offset});
    // The shift to local time can leave the allowed years: 0001-01-01T00:00:00+01:00 is still in
    // year 0 in UTC. Such a date would not fit the four-digit text form.
    const auto year_ = chr::year_month_day{chr::floor<chr::days>(local)}.year();
    if (year_ < chr::year{1} || year_ > chr::year{9999}) return std::nullopt;
    return local;
}

chr::system_clock::time_point ProgressClock::SystemNow() {
    return source_ ? source_() : chr::system_clock::now();
}

LocalDateTime ProgressClock::Now() {
    return ToLocal(SystemNow());
}

LocalDateTime ProgressClock::ToLocal(chr::system_clock::time_point when) {
    return LocalFromUtc(chr::floor<chr::microseconds>(when));
}

}  // namespace torvane
