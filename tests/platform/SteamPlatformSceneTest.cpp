// The desktop store's platform over its local store: stats, achievements,
// boards, retries, and the store file across runs.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/PlatformPanel.h"
#include "platform/support/PlatformWorld.h"
#include "progress/SaveLoadManager.h"

namespace torvane::testing {
namespace {

using A = Platform::Achievement;
using Mode = GameControl::GameMode;

// The local store with its refusals scripted and its calls counted.
class ScriptedStore : public LocalSteamStore {
public:
    using LocalSteamStore::LocalSteamStore;
    // The first two numbers are how many of the coming calls to refuse; the rest count the calls
    // made, so a refused call still shows up in its counter.
    int RefuseRequests = 0, RefuseStores = 0;
    int Requests = 0, Stores = 0, Uploads = 0, AchievementsSet = 0;

    bool RequestCurrentStats() override {
        ++Requests;
        // The first operand keeps the number from going below zero, and the decrement yields the
        // old, nonzero value, so the pair is true exactly while refusals remain. With 1, the first
        // call is refused and leaves 0, and the second reaches the local store.
        if (RefuseRequests > 0 && RefuseRequests--) return false;
        return LocalSteamStore::RequestCurrentStats();
    }
    bool StoreStats() override {
        ++Stores;
        if (RefuseStores > 0 && RefuseStores--) return false;
        return LocalSteamStore::StoreStats();
    }
    SteamAPICall UploadLeaderboardScore(SteamLeaderboard b, LeaderboardUploadScoreMethod m, int score) override {
        ++Uploads;
        // Checked here rather than in one test, so an upload with another method fails whichever
        // test caused it, the test's own direct uploads included.
        EXPECT_EQ(m, LeaderboardUploadScoreMethod::ForceUpdate);
        return LocalSteamStore::UploadLeaderboardScore(b, m, score);
    }
    bool SetAchievement(std::string_view name) override {
        // Counts calls, not unlocks, so setting an achievement that is already set would show as a
        // second call.
        ++AchievementsSet;
        return LocalSteamStore::SetAchievement(name);
    }
};

// Tests set `script` if they need refusals, call Start, then usually Settle before they act. The
// platform takes over the store, and `store_` remains as a plain pointer for reading counters and
// stats.
class SteamTest : public ::testing::Test {
protected:
    // A desktop platform over a scripted store, seeded with board runs.
    SteamPlatform& Start(LocalSteamStore::Options options = PlatformWorld::StoreOptions()) {
        auto store = std::make_unique<ScriptedStore>(std::move(options));
        // The pointer has to be taken before the store is moved into the platform below. A second
        // Start in the same test points it at the newer store.
        store_ = store.get();
        // Runs before the platform's node is switched on, so a scripted refusal is in place for
        // the very first request.
        script(*store_);
        return w.MakePlatform<SteamPlatform>([&](SteamPlatform& p) { p.UseClient(std::move(store)); });
    }
    // Steps until the stats arrived and every board answered.
    void Settle(SteamPlatform& p) {
        // Six steps of 0.05 s. The assertion below leaves only this helper when it fails, not the
        // calling test, which then goes on with unsettled stats.
        w.Frames(6);
        ASSERT_TRUE(p.m_bStatsValid);
    }

    PlatformWorld w;
    LogCapture log;
    ScriptedStore* store_ = nullptr;
    // Start calls this once for each store it makes, so assigning it after Start has no effect on
    // that store. The default does nothing.
    std::function<void(ScriptedStore&)> script = [](ScriptedStore&) {};
};

TEST_F(SteamTest, WithoutTheClientNothingIsRequestedOrMarkedAndTheShowsOnlyLog) {
    auto options = PlatformWorld::StoreOptions();
    options.Up = false;
    SteamPlatform& p = Start(options);
    w.Frames(5);
    EXPECT_EQ(store_->Requests, 0);
    // One clear is enough for ACH_CLEAR_8_STACKS when a store is present, so the entry staying
    // unachieved below comes from the missing client and not from an unmet condition.
    p.Clears = 1;
    p.CheckAchievementConditions();
    EXPECT_FALSE(p.Entry(A::ACH_CLEAR_8_STACKS).m_bAchieved);
    EXPECT_EQ(store_->AchievementsSet, 0);
    // A wake time of 0 means the loop must step again at once. Having no wake time, or a later
    // one, both pass.
    EXPECT_FALSE(w.GetWorld().SecondsUntilWake().has_value() && *w.GetWorld().SecondsUntilWake() == 0)
        << "a platform without a store must let the loop sleep";
    p.ShowAchievements();
    p.ShowLeaderboards();
    EXPECT_TRUE(log.Contains("Showing Steam Achievements UI"));
    EXPECT_TRUE(log.Contains("Showing Steam Stats UI"));
    EXPECT_EQ(PlatformPanel::Current(w.GetWorld()), nullptr);
}

TEST_F(SteamTest, ARefusedStatsRequestIsRepeatedNextFrame) {
    script = [](ScriptedStore& s) { s.RefuseRequests = 1; };
    SteamPlatform& p = Start();
    w.Frames(1);
    EXPECT_EQ(store_->Requests, 1);
    // The flag staying false after the refusal goes with the second request seen below.
    EXPECT_FALSE(p.m_bRequestedStats);
    w.Frames(3);
    // Three more frames add just one request: the accepted one ends the asking. The total of 2 is
    // one refused call plus one accepted.
    EXPECT_EQ(store_->Requests, 2);
    EXPECT_TRUE(p.m_bStatsValid);
    EXPECT_TRUE(log.Contains("Received stats and achievements from Steam\n"));
}

TEST_F(SteamTest, ABoardEntrySeedsTheBestAndALowerNewBestIsNotUploaded) {
    w.Control->Mode = Mode::Boost;
    SteamPlatform& p = Start();
    // The player's entry of 150 on the Boost board, from an earlier run.
    store_->UploadLeaderboardScore(store_->FindOrCreateLeaderboard("Boost Mode High Score", {}, {}),
                                   LeaderboardUploadScoreMethod::ForceUpdate, 150);
    // The seeding call above went through the same counter, so it is cleared to leave just the
    // platform's own uploads.
    store_->Uploads = 0;
    p.ScoreBoost = 300;  // what the save had: the board wins, lower or not
    Settle(p);
    EXPECT_EQ(p.ScoreBoost, 150);
    EXPECT_TRUE(p.Board(Mode::Boost).m_bLeaderboardDownloadValid);
    EXPECT_TRUE(log.Contains("No Vardel entries found for this user!"));

    // Sets up an unlock that has nothing to do with the score, to show that a score below the best
    // does not end the evaluation early.
    p.ScoutedAce = 1;
    p.CheckAndUpdateLeaderboardScore(120);
    EXPECT_TRUE(log.Contains("lb best: 150 vs new score: 120"));
    EXPECT_EQ(store_->Uploads, 0);
    EXPECT_EQ(p.ScoreBoost, 150);
    EXPECT_TRUE(p.Entry(A::ACH_SCOUT_ACE).m_bAchieved) << "achievements are still evaluated";
}

TEST_F(SteamTest, AHigherBestIsUploadedWithForceAndTheNineStatsAreStoredNextFrame) {
    w.Control->Mode = Mode::Boost;
    SteamPlatform& p = Start();
    Settle(p);
    // Set after Settle, because the boards' answers may overwrite the best that was there before.
    // The new 200 then beats 150.
    p.ScoreBoost = 150;
    p.Clears = 2;
    p.GamesPlayed = 7;
    p.RunLength = 4;
    // Taken as a baseline so the checks below hold however many stores happened while settling.
    const int storesBefore = store_->Stores;
    p.CheckAndUpdateLeaderboardScore(200);
    EXPECT_EQ(p.ScoreBoost, 200);
    EXPECT_EQ(store_->Uploads, 1);
    EXPECT_TRUE(p.m_bStoreStats);
    // The call itself just raises the flag; the write to the store waits for the next step, so
    // several changes in one frame can share it.
    EXPECT_EQ(store_->Stores, storesBefore);
    w.Frames(1);
    EXPECT_EQ(store_->Stores, storesBefore + 1);
    EXPECT_FALSE(p.m_bStoreStats);
    // No expected value is -1, so a read that left this untouched would fail the comparison.
    std::int32_t v = -1;
    const std::pair<const char*, int> expected[] = {{"TOTAL_CLEARS", 2}, {"TOTAL_GAMES_PLAYED", 7}, {"LONG_RUN", 4},
                                                    {"ACE_SCOUTED", 0}};
    for (auto [name, value] : expected) {
        ASSERT_TRUE(store_->GetStat(name, v)) << name;
        EXPECT_EQ(v, value) << name;
    }
    // The result of the store comes back in a later step than the request, hence the extra frames
    // before the log is checked.
    w.Frames(2);
    EXPECT_TRUE(log.Contains("StoreStats - success"));
    const auto runs = store_->Runs("Boost Mode High Score");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Score, 200);
}

TEST_F(SteamTest, ARefusedStoreIsTriedAgainNextFrame) {
    script = [](ScriptedStore& s) { s.RefuseStores = 1; };
    SteamPlatform& p = Start();
    Settle(p);
    p.GamesPlayed = 1;
    p.CheckAchievementConditions();
    // The single refusal must still be unspent here, so the test relies on settling and the check
    // above not having stored anything.
    const int before = store_->Stores;
    w.Frames(1);
    EXPECT_EQ(store_->Stores, before + 1);
    // The flag is cleared by a successful store, not by the attempt. If the refusal cleared it,
    // the unlock would stay unstored until something else changed.
    EXPECT_TRUE(p.m_bStoreStats);
    w.Frames(1);
    EXPECT_EQ(store_->Stores, before + 2);
    EXPECT_FALSE(p.m_bStoreStats);
}

TEST_F(SteamTest, AnAchievementIsSetOnceAndItsStoreIsReported) {
    SteamPlatform& p = Start();
    Settle(p);
    p.GamesPlayed = 1;
    p.CheckAchievementConditions();
    // The condition still holds on this second pass; the entry already marked as achieved is what
    // keeps the count at 1.
    p.CheckAchievementConditions();
    EXPECT_EQ(store_->AchievementsSet, 1);
    w.Frames(3);
    EXPECT_TRUE(log.Contains("Achievement 'ACH_PLAY_1_GAME' unlocked!"));
    EXPECT_NE(w.GetWorld().PersistentRoot().Find("AchievementNotice"), nullptr) << "the player sees the unlock";
}

TEST_F(SteamTest, ANewBestOfABoardNeverFoundIsNotEvenRecorded) {
    w.Control->Mode = Mode::Zen;
    SteamPlatform& p = Start();
    // No frame has run since Start, so the board is not known yet. The score is dropped before the
    // comparison with the best, which is why the log line with both numbers is missing too.
    p.CheckAndUpdateLeaderboardScore(500);  // before any board answered
    EXPECT_EQ(p.ScoreZen, 0);
    EXPECT_FALSE(log.Contains("lb best: 0 vs new score: 500"));
}

TEST_F(SteamTest, TheStoreKeepsUnlocksAndRunsAcrossRunsAndTheirNamesComeFromTheTexts) {
    const auto file = w.Folder() / "platform_store.json";
    {
        w.Control->Mode = Mode::Hardcore;
        SteamPlatform& p = Start(PlatformWorld::StoreOptions(file));
        Settle(p);
        p.DiceRolled = 1;
        p.CheckAndUpdateLeaderboardScore(64);
        w.Frames(3);
        // The first platform is destroyed and one step is run before the file is read and a second
        // platform opens it.
        p.GetNode().Destroy();
        w.Frames(1);
    }
    const auto doc = nlohmann::json::parse(std::ifstream(file));
    EXPECT_TRUE(doc["achievements"]["ACH_ROLL_THE_DICE"]["unlocked"].get<bool>());
    EXPECT_TRUE(doc["achievements"]["ACH_SCORE_TIER_1"]["unlocked"].get<bool>());
    // Locked achievements are written as well, with the flag false, so the lookup finds an entry
    // rather than a missing key.
    EXPECT_FALSE(doc["achievements"]["ACH_CLEAR_8_STACKS"]["unlocked"].get<bool>());
    EXPECT_EQ(doc["stats"]["TOP_POINTS"], 64);
    // A Hardcore score goes to the board named Vardel, and the same 64 is kept as the TOP_POINTS
    // stat.
    EXPECT_EQ(doc["leaderboards"]["Vardel Mode High Score"][0]["score"], 64);

    auto options = PlatformWorld::StoreOptions(file);
    // The store asks with a key: "desc" selects the description, and any other key gives the name.
    // The world is captured by reference and outlives the platform that uses this.
    options.DisplayText = [&](std::string_view name, std::string_view key) {
        return PlatformPanel::AchievementText(&w.GetWorld(), name, key == "desc");
    };
    SteamPlatform& again = Start(options);
    Settle(again);
    EXPECT_TRUE(again.Entry(A::ACH_ROLL_THE_DICE).m_bAchieved);
    EXPECT_EQ(again.Entry(A::ACH_ROLL_THE_DICE).m_strName, "Fortune's Roll");
    EXPECT_EQ(again.Score, 64);
    EXPECT_EQ(again.DiceRolled, 1);
}

TEST_F(SteamTest, ADamagedStoreIsKeptAsideAndRebuiltFromTheSavedProgress) {
    const auto file = w.Folder() / "platform_store.json";
    w.Stats->BestScore = 120;
    w.Stats->TotalClears = 1;
    w.Stats->TotalGamesCompleted = 3;
    // The save has to be on disk before the platform starts, because the rebuilt store takes its
    // values from the saved progress.
    ASSERT_TRUE(SaveLoadManager::Save(0));
    // The text breaks off inside `true`, so it cannot be parsed as JSON.
    WriteText(file, "{\"achievements\": {\"ACH_CLEAR_8_STACKS\": {\"unlocked\": tru");

    // No client is handed over, so the platform makes its own local store on the world's folder.
    // `store_` stays null in this test and must not be used.
    SteamPlatform& p = w.MakePlatform<SteamPlatform>([](SteamPlatform&) {});
    ASSERT_NE(p.LocalStore(), nullptr);
    EXPECT_TRUE(p.LocalStore()->WasRebuilt());
    bool sawLine = false;
    for (const auto& line : log.Lines()) sawLine |= line.find("is damaged") != std::string::npos;
    EXPECT_TRUE(sawLine);
    EXPECT_TRUE(std::filesystem::exists(w.Folder() / "platform_store.json.damaged"));
    Settle(p);
    EXPECT_TRUE(p.Entry(A::ACH_CLEAR_8_STACKS).m_bAchieved);
    // A best of 120 reaches the second tier but not the third.
    EXPECT_TRUE(p.Entry(A::ACH_SCORE_TIER_2).m_bAchieved);
    EXPECT_FALSE(p.Entry(A::ACH_SCORE_TIER_3).m_bAchieved);
    EXPECT_EQ(p.GamesPlayed, 3);
    EXPECT_EQ(p.Score, 120) << "the Vardel board was rebuilt with the saved best";
    const auto doc = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(doc["stats"]["TOTAL_CLEARS"], 1);
}

TEST_F(SteamTest, TheOverlayOpensOurPanelAndItsClosingIsReported) {
    SteamPlatform& p = Start();
    Settle(p);
    p.ShowLeaderboards();
    PlatformPanel* panel = PlatformPanel::Current(w.GetWorld());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Shown(), PlatformPanel::Tab::Leaderboards);
    w.Frames(2);
    EXPECT_TRUE(log.Contains("Steam Overlay has been activated"));
    // The back key closes the panel and reaches nothing behind it.
    int behind = 0;
    w.GetWorld().BackPressed.Connect([&] { ++behind; });
    w.GetWorld().Dispatch({InputEvent::Type::KeyDown, {}, Key::Back});
    EXPECT_EQ(behind, 0);
    w.Frames(2);
    EXPECT_EQ(PlatformPanel::Current(w.GetWorld()), nullptr);
    EXPECT_TRUE(log.Contains("Steam Overlay has been closed"));
    // The second press proves that the handler was connected all along, so the 0 above means that
    // the panel consumed the key.
    w.GetWorld().Dispatch({InputEvent::Type::KeyDown, {}, Key::Back});
    EXPECT_EQ(behind, 1);
}

TEST_F(SteamTest, AnIdlePlatformLetsTheLoopSleep) {
    SteamPlatform& p = Start();
    Settle(p);
    w.Frames(2);
    EXPECT_FALSE(w.GetWorld().SecondsUntilWake().has_value() && *w.GetWorld().SecondsUntilWake() == 0);
    p.GamesPlayed = 1;
    p.CheckAchievementConditions();
    // Stops the test before the next line would read an empty optional.
    ASSERT_TRUE(w.GetWorld().SecondsUntilWake().has_value());
    EXPECT_EQ(*w.GetWorld().SecondsUntilWake(), 0) << "an unlock wakes it to store";
}

}  // namespace
}  // namespace torvane::testing
