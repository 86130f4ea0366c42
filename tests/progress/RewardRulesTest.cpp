/*
 * Checks the rules for when coins come due and which prize follows, through CurrencyManager's
 * static functions alone, so no world or manager has to exist. The schedule tests go from the
 * table of waits to the held index, the due check, the minutes left and the text shown for them.
 * The prize tests take owned counts or collections as plain arguments and compare the choice.
 * Where chance decides, the roll is passed in as a function, which lets a test fix its value and
 * see whether it was asked for at all.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "progress/CurrencyManager.h"

namespace torvane {
namespace {
using PrizeType = CurrencyManager::PrizeType;

TEST(RewardSchedule, WaitsLengthenThenHoldAtSixHours) {
    const auto& schedule = CurrencyManager::DefaultRewardTimeSchedule;
    const int expected[] = {0, 15, 30, 60, 90, 120, 150, 180, 240, 300, 360};
    ASSERT_EQ(schedule.size(), std::size(expected));
    for (std::size_t i = 0; i < schedule.size(); ++i) EXPECT_EQ(schedule[i], expected[i]) << i;

    // The index is held inside the schedule, from below too (a damaged file).
    const std::pair<int, int> clamps[] = {{-5, 0}, {0, 0}, {9, 9}, {10, 10}, {11, 10}, {1000000, 10}};
    // The schedule has 11 entries, so 10 is the last index: 11 and 1000000 are held there and keep
    // the six-hour wait, while -5 becomes 0.
    for (auto [index, held] : clamps)
        EXPECT_EQ(CurrencyManager::ClampScheduleIndex(index, 11), held) << index;
}

TEST(RewardSchedule, DueAndMinutesLeftAtTheEdges) {
    struct Case {
        double Elapsed;
        int Wait;
        bool Due;
        int Left;
    };
    // Minutes left are rounded down: 15 - 0.5 = 14.5 gives 14, and 14.99 of 15 gives 0 although
    // the reward is not yet due. A negative elapsed time, a clock set back, lengthens the wait:
    // 360 + 600 = 960. A result too large for an int stops at its maximum.
    const Case cases[] = {
        {0.0, 0, true, 0},     {14.99, 15, false, 0},
        {15.0, 15, true, 0},   {0.5, 15, false, 14},
        {-0.5, 15, false, 15}, {-600.0, 360, false, 960},
        {1e12, 360, true, 0},  {-1e12, 360, false, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyManager::IsRewardDue(c.Elapsed, c.Wait), c.Due) << c.Elapsed << "/" << c.Wait;
        EXPECT_EQ(CurrencyManager::MinutesLeft(c.Elapsed, c.Wait), c.Left) << c.Elapsed << "/" << c.Wait;
    }
}

TEST(RewardSchedule, CountdownShowsHoursFromSixtyMinutes) {
    const std::pair<int, const char*> cases[] = {
        {0, "Coins In:\n0 m"},      {45, "Coins In:\n45 m"},     {59, "Coins In:\n59 m"},
        {60, "Coins In:\n1 h 0 m"}, {75, "Coins In:\n1 h 15 m"}, {360, "Coins In:\n6 h 0 m"},
    };
    for (auto [minutes, text] : cases) EXPECT_EQ(CurrencyManager::CountdownText("Coins In:", minutes), text);
}

TEST(PrizeChoice, FollowsThemesFirstThenScrollsByTheRules) {
    struct Case {
        int Themes, Scrolls;
        float Roll;  // < 0: the rules must not ask for one
        PrizeType Expected;
        const char* Line;  // the line the choice logs, if any
    };
    // Up to four themes the answer is a theme. From five on, one scroll forces a scroll, and as
    // many scrolls as themes or more gives a theme. Otherwise a roll decides, with 0.7 and above
    // meaning a scroll, unless all 16 themes are owned, when it is a scroll without a roll.
    const Case cases[] = {
        {1, 1, -1, PrizeType::Theme, nullptr},
        {4, 1, -1, PrizeType::Theme, nullptr},
        {4, 4, -1, PrizeType::Theme, nullptr},
        {5, 1, -1, PrizeType::StoryScroll, "Forcing 1 time introduction to earning Story Scroll"},
        {5, 5, -1, PrizeType::Theme, "We have equal scrolls and themes, so move to next theme"},
        {9, 12, -1, PrizeType::Theme, "We have equal scrolls and themes, so move to next theme"},
        {5, 2, 0.69f, PrizeType::Theme, "choosing an alternate prize type past first 5 themes"},
        {8, 3, 0.7f, PrizeType::StoryScroll, "choosing an alternate prize type past first 5 themes"},
        {15, 3, 1.0f, PrizeType::StoryScroll, "choosing an alternate prize type past first 5 themes"},
        {16, 3, -1, PrizeType::StoryScroll, "All themes found, so go straight to get a story scroll"},
        {16, 16, -1, PrizeType::Theme, "We have equal scrolls and themes, so move to next theme"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        bool asked = false;
        const PrizeType got = CurrencyManager::ChoosePrizeType(c.Themes, c.Scrolls, 16, [&] {
            asked = true;
            return c.Roll;
        });
        EXPECT_EQ(got, c.Expected) << c.Themes << "/" << c.Scrolls;
        // A roll of -1 marks the cases settled by the counts alone, where the function must not be
        // called.
        EXPECT_EQ(asked, c.Roll >= 0) << c.Themes << "/" << c.Scrolls;
        if (c.Line) {
            EXPECT_TRUE(log.Contains(c.Line)) << c.Themes << "/" << c.Scrolls;
        }
    }
}

// An entry counts as owned when it is exactly 1. Id 0 is a valid answer too, as {0, 1, 1, 1}
// shows, so 0 must not be read as "none left".
TEST(PrizeChoice, NextIdIsTheLowestUnownedOrOneWhenAllAreOwned) {
    const std::vector<std::int32_t> fresh = {1, 0, 0, 0};
    EXPECT_EQ(CurrencyManager::NextPrizeId(fresh, 4), 1);
    EXPECT_EQ(CurrencyManager::NextPrizeId({1, 1, 0, 1}, 4), 2);
    EXPECT_EQ(CurrencyManager::NextPrizeId({0, 1, 1, 1}, 4), 0);
    EXPECT_EQ(CurrencyManager::NextPrizeId({1, 1, 1, 1}, 4), 1);
    // Entries past a short collection are unowned; odd values are not "owned".
    EXPECT_EQ(CurrencyManager::NextPrizeId({1, 1}, 4), 2);
    EXPECT_EQ(CurrencyManager::NextPrizeId({1, 7, 1, 1}, 4), 1);
    // Entries 0, 2 and 3 count. The 7 does not, and the fifth entry lies past the four that were
    // asked about.
    EXPECT_EQ(CurrencyManager::CountOwned({1, 7, 1, 1, 1}, 4), 3);
}

}  // namespace
}  // namespace torvane
