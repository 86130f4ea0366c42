// The records' files: kept across a restart, a damaged one kept aside and
// started afresh, a daily deal counted on its own day only.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "progress/PlayRecords.h"
#include "progress/support/ProgressWorld.h"
#include "support/TempFiles.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;

// Fields not set here keep PlayedGame's own defaults, so a test that needs a daily game has to set
// Daily and Deal itself.
PlayedGame Game(M mode, bool victory, int score) {
    PlayedGame g;
    g.Mode = mode;
    g.Victory = victory;
    g.Score = score;
    g.Chain = 2;
    return g;
}

TEST(PlayRecords, TheStatisticsSurviveARestart) {
    ProgressWorld w;
    // Declared outside the block because the first component, and with it the records reference,
    // is gone by the time the figures are compared.
    PlayStats before;
    {
        PlayRecords& records = PlayRecords::Ensure(w.GetWorld());
        records.CountGame(Game(M::Hardcore, true, 210));
        records.CountGame(Game(M::Hardcore, false, 90));
        records.CountGame(Game(M::Dungeon, false, 600));
        before = records.Stats;
        // The node has to be gone before Ensure is called again, and EndFrame completes the
        // removal. With the old instance still alive, the comparison below could be of memory with
        // itself and say nothing about the file.
        records.GetNode().Destroy();
        w.GetWorld().EndFrame();
    }
    ASSERT_EQ(PlayRecords::Instance(), nullptr);
    PlayRecords& again = PlayRecords::Ensure(w.GetWorld());
    EXPECT_EQ(again.Stats, before);
    EXPECT_EQ(again.Stats.Of(M::Hardcore).Games, 2);
    EXPECT_EQ(again.Stats.Of(M::Hardcore).Best, 210);
    EXPECT_EQ(again.Stats.Of(M::Dungeon).Games, 1);

    // Loading straight after the reset shows that the reset reached the file. Had it changed
    // memory alone, the three games would come back here.
    again.ResetStats();
    again.Load();
    EXPECT_EQ(again.Stats, PlayStats{});
    again.GetNode().Destroy();
    w.GetWorld().EndFrame();
}

TEST(PlayRecords, ADamagedFileIsKeptAsideAndItsRecordsStartAfresh) {
    // Three kinds of damage: valid JSON with an impossible count, text that is no JSON, and an
    // empty file.
    for (const char* text : {"{\"modes\": {\"Zen\": {\"games\": -4}}}", "not json at all", ""}) {
        ProgressWorld w;
        const auto stats = w.Folder() / "stats.json";
        const auto deals = w.Folder() / "deals.json";
        WriteText(stats, text);
        WriteText(deals, "{\"modes\":");
        // The capture starts before Ensure, which reads both files. The deals file is cut short in
        // every round as well, hence at least two errors.
        LogCapture log;
        PlayRecords& records = PlayRecords::Ensure(w.GetWorld());
        EXPECT_EQ(records.Stats, PlayStats{}) << text;
        EXPECT_EQ(records.Daily, DailyDeals{});
        EXPECT_GE(log.CountAtLeast(LogLevel::Error), 2);
        EXPECT_EQ(ReadText(w.Folder() / "stats.json.damaged"), text);
        EXPECT_FALSE(std::filesystem::exists(stats));
        // The next game writes a good file again.
        records.CountGame(Game(M::Zen, true, 5));
        // Load replaces what is in memory with the file's content, so the one Zen game found next
        // was really written.
        records.Load();
        EXPECT_EQ(records.Stats.Of(M::Zen).Games, 1);
        records.GetNode().Destroy();
        w.GetWorld().EndFrame();
    }
}

TEST(PlayRecords, ADailyDealCountsOnTheDayWhoseDealItIs) {
    ProgressWorld w;  // the clock stands at 2024-01-15, noon
    PlayRecords& records = PlayRecords::Ensure(w.GetWorld());
    ASSERT_EQ(PlayRecords::Today(), (CalendarDate{std::chrono::year{2024}, std::chrono::January, std::chrono::day{15}}));
    EXPECT_FALSE(records.DailyDone(M::Boost));
    w.Control->Mode = M::Hardcore;
    // Asking for the deal also moves the control from Hardcore to Boost, and it leaves the number
    // in NextDeal with the daily mark beside it.
    w.Control->AskForDeal(M::Boost, DailyDealNumber(PlayRecords::Today(), M::Boost), true);
    EXPECT_EQ(w.Control->Mode, M::Boost);
    ASSERT_TRUE(w.Control->NextDeal);
    EXPECT_TRUE(w.Control->NextDealIsDaily);

    PlayedGame game = Game(M::Boost, false, 130);
    game.Daily = true;
    // The Daily mark alone does not make a game count for the day: the deal number must also match
    // today's for that mode, and one too high is refused.
    game.Deal = DailyDealNumber(PlayRecords::Today(), M::Boost) + 1;  // not today's
    records.CountGame(game);
    EXPECT_FALSE(records.DailyDone(M::Boost));
    game.Deal = *w.Control->NextDeal;
    records.CountGame(game);
    EXPECT_TRUE(records.DailyDone(M::Boost));
    EXPECT_EQ(records.Daily.Of(M::Boost).DayBest, 130);
    // Both games still count as Boost games.
    EXPECT_EQ(records.Stats.Of(M::Boost).Games, 2);
    records.Load();
    EXPECT_TRUE(records.DailyDone(M::Boost));
    // The next day the deal is new and not yet done; its streak still stands.
    w.AdvanceMinutes(24 * 60);
    EXPECT_FALSE(records.DailyDone(M::Boost));
    // The deal was done the day before, so the streak of 1 holds although today's deal is still
    // open.
    EXPECT_EQ(records.Daily.CurrentStreak(M::Boost, PlayRecords::Today()), 1);
    records.GetNode().Destroy();
    w.GetWorld().EndFrame();
}

}  // namespace
}  // namespace torvane::testing
