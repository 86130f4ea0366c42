#pragma once
// The platform of the desktop store. Keeps the store's nine user stats in
// step with the platform counters, unlocks achievements by their member
// names, keeps one leaderboard per mode, seeds each mode's best from the
// player's own entry, uploads a new best with forced update, and opens the
// store's overlay (on this build our own in-game panel). Talks to the store
// through a SteamClient; without one injected it opens the local store in the
// data folder. Every call that reaches the store first checks the client is
// up. Updates only while it has something to do, so an idle game sleeps.
#include <array>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/SteamClient.h"

namespace torvane {

class LocalSteamStore;

class SteamPlatform : public Platform {
public:
    static constexpr std::uint32_t DesktopAppID = 3170010;

    SteamPlatform();
    ~SteamPlatform() override;

    // Before the object is first switched on: the client to use (tests, or a
    // real store's wrapper). Otherwise the local store is opened.
    void UseClient(std::unique_ptr<SteamClient> client);
    SteamClient* Client() const { return client_.get(); }
    // The local store behind the client, when that is what it is.
    LocalSteamStore* LocalStore() const;

    void CheckAndUpdateLeaderboardScore(int newScore) override;
    bool GetLeaderboard(const std::string& lbname) override;
    void ShowLeaderboards() override;
    void ShowAchievements() override;
    bool IsAuthenticated() const override { return true; }

    bool UploadLeaderboardScore();
    bool DownloadPlayerLeaderboardScore(GameControl::GameMode gmode);
    void GetPlayerDownloadedLeaderboardEntry(GameControl::GameMode gmode);
    using Platform::UnlockAchievement;
    void UnlockAchievement(Achievement_t& achievement);

    // The five board steps, run each frame once the stats are valid.
    void LeaderboardUpdateCheckVardelMode() { LeaderboardUpdateCheck(GameControl::GameMode::Hardcore); }
    void LeaderboardUpdateCheckBoostMode() { LeaderboardUpdateCheck(GameControl::GameMode::Boost); }
    void LeaderboardUpdateCheckJumboMode() { LeaderboardUpdateCheck(GameControl::GameMode::JumboDeck); }
    void LeaderboardUpdateCheckZenMode() { LeaderboardUpdateCheck(GameControl::GameMode::Zen); }
    void LeaderboardUpdateCheckDungeonMode() { LeaderboardUpdateCheck(GameControl::GameMode::Dungeon); }

    // One per mode's board (indexed by GameMode): the state of its find,
    // download and handles.
    struct Leaderboard {
        std::string Name;
        std::string NoEntryLine;
        SteamLeaderboard m_SteamLeaderboard = 0;
        SteamLeaderboardEntries m_SteamLeaderboardEntries = 0;
        bool m_bRequestedLeaderboard = false;
        bool m_bLeaderboardValid = false;
        bool m_bRequestedDownloadLeaderboard = false;
        bool m_bLeaderboardDownloadValid = false;
    };
    const Leaderboard& Board(GameControl::GameMode mode) const { return boards_[static_cast<std::size_t>(mode)]; }
    static const std::string& BoardName(GameControl::GameMode mode);

    const std::string VardelLeaderboardName = "Vardel Mode High Score";
    const std::string BoostLeaderboardName = "Boost Mode High Score";
    const std::string JumboLeaderboardName = "Jumbo Mode High Score";
    const std::string ZenLeaderboardName = "Zen Mode High Score";
    const std::string DungeonRunLeaderboardName = "Dungeon Run High Score";

    std::uint64_t m_GameID = 0;
    bool m_bRequestedStats = false;
    bool m_bStatsValid = false;
    bool m_bStoreStats = false;

    // The nine stats in the order they are written and read.
    static constexpr int StatCount = 9;
    static const std::array<std::string_view, StatCount>& StatNames();
    std::int32_t& StatCounter(int index);

    // Handlers of the client's callbacks and call results.
    void OnUserStatsReceived(const UserStatsReceived& callback);
    void OnUserStatsStored(const UserStatsStored& callback);
    void OnAchievementStored(const UserAchievementStored& callback);
    void OnGameOverlayActivated(const GameOverlayActivated& callback);
    void OnLeaderboardFindResult(GameControl::GameMode mode, const LeaderboardFindResult& result, bool ioFailure);
    void OnLeaderboardScoresDownloaded(GameControl::GameMode mode, const LeaderboardScoresDownloaded& result,
                                       bool ioFailure);
    void OnLeaderboardScoreUploaded(GameControl::GameMode mode, const LeaderboardScoreUploaded& result,
                                    bool ioFailure);

protected:
    void Created() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void UnlockAchievement(Achievement ach) override;

private:
    bool ClientUp() const { return client_ && client_->IsUp(); }
    void LeaderboardUpdateCheck(GameControl::GameMode mode);
    void FrameStep();
    // Whether the next frame has anything to do; switches updates off when not.
    void Wake();
    bool Busy() const;
    void OpenLocalStore();
    void OpenPanel(std::string_view dialog);
    void ConnectCallbacks();
    void DisconnectCallbacks();

    std::unique_ptr<SteamClient> client_;
    std::array<Leaderboard, 5> boards_;
    int statsReceivedId_ = 0, statsStoredId_ = 0, achievementStoredId_ = 0, overlayId_ = 0;
};

}  // namespace torvane
