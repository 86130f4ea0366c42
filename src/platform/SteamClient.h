#pragma once
// The thin client wrapper SteamPlatform talks to: the desktop store's user
// stats, achievements, leaderboards and overlay, with its callbacks and call
// results. Written from what the platform needs, not from any vendor header.
// Callbacks and call results never arrive inside the call that caused them:
// the client queues them and delivers them from RunCallbacks, which the
// platform calls once per frame on the game thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace torvane {

using SteamAPICall = std::uint64_t;  // 0: no call was made
using SteamLeaderboard = std::uint64_t;
using SteamLeaderboardEntries = std::uint64_t;

enum class SteamResult : std::int32_t { OK = 1, Fail = 2, InvalidParam = 8, Timeout = 16 };
// The result's name as the store spells it ("k_EResultOK").
std::string_view SteamResultName(SteamResult r);

enum class LeaderboardSortMethod { Ascending, Descending };
enum class LeaderboardDisplayType { Numeric, TimeSeconds, TimeMilliSeconds };
enum class LeaderboardDataRequest { Global, GlobalAroundUser, Friends };
enum class LeaderboardUploadScoreMethod { KeepBest, ForceUpdate };

struct UserStatsReceived {
    std::uint64_t GameID = 0;
    SteamResult Result = SteamResult::OK;
    std::uint64_t SteamIDUser = 0;
};
struct UserStatsStored {
    std::uint64_t GameID = 0;
    SteamResult Result = SteamResult::OK;
};
struct UserAchievementStored {
    std::uint64_t GameID = 0;
    std::string AchievementName;
    std::uint32_t CurProgress = 0;
    std::uint32_t MaxProgress = 0;
};
struct GameOverlayActivated {
    bool Active = false;
};
struct LeaderboardFindResult {
    SteamLeaderboard Leaderboard = 0;
    bool LeaderboardFound = false;
};
struct LeaderboardScoresDownloaded {
    SteamLeaderboard Leaderboard = 0;
    SteamLeaderboardEntries Entries = 0;
    int EntryCount = 0;
};
struct LeaderboardEntry {
    std::uint64_t SteamIDUser = 0;
    int GlobalRank = 0;
    int Score = 0;
    int Details = 0;
    std::uint64_t UGC = 0;
};
struct LeaderboardScoreUploaded {
    bool Success = false;
    SteamLeaderboard Leaderboard = 0;
    int Score = 0;
    bool ScoreChanged = false;
    int GlobalRankNew = 0;
    int GlobalRankPrevious = 0;
};

class SteamClient {
public:
    template <typename T>
    using CallResult = std::function<void(const T&, bool ioFailure)>;

    virtual ~SteamClient() = default;

    // Whether the client API came up; every other call is void without it.
    virtual bool IsUp() const = 0;
    virtual std::uint32_t GetAppID() const = 0;
    virtual std::string GetPersonaName() const = 0;
    // Delivers the queued callbacks and call results.
    virtual void RunCallbacks() = 0;
    // Whether RunCallbacks may have something to deliver; a client that
    // cannot tell must say true, and is then polled every frame.
    virtual bool Pending() const { return true; }

    // --- user stats and achievements ---
    // False when the request could not be sent (ask again later).
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(std::string_view name, std::int32_t& value) const = 0;
    virtual bool SetStat(std::string_view name, std::int32_t value) = 0;
    // Sends the set stats and achievements; false when nothing could be sent.
    virtual bool StoreStats() = 0;
    virtual bool GetAchievement(std::string_view name, bool& achieved) const = 0;
    virtual bool SetAchievement(std::string_view name) = 0;
    // "name" or "desc"; empty for an unknown achievement or key.
    virtual std::string GetAchievementDisplayAttribute(std::string_view name, std::string_view key) const = 0;

    // --- leaderboards; each returns the call's handle, 0 when none was made ---
    virtual SteamAPICall FindOrCreateLeaderboard(std::string_view name, LeaderboardSortMethod sort,
                                                 LeaderboardDisplayType display) = 0;
    virtual SteamAPICall DownloadLeaderboardEntries(SteamLeaderboard board, LeaderboardDataRequest request,
                                                    int rangeStart, int rangeEnd) = 0;
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries entries, int index,
                                               LeaderboardEntry& entry) const = 0;
    virtual SteamAPICall UploadLeaderboardScore(SteamLeaderboard board, LeaderboardUploadScoreMethod method,
                                                int score) = 0;
    // Binds a call's result to its handler; a handle of 0 binds nothing.
    virtual void OnFindResult(SteamAPICall call, CallResult<LeaderboardFindResult> handler) = 0;
    virtual void OnScoresDownloaded(SteamAPICall call, CallResult<LeaderboardScoresDownloaded> handler) = 0;
    virtual void OnScoreUploaded(SteamAPICall call, CallResult<LeaderboardScoreUploaded> handler) = 0;

    // --- friends: the overlay ("Achievements", "Stats") ---
    virtual void ActivateGameOverlay(std::string_view dialog) = 0;

    // Callbacks, raised from RunCallbacks.
    Signal<const UserStatsReceived&> StatsReceived;
    Signal<const UserStatsStored&> StatsStored;
    Signal<const UserAchievementStored&> AchievementStored;
    Signal<const GameOverlayActivated&> OverlayActivated;
};

}  // namespace torvane
