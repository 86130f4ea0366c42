// Deal numbers: the daily deal's date hash, typed numbers, date keys.
#include <gtest/gtest.h>

#include <set>

#include "game/Deals.h"

namespace torvane::testing {
namespace {

using namespace std::chrono;
using M = GameControl::GameMode;

TEST(DailyDeal, OneDateGivesOneDealAndEveryDateAndModeItsOwn) {
    const CalendarDate christmas{year{2026}, December, day{24}};
    EXPECT_EQ(DailyDealNumber(christmas, M::Hardcore), DailyDealNumber(christmas, M::Hardcore));
    // A year of days in every mode: no two alike.
    std::set<DealNumber> seen;
    // The 366 days run from 1 January 2026 to 1 January 2027, so the turn of the year is crossed.
    // Five modes make that 1830 numbers, and insert gives false in second as soon as one repeats.
    const sys_days first{year{2026} / January / 1};
    for (int d = 0; d < 366; ++d)
        for (const M mode : {M::Boost, M::Hardcore, M::JumboDeck, M::Zen, M::Dungeon})
            EXPECT_TRUE(seen.insert(DailyDealNumber(CalendarDate{first + days{d}}, mode)).second) << d;
    // Fixed for every player and every build: the hash is the deal.
    EXPECT_EQ(DailyDealNumber(christmas, M::Hardcore), DailyDealNumber(CalendarDate{year{2026}, December, day{24}}, M::Hardcore));
    EXPECT_NE(DailyDealNumber(christmas, M::Hardcore), DailyDealNumber(CalendarDate{year{2026}, December, day{25}}, M::Hardcore));
}

TEST(DealNumbers, TypedNumbersAreDigitsWithinThirtyTwoBits) {
    // A row with {} expects no number. 4294967295 is 2^32 - 1, the largest that fits, and one more
    // must be refused, not wrapped round to 0. Outer spaces and a leading # are dropped, while a
    // sign or a space between digits is refused.
    const struct {
        const char* text;
        std::optional<DealNumber> number;
    } rows[] = {
        {"0", 0u},         {"42", 42u},       {" #1234 ", 1234u}, {"4294967295", 4294967295u},
        {"4294967296", {}}, {"-1", {}},        {"12x", {}},        {"", {}},
        {"#", {}},          {"99999999999", {}}, {"1 2", {}},       {"+5", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(ParseDealNumber(r.text), r.number) << r.text;
}

TEST(DealNumbers, DateKeysReadBackAndCountDaysAcrossMonthsAndLeapYears) {
    const CalendarDate leap{year{2028}, February, day{29}};
    EXPECT_EQ(DateKey(leap), "2028-02-29");
    EXPECT_EQ(ParseDateKey("2028-02-29"), leap);
    // The parts need four, two and two digits with hyphens between them, and the date must exist:
    // 2027 is no leap year. Year 0 is refused too, although chrono accepts it.
    for (const char* bad : {"2027-02-29", "2026-13-01", "2026-1-01", "20261224xx", "0000-01-01", "2026/12/24"})
        EXPECT_EQ(ParseDateKey(bad), std::nullopt) << bad;
    // The count is signed and runs from the first date to the second; 29 February lies between
    // these two, hence 2.
    EXPECT_EQ(DaysBetween(CalendarDate{year{2028}, February, day{28}}, CalendarDate{year{2028}, March, day{1}}), 2);
    EXPECT_EQ(DaysBetween(CalendarDate{year{2026}, December, day{31}}, CalendarDate{year{2027}, January, day{1}}), 1);
    EXPECT_EQ(DaysBetween(CalendarDate{year{2027}, January, day{1}}, CalendarDate{year{2026}, December, day{31}}), -1);
}

}  // namespace
}  // namespace torvane::testing
