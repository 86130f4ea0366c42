// The local store's file: what it reads, what it refuses (and rebuilds), and
// its answers arriving only through RunCallbacks.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/FileWriter.h"
#include "platform/LocalSteamStore.h"
#include "support/TempFiles.h"

namespace torvane::testing {
namespace {

// Options for a store that knows two achievements and two stats. Names outside these lists are not
// registered, which several tests rely on.
LocalSteamStore::Options Options(const std::filesystem::path& file) {
    LocalSteamStore::Options o;
    o.File = file;
    o.AppID = 7;
    o.Achievements = {"ACH_ONE", "ACH_TWO"};
    o.Stats = {"WINS", "BEST"};
    // Supplies the contents when the file cannot be used. WINS 3, ACH_TWO and one best of 40 are
    // the marks by which a test recognises a rebuilt store.
    o.Rebuild = [] {
        LocalSteamStore::Seed seed;
        seed.Stats["WINS"] = 3;
        seed.Unlocked = {"ACH_TWO"};
        seed.Bests["Board"] = 40;
        return std::optional(seed);
    };
    return o;
}

TEST(LocalSteamStore, AMalformedFileIsRebuiltFromTheSeedAndKeptAside) {
    // Each text fails in another way: no JSON, a list at the top, a missing section, wrong types
    // inside an entry, a number beyond 32 bits (99999999999 against at most 2147483647), and a
    // board that is not a list.
    const char* damaged[] = {
        "not json at all",
        "[1, 2]",
        R"({"achievements": {}, "stats": {}})",
        R"({"achievements": {"ACH_ONE": {"unlocked": "yes"}}, "stats": {}, "leaderboards": {}})",
        R"({"achievements": {}, "stats": {"WINS": "three"}, "leaderboards": {}})",
        R"({"achievements": {}, "stats": {"WINS": 99999999999}, "leaderboards": {}})",
        R"({"achievements": {}, "stats": {}, "leaderboards": {"Board": [{"score": "high"}]}})",
        R"({"achievements": {}, "stats": {}, "leaderboards": {"Board": {"score": 3}}})",
    };
    for (const char* text : damaged) {
        TempFolder tmp;
        const auto file = tmp / "platform_store.json";
        WriteText(file, text);
        // Has to exist before the store, because the file is read and refused in the constructor.
        LogCapture log;
        LocalSteamStore store(Options(file));
        EXPECT_TRUE(store.WasRebuilt()) << text;
        EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1) << text;
        EXPECT_EQ(ReadText(tmp / "platform_store.json.damaged"), text);
        std::int32_t wins = 0;
        bool two = false;
        EXPECT_TRUE(store.GetStat("WINS", wins));
        EXPECT_EQ(wins, 3) << text;
        EXPECT_TRUE(store.GetAchievement("ACH_TWO", two));
        EXPECT_TRUE(two) << text;
        // The seed's single best becomes one run on the board.
        ASSERT_EQ(store.Runs("Board").size(), 1u) << text;
    }
}

TEST(LocalSteamStore, AWellFormedFileIsReadAsItStandsAndOddButHarmlessPartsAreSkipped) {
    TempFolder tmp;
    const auto file = tmp / "platform_store.json";
    // The odd parts here are entries nobody registered, ACH_GONE and RETIRED, and a date that is a
    // number. None of them makes the store refuse the file, unlike a wrong type in a registered
    // entry or a score.
    WriteText(file, R"({"version": 1,
        "achievements": {"ACH_ONE": {"unlocked": true, "time": "2026-01-02T03:04:05.000Z"}, "ACH_GONE": {"x": 1}},
        "stats": {"WINS": 5, "RETIRED": "?"},
        "leaderboards": {"Board": [{"score": 12, "date": 5}, {"score": 30, "date": "2026-01-01T00:00:00.000Z"}]}})");
    LocalSteamStore store(Options(file));
    EXPECT_FALSE(store.WasRebuilt());
    bool one = false;
    ASSERT_TRUE(store.GetAchievement("ACH_ONE", one));
    EXPECT_TRUE(one);
    EXPECT_EQ(store.UnlockTime("ACH_ONE"), "2026-01-02T03:04:05.000Z");
    EXPECT_FALSE(store.GetAchievement("ACH_GONE", one)) << "not registered: not readable";
    const auto runs = store.Runs("Board");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Score, 30) << "best first";
    // The run with 12 points, listed first in the file, is now second. Its unusable date is
    // dropped and the run itself is kept.
    EXPECT_EQ(runs[1].Date, "");
}

TEST(LocalSteamStore, AnswersArriveOnlyThroughRunCallbacks) {
    TempFolder tmp;
    LocalSteamStore store(Options(tmp / "platform_store.json"));
    int received = 0;
    store.StatsReceived.Connect([&](const UserStatsReceived& r) {
        ++received;
        EXPECT_EQ(r.GameID, 7u);
    });
    // The true only says that the request was accepted; the answer stays pending until
    // RunCallbacks.
    ASSERT_TRUE(store.RequestCurrentStats());
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(store.Pending());
    store.RunCallbacks();
    EXPECT_EQ(received, 1);
    EXPECT_FALSE(store.Pending());

    SteamLeaderboard found = 0;
    const SteamAPICall call = store.FindOrCreateLeaderboard("New Board", {}, {});
    // The handler is attached after the call was made. It still gets the result, because nothing
    // is delivered before RunCallbacks.
    store.OnFindResult(call, [&](const LeaderboardFindResult& r, bool) { found = r.LeaderboardFound ? r.Leaderboard : 0; });
    store.RunCallbacks();
    EXPECT_NE(found, 0u);
    // Unregistered names are refused at once through the return value, without waiting for
    // callbacks.
    EXPECT_FALSE(store.SetStat("UNKNOWN", 1));
    EXPECT_FALSE(store.SetAchievement("ACH_UNKNOWN"));
}

// With the writer thread the file is written off the frame: a store's answer
// waits for the write's outcome, and what was asked after it waits behind it.
TEST(LocalSteamStore, AStoreIsAnsweredOnlyOnceItsWriteIsKnown) {
    TempFolder tmp;
    // An ordinary file used as a folder in the path below, so every write beneath it fails with
    // "Not a directory".
    WriteText(tmp / "plain file", "not a folder");
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a file that cannot be written" : "a file written");
        // The failure is logged once: at the first write (the rebuild), not again.
        LogCapture log;
        LocalSteamStore store(Options(fails ? tmp / "plain file" / "platform_store.json" : tmp / "platform_store.json"));
        store.RunCallbacks();
        FileWriter::Start();
        // Holds the writer back, so the test can look at the time between the request and the end
        // of its write. Drain then lets the write finish.
        FileWriter::Hold(true);
        std::vector<std::string> answers;
        store.StatsStored.Connect([&](const UserStatsStored& r) {
            answers.push_back(r.Result == SteamResult::OK ? "stored" : "not stored");
        });
        store.StatsReceived.Connect([&](const UserStatsReceived&) { answers.push_back("received"); });
        ASSERT_TRUE(store.StoreStats());
        // Asked second and not dependent on the write, yet its answer must not overtake the one
        // for StoreStats.
        ASSERT_TRUE(store.RequestCurrentStats());
        store.RunCallbacks();
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(store.Pending());
        FileWriter::Drain();
        store.RunCallbacks();
        EXPECT_EQ(answers, (std::vector<std::string>{fails ? "not stored" : "stored", "received"}));
        EXPECT_EQ(log.Count("The local store " + (tmp / "plain file" / "platform_store.json").string() +
                            " cannot be written: Not a directory"),
                  fails ? 1 : 0);
        // Stopped in each pass, so the next store again makes its first write before the writer
        // thread starts.
        FileWriter::Stop();
    }
}

TEST(LocalSteamStore, ABoardKeepsTheBestTenRuns) {
    TempFolder tmp;
    LocalSteamStore store(Options(tmp / "platform_store.json"));
    const SteamAPICall call = store.FindOrCreateLeaderboard("Other Board", {}, {});
    SteamLeaderboard board = 0;
    store.OnFindResult(call, [&](const LeaderboardFindResult& r, bool) { board = r.Leaderboard; });
    // Delivers the board's handle, which the uploads below need.
    store.RunCallbacks();
    // Uploads 5, 10 and so on up to 60, twelve runs in all. The lowest two, 5 and 10, fall out,
    // which leaves 60 at the front and 15 at the back.
    for (int score = 1; score <= 12; ++score) store.UploadLeaderboardScore(board, LeaderboardUploadScoreMethod::ForceUpdate, score * 5);
    const auto runs = store.Runs("Other Board");
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(runs.front().Score, 60);
    EXPECT_EQ(runs.back().Score, 15);
}

}  // namespace
}  // namespace torvane::testing
