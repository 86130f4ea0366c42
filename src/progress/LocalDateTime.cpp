#include "progress/LocalDateTime.h"

#include <fmt/format.h>

#include <cctype>
#include <ctime>

namespace torvane {
namespace chr = std::chrono;

std::string FormatDate(LocalDateTime when) {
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
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits) return false;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<LocalDateTime> ParseDate(std::string_view text) {
    std::size_t pos = 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, pos, 1, 2, month) || !Expect(text, pos, '/') || !ReadNumber(text, pos, 1, 2, day) ||
        !Expect(text, pos, '/') || !ReadNumber(text, pos, 4, 4, year) || !Expect(text, pos, ' ') ||
        !ReadNumber(text, pos, 1, 2, hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, minute))
        return std::nullopt;
    if (pos < text.size() && text[pos] == ':' && !(++pos, ReadNumber(text, pos, 2, 2, second)))
        return std::nullopt;

    if (pos < text.size()) {
        // " AM" / " PM": a 12-hour clock.
        if (text.size() - pos != 3 || text[pos] != ' ') return std::nullopt;
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos + 1])));
        const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos + 2])));
        if ((a != 'A' && a != 'P') || m != 'M' || hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (a == 'P' ? 12 : 0);
    }

    if (year < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                  chr::day{static_cast<unsigned>(day)}};
    if (!ymd.ok()) return std::nullopt;
    return LocalDateTime{chr::local_days{ymd}} + chr::hours{hour} + chr::minutes{minute} +
           chr::seconds{second};
}

chr::system_clock::time_point ProgressClock::SystemNow() {
    return source_ ? source_() : chr::system_clock::now();
}

LocalDateTime ProgressClock::Now() {
    return ToLocal(SystemNow());
}

LocalDateTime ProgressClock::ToLocal(chr::system_clock::time_point when) {
    const auto micros = chr::floor<chr::microseconds>(when.time_since_epoch());
    const auto secs = chr::floor<chr::seconds>(micros);
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm tm{};
    // The offset from UTC at that moment, as the C library knows it (TZ).
    chr::seconds offset{0};
    if (::localtime_r(&t, &tm)) offset = chr::seconds{tm.tm_gmtoff};
    return LocalDateTime{micros + offset};
}

}  // namespace torvane
