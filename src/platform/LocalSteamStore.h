#pragma once
// The desktop store's stand-in: a SteamClient that keeps the player's stats,
// achievements and leaderboards in a local JSON file in the data folder
// ("platform_store.json"):
//   {"version":1,
//    "achievements":{"ACH_ROLL_THE_DICE":{"unlocked":true,"time":"2026-..Z"}, ...},
//    "stats":{"TOTAL_CLEARS":3, ...},
//    "leaderboards":{"Boost Mode High Score":[{"score":200,"date":"2026-..Z"}, ...]}}
// A board keeps the player's best runs (highest first); the player's entry is
// the best of them. The file is written whole and atomically after every
// store and every upload (by FileWriter: off the frame when its thread runs),
// and their answers wait for the write's outcome. A missing or damaged file is rebuilt from the
// figures `Seed` gives (the saved progress), a damaged one kept aside first.
// Without a path everything stays in memory (tests, a machine without a data
// folder). Calls answer through RunCallbacks, as the real client does.
#include <deque>
#include <memory>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/SteamClient.h"
#include "progress/DataFiles.h"

namespace torvane {

class LocalSteamStore : public SteamClient {
public:
    static constexpr std::string_view FileName = data_files::PlatformStore;
    static constexpr int MaxRunsPerBoard = 10;

    struct Run {
        int Score = 0;
        std::string Date;  // ISO-8601 UTC
    };
    // What a rebuilt store starts from.
    struct Seed {
        std::map<std::string, std::int32_t> Stats;
        std::vector<std::string> Unlocked;
        std::map<std::string, int> Bests;  // board name -> best score
    };

    struct Options {
        std::optional<std::filesystem::path> File;
        std::uint32_t AppID = 0;
        std::string PersonaName;
        // The registered names: nothing else can be read or set.
        std::vector<std::string> Achievements;
        std::vector<std::string> Stats;
        // Display attributes: (achievement, "name" | "desc") -> text.
        std::function<std::string(std::string_view, std::string_view)> DisplayText;
        // The figures a missing or damaged file is rebuilt from; null: empty.
        std::function<std::optional<Seed>()> Rebuild;
        bool Up = true;
    };

    explicit LocalSteamStore(Options options);

    bool IsUp() const override { return options_.Up; }
    std::uint32_t GetAppID() const override { return options_.AppID; }
    std::string GetPersonaName() const override { return options_.PersonaName; }
    void RunCallbacks() override;
    bool Pending() const override { return !queue_.empty(); }

    bool RequestCurrentStats() override;
    bool GetStat(std::string_view name, std::int32_t& value) const override;
    bool SetStat(std::string_view name, std::int32_t value) override;
    bool StoreStats() override;
    bool GetAchievement(std::string_view name, bool& achieved) const override;
    bool SetAchievement(std::string_view name) override;
    std::string GetAchievementDisplayAttribute(std::string_view name, std::string_view key) const override;

    SteamAPICall FindOrCreateLeaderboard(std::string_view name, LeaderboardSortMethod sort,
                                         LeaderboardDisplayType display) override;
    SteamAPICall DownloadLeaderboardEntries(SteamLeaderboard board, LeaderboardDataRequest request, int rangeStart,
                                            int rangeEnd) override;
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries entries, int index,
                                       LeaderboardEntry& entry) const override;
    SteamAPICall UploadLeaderboardScore(SteamLeaderboard board, LeaderboardUploadScoreMethod method,
                                        int score) override;
    void OnFindResult(SteamAPICall call, CallResult<LeaderboardFindResult> handler) override;
    void OnScoresDownloaded(SteamAPICall call, CallResult<LeaderboardScoresDownloaded> handler) override;
    void OnScoreUploaded(SteamAPICall call, CallResult<LeaderboardScoreUploaded> handler) override;

    // Opens the in-game panel that stands in for the store's overlay; the
    // panel reports its closing through OverlayClosed.
    void ActivateGameOverlay(std::string_view dialog) override;
    std::function<void(std::string_view dialog)> OpenOverlay;
    void OverlayClosed();

    // For the panel: the stored runs of a board (best first) and when an
    // achievement was unlocked (empty when it is not).
    std::vector<Run> Runs(std::string_view board) const;
    std::string UnlockTime(std::string_view achievement) const;
    // Whether the file had to be rebuilt at start.
    bool WasRebuilt() const { return rebuilt_; }

private:
    struct Board {
        std::string Name;
        std::vector<Run> Runs;
    };
    struct Unlock {
        bool Unlocked = false;
        std::string Time;
    };

    void Open();
    bool Parse(const std::string& text, std::string& why);
    void ApplySeed(const Seed& seed);
    // The outcome of one write of the file; the answers that report it wait
    // until it is known (the write runs off the frame).
    struct StoreWrite {
        bool Done = false;
        bool Ok = true;
    };
    struct Delivery {
        std::function<void()> Run;
        std::shared_ptr<const StoreWrite> After;
    };
    std::shared_ptr<const StoreWrite> Persist();
    std::string ToJson() const;
    Board* BoardAt(SteamLeaderboard handle);
    const Board* BoardAt(SteamLeaderboard handle) const;
    void Post(std::function<void()> delivery, std::shared_ptr<const StoreWrite> after = nullptr) {
        queue_.push_back({std::move(delivery), std::move(after)});
    }
    SteamAPICall NextCall() { return nextCall_++; }

    Options options_;
    std::map<std::string, Unlock, std::less<>> achievements_;
    std::map<std::string, std::int32_t, std::less<>> stats_;
    std::vector<Board> boards_;  // handle = index + 1
    std::vector<std::string> unlockedSinceStore_;
    std::map<SteamLeaderboardEntries, std::vector<LeaderboardEntry>> downloads_;
    std::map<SteamAPICall, CallResult<LeaderboardFindResult>> findHandlers_;
    std::map<SteamAPICall, CallResult<LeaderboardScoresDownloaded>> downloadHandlers_;
    std::map<SteamAPICall, CallResult<LeaderboardScoreUploaded>> uploadHandlers_;
    std::deque<Delivery> queue_;
    SteamAPICall nextCall_ = 1;
    SteamLeaderboardEntries nextEntries_ = 1;
    bool rebuilt_ = false;
    // Shared with the writes still out, which may outlive the store.
    std::shared_ptr<bool> writeFailureLogged_ = std::make_shared<bool>(false);
};

}  // namespace torvane
