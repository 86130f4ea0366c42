// The statistics and daily-deal records: what a few games make of them, the
// score distribution, the daily streak, and which files read as damaged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "progress/PlayStats.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;
using namespace std::chrono;

// Mode keeps PlayedGame's default, which the first test reads back as Hardcore; a test for another
// mode sets it afterwards.
PlayedGame Played(bool victory, int score, int chain = 1, int cards = 0, int pushes = 0, int cashes = 0) {
    PlayedGame g;
    g.Victory = victory;
    g.Score = score;
    g.Chain = chain;
    g.CardsCaptured = cards;
    g.PushOns = pushes;
    g.CashIns = cashes;
    return g;
}

TEST(PlayStats, AFewGamesGiveTheirFiguresInTheirOwnMode) {
    PlayStats stats;
    // The sums checked below are 30+20+10+5+25+0 = 90 cards, 4+1+0+2+3+0 = 10 push-ons and
    // 2+3+1+0+4+0 = 10 cash-ins. The third game is the single loss, so the wins run two, then
    // three.
    for (const PlayedGame& g : {Played(true, 400, 3, 30, 4, 2), Played(true, 100, 5, 20, 1, 3),
                                  Played(false, 250, 2, 10, 0, 1), Played(true, 50, 1, 5, 2, 0),
                                  Played(true, 300, 4, 25, 3, 4), Played(true, -20, 1, 0, 0, 0)})
        stats.Count(g);
    const ModeStats& m = stats.Of(M::Hardcore);
    EXPECT_EQ(m.Games, 6);
    EXPECT_EQ(m.Victories, 5);
    EXPECT_EQ(m.Best, 400);
    EXPECT_DOUBLE_EQ(m.MeanScore(), 1100.0 / 6.0);  // a negative score counts as 0
    EXPECT_EQ(m.MedianScore(), 100);                // of 0 50 100 250 300 400, the lower middle
    EXPECT_EQ(m.LongestChain, 5);
    EXPECT_EQ(m.CardsCaptured, 90);
    EXPECT_EQ(m.PushOns, 10);
    EXPECT_EQ(m.CashIns, 10);
    // The loss ended a run of two wins and three followed it, so the current streak is also the
    // longest.
    EXPECT_EQ(m.CurrentStreak, 3);
    EXPECT_EQ(m.LongestStreak, 3);
    // The last scores come oldest first, and the final -20 is stored as 0, not merely counted so
    // in the mean.
    EXPECT_EQ(m.LastScores(4), (std::vector<int>{250, 50, 300, 0}));
    EXPECT_EQ(stats.Of(M::Zen).Games, 0);
    EXPECT_EQ(stats.Of(M::Zen).MedianScore(), 0);
    EXPECT_EQ(stats.Of(M::Zen).MeanScore(), 0.0);
}

TEST(PlayStats, OnlyTheNewestThousandScoresAreKeptButEveryGameCounts) {
    ModeStats m;
    // Scores 0 to 1004 go in and the oldest five, 0 to 4, drop out, which leaves 5 at the front.
    // The last fifty are then 955 to 1004, while Games keeps the full count.
    for (int i = 0; i < 1005; ++i) m.Count(Played(false, i));
    EXPECT_EQ(m.Games, 1005);
    ASSERT_EQ(m.Scores.size(), 1000u);
    EXPECT_EQ(m.Scores.front(), 5);
    EXPECT_EQ(m.LastScores(50).size(), 50u);
    EXPECT_EQ(m.LastScores(50).front(), 955);
}

TEST(ScoreDistribution, BarsOfARoundWidthReachPastTheHighestScore) {
    EXPECT_TRUE(ScoreDistribution({}).empty());
    const auto bars = ScoreDistribution({0, 5, 19, 250, 499});
    // Ten bars is the default. A ScoreBar holds its lower edge, its upper edge, which is not part
    // of it, and its count. The highest score, 499, fits under 10 × 50 = 500, and 0, 5 and 19
    // share the first bar.
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_EQ(bars[0], (ScoreBar{0, 50, 3}));
    EXPECT_EQ(bars[5], (ScoreBar{250, 300, 1}));
    EXPECT_EQ(bars[9], (ScoreBar{450, 500, 1}));
    // A highest score on a bar's edge opens the next width.
    EXPECT_EQ(ScoreDistribution({100})[5], (ScoreBar{100, 120, 1}));
    // With a highest score of 0 the width is still 1, so no bar is empty in extent and both zeros
    // fall into the first.
    EXPECT_EQ(ScoreDistribution({0, 0})[0], (ScoreBar{0, 1, 2}));
    // Four bars of width 1 would end at 4, so the width becomes 2: the bars end at 8 and 7 lies in
    // the last, 6 to 8.
    EXPECT_EQ(ScoreDistribution({7}, 4)[3], (ScoreBar{6, 8, 1}));
}

TEST(DailyDeals, TheStreakGrowsDayByDayAndASkippedDayStartsItAgain) {
    DailyDeals d;
    const sys_days monday{year{2026} / December / 21};
    auto day = [&](int n) { return CalendarDate{monday + days{n}}; };
    EXPECT_FALSE(d.Done(M::Zen, day(0)));
    d.Count(M::Zen, day(0), 300);
    d.Count(M::Zen, day(0), 200);  // the same day again: the day's best stays
    EXPECT_TRUE(d.Done(M::Zen, day(0)));
    EXPECT_FALSE(d.Done(M::Hardcore, day(0)));
    EXPECT_EQ(d.Of(M::Zen).DayBest, 300);
    EXPECT_EQ(d.CurrentStreak(M::Zen, day(0)), 1);
    d.Count(M::Zen, day(1), 100);
    // DayBest starts again with each new day played, here at 100, while Best keeps the 300 of the
    // day before.
    EXPECT_EQ(d.Of(M::Zen).DayBest, 100);
    EXPECT_EQ(d.Of(M::Zen).Best, 300);
    EXPECT_EQ(d.CurrentStreak(M::Zen, day(1)), 2);
    EXPECT_EQ(d.CurrentStreak(M::Zen, day(2)), 2);  // today's not played yet: still standing
    EXPECT_EQ(d.CurrentStreak(M::Zen, day(3)), 0);  // a day skipped
    d.Count(M::Zen, day(3), 50);
    // Day 2 was skipped, so day 3 begins a new streak of 1. The earlier run of two survives as the
    // longest.
    EXPECT_EQ(d.Of(M::Zen).Streak, 1);
    EXPECT_EQ(d.Of(M::Zen).LongestStreak, 2);
    // Yesterday's deal finished after midnight does not move the day back.
    d.Count(M::Zen, day(2), 900);
    // The late 900 still counts towards the overall best, but the last day played stays at day 3;
    // moving it back would upset the streak worked out from it.
    EXPECT_EQ(*d.Of(M::Zen).LastPlayed, day(3));
    EXPECT_EQ(d.Of(M::Zen).Best, 900);
}

TEST(PlayRecordFiles, RecordsReadBackAndDamagedOnesAreRefused) {
    PlayStats stats;
    stats.Count(Played(true, 120, 3, 12, 2, 1));
    PlayedGame zen = Played(false, 40);
    zen.Mode = M::Zen;
    stats.Count(zen);
    // FromJson gives an optional, so this comparison fails both for a refused file and for one
    // read back with different figures.
    EXPECT_EQ(PlayStats::FromJson(stats.ToJson()), stats);
    DailyDeals daily;
    daily.Count(M::Boost, CalendarDate{year{2026}, December, day{24}}, 77);
    EXPECT_EQ(DailyDeals::FromJson(daily.ToJson()), daily);
    // A mode the file does not name starts empty.
    EXPECT_EQ(PlayStats::FromJson(nlohmann::json::parse(R"({"modes":{}})")), PlayStats{});

    // Each text is valid JSON that breaks one rule: a wrong shape or type, a missing modes object,
    // a negative count or score, more victories than games, or a number too large for a 32-bit
    // int, such as 3000000000 against 2147483647. One bad value refuses the whole file.
    for (const char* bad : {R"([])", R"({})", R"({"modes":[]})", R"({"modes":{"Hardcore":3}})",
                            R"({"modes":{"Hardcore":{"games":-1}}})", R"({"modes":{"Hardcore":{"games":"4"}}})",
                            R"({"modes":{"Hardcore":{"games":2,"victories":3}}})",
                            R"({"modes":{"Hardcore":{"best":1e40}}})", R"({"modes":{"Zen":{"scores":[1,-2]}}})",
                            R"({"modes":{"Zen":{"scores":{}}}})", R"({"modes":{"Zen":{"best":3000000000}}})"})
        EXPECT_EQ(PlayStats::FromJson(nlohmann::json::parse(bad)), std::nullopt) << bad;
    // The day must be a string that reads as a date, so a plain word and the bare number 20261224
    // are both refused, as is a negative streak.
    for (const char* bad : {R"({"modes":{"Zen":{"lastPlayed":"yesterday"}}})", R"({"modes":{"Zen":{"streak":-3}}})",
                            R"({"modes":{"Zen":{"lastPlayed":20261224}}})"})
        EXPECT_EQ(DailyDeals::FromJson(nlohmann::json::parse(bad)), std::nullopt) << bad;
}

}  // namespace
}  // namespace torvane::testing
