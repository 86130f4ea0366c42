// The achievement table and its conditions, judged on plain figures.
#include <gtest/gtest.h>

#include <optional>

#include "platform/Platform.h"

namespace torvane {
namespace {

using A = Platform::Achievement;
using C = Platform::Counters;

// One row of the table. An empty themes value means that no coin manager was there to ask, which
// differs from owning no theme; why is printed when the row fails.
struct ConditionCase {
    const char* why;
    A achievement;
    C counters;
    std::optional<int> themes;
    bool holds;
};

// Sets a single counter through a pointer to member and leaves the rest at their defaults, so a
// row that holds does so on that counter alone.
C With(std::int32_t C::*field, std::int32_t value) {
    C c;
    c.*field = value;
    return c;
}

// Most thresholds come as a pair, the value itself and one below, such as 5 and 4 clears or 600
// and 599 points. The themes figure includes the starting theme, so five prizes need 6. A bare {}
// means default counters in the third column and an empty optional in the fourth.
const ConditionCase kCases[] = {
    {"a first clear", A::ACH_CLEAR_8_STACKS, With(&C::Clears, 1), {}, true},
    {"no clear yet", A::ACH_CLEAR_8_STACKS, With(&C::Clears, 0), {}, false},
    {"the fifth clear", A::ACH_5_VICTORIES, With(&C::Clears, 5), {}, true},
    {"four clears", A::ACH_5_VICTORIES, With(&C::Clears, 4), {}, false},
    {"a run of 8", A::ACH_PERFECT_LAST_STACK, With(&C::RunLength, 8), {}, true},
    {"a run of 7", A::ACH_PERFECT_LAST_STACK, With(&C::RunLength, 7), {}, false},
    {"Vardel best 50", A::ACH_SCORE_TIER_1, With(&C::Score, 50), {}, true},
    {"Vardel best 49", A::ACH_SCORE_TIER_1, With(&C::Score, 49), {}, false},
    {"Vardel best 600", A::ACH_SCORE_TIER_7, With(&C::Score, 600), {}, true},
    {"Vardel best 599", A::ACH_SCORE_TIER_7, With(&C::Score, 599), {}, false},
    {"a Boost best of 600 is no tier", A::ACH_SCORE_TIER_1, With(&C::ScoreBoost, 600), {}, false},
    {"a Dungeon best of 600 is no tier", A::ACH_SCORE_TIER_7, With(&C::ScoreDungeon, 600), {}, false},
    {"a first game", A::ACH_PLAY_1_GAME, With(&C::GamesPlayed, 1), {}, true},
    {"80 games", A::ACH_PLAY_80_GAMES, With(&C::GamesPlayed, 80), {}, true},
    {"79 games", A::ACH_PLAY_80_GAMES, With(&C::GamesPlayed, 79), {}, false},
    {"an ace scouted", A::ACH_SCOUT_ACE, With(&C::ScoutedAce, 1), {}, true},
    {"a die roll", A::ACH_ROLL_THE_DICE, With(&C::DiceRolled, 1), {}, true},
    {"a demon scouted", A::ACH_SCOUT_A_DEMON, With(&C::ScoutedDemon, 1), {}, true},
    {"one mode played", A::ACH_PLAY_OTHER_MODE, With(&C::ModesPlayed, 1), {}, false},
    {"two modes played", A::ACH_PLAY_OTHER_MODE, With(&C::ModesPlayed, 2), {}, true},
    // The starting theme is owned before any draw: it wins nothing.
    {"only the starting theme", A::ACH_PRIZE_MACHINE, {}, 1, false},
    {"one theme won", A::ACH_PRIZE_MACHINE, {}, 2, true},
    {"four themes won", A::ACH_PRIZE_MACHINE_5, {}, 5, false},
    {"five themes won", A::ACH_PRIZE_MACHINE_5, {}, 6, true},
    {"no coin manager", A::ACH_PRIZE_MACHINE, {}, std::nullopt, false},
};

TEST(Achievements, EachConditionHoldsFromItsThresholdOn) {
    for (const ConditionCase& c : kCases)
        EXPECT_EQ(Platform::ConditionHolds(c.achievement, c.counters, c.themes), c.holds) << c.why;
}

TEST(Achievements, AFreshPlayerHoldsNone) {
    // Runs over the numbers up to AchievementCount, so an added achievement is covered as soon as
    // the count grows. The 1 is the starting theme.
    for (int i = 0; i < Platform::AchievementCount; ++i)
        EXPECT_FALSE(Platform::ConditionHolds(static_cast<A>(i), C{}, 1)) << i;
}

// The strings are written out by hand, so a changed name fails here instead of changing along with
// the code. The last check uses a number that names no achievement.
TEST(Achievements, MemberNamesAreTheStoresNames) {
    EXPECT_EQ(Platform::AchievementName(A::ACH_CLEAR_8_STACKS), "ACH_CLEAR_8_STACKS");
    EXPECT_EQ(Platform::AchievementName(A::ACH_SCORE_TIER_4), "ACH_SCORE_TIER_4");
    EXPECT_EQ(Platform::AchievementName(A::ACH_ROLL_THE_DICE), "ACH_ROLL_THE_DICE");
    EXPECT_EQ(Platform::AchievementName(A::ACH_PLAY_OTHER_MODE), "ACH_PLAY_OTHER_MODE");
    EXPECT_EQ(Platform::AchievementName(static_cast<A>(18)), "");
}

TEST(Achievements, PrizesWonCountWhatWasDrawnBeyondTheStartingEntries) {
    // Each figure loses its one starting entry: 4 and 2 give 3 + 1 = 4. With 0 and 0 the result
    // stays at 0 and does not turn negative.
    EXPECT_EQ(Platform::PrizesWonFrom(1, 1), 0);
    EXPECT_EQ(Platform::PrizesWonFrom(4, 2), 4);
    EXPECT_EQ(Platform::PrizesWonFrom(0, 0), 0);
}

}  // namespace
}  // namespace torvane
