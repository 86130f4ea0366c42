/*
 * Keeps achievements, stats and five high-score boards in step with a SteamClient, either one
 * handed in through UseClient or a local store opened here. Created settles the client and its
 * callbacks; Update then delivers queued answers and lets FrameStep send the next requests. Stats
 * come first, then each board is found, then the player's entry is downloaded, with m_bStatsValid
 * and the flags in boards_ recording the progress. Changed stats and unlocks raise m_bStoreStats
 * and go out in a later FrameStep. Updates stop when nothing is outstanding, so code that starts
 * new work has to call Wake.
 */
#include "platform/SteamPlatform.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"
#include "platform/LocalSteamStore.h"
#include "platform/PlatformPanel.h"
#include "progress/CurrencyManager.h"
#include "progress/GameSaveInfo.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

using Mode = GameControl::GameMode;
// The modes that have a board, for the loops that fill, seed and search them. A position in this
// list is not an index: the tables below and boards_ are indexed by the mode's own value.
constexpr std::array<Mode, 5> kBoardOrder = {Mode::Hardcore, Mode::Boost, Mode::JumboDeck, Mode::Zen, Mode::Dungeon};

const std::array<std::string, 5>& BoardNames() {
    // Indexed by GameMode.
    static const std::array<std::string, 5> names = {"Boost Mode High Score", "Vardel Mode High Score",
                                                     "Jumbo Mode High Score", "Zen Mode High Score",
                                                     "Dungeon Run High Score"};
    return names;
}

// Uses the same index as BoardNames, so a new mode needs its line at the same position in both
// tables and a higher limit in ValidMode.
constexpr std::array<std::string_view, 5> kNoEntryLines = {
    "No Boost entries found for this user!", "No Vardel entries found for this user!",
    "No JumboDeck entries found for this user!", "No Zen entries found for this user!",
    "No Dungeon entries found for this user!"};

// Themes 0..15 are collectible, as many as scrolls.
constexpr int kCollectibleThemes = 16;

// Keeps casts to an index inside the five-entry tables: 0 to 4 pass, while -1 or 5 is refused.
bool ValidMode(Mode m) { return static_cast<int>(m) >= 0 && static_cast<int>(m) <= 4; }

// The figures a missing or damaged local store starts again from: the saved
// progress of the current slot, judged by the platform's own conditions.
std::optional<LocalSteamStore::Seed> SeedFromSave() {
    // Without a GameControl slot 0 is read. A slot with no file, or one that fails to load, yields
    // no seed rather than a seed of zeros.
    const GameControl* gc = GameControl::Instance();
    const int slot = gc ? gc->SaveSlotIndex : 0;
    if (!SaveLoadManager::SaveFileExists(slot)) return std::nullopt;
    GameSaveInfo info;
    try {
        info = SaveLoadManager::LoadGameSaveInfo(slot);
    } catch (const std::exception& e) {
        Log::Warningf("The saved progress cannot seed the local store: {}", e.what());
        return std::nullopt;
    }
    Platform::Counters c;
    c.Clears = info.TotalClears;
    // The save's mode numbers do not follow the order of these fields: Boost comes from
    // BestScoreMode3 and Jumbo from BestScoreMode2. Pairing them by position would put a best
    // score on the wrong board.
    c.Score = info.BestScore;
    c.ScoreBoost = info.BestScoreMode3;
    c.ScoreJumbo = info.BestScoreMode2;
    c.ScoreZen = info.BestScoreMode4;
    c.ScoreDungeon = info.BestScoreMode5;
    c.GamesPlayed = info.TotalGamesCompleted;
    c.ModesPlayed = info.ModesPlayed;
    c.DiceRolled = info.DiceRolled;
    // The scouting flags become 0 or 1 because the store keeps them as integer stats.
    c.ScoutedAce = info.ScoutedAce ? 1 : 0;
    c.ScoutedDemon = info.ScoutedDemon ? 1 : 0;
    const int themes = CurrencyManager::CountOwned(info.PatternCollection, kCollectibleThemes);
    c.PrizesWon = Platform::PrizesWonFrom(themes, CurrencyManager::CountOwned(info.ScrollCollection, kCollectibleThemes));

    LocalSteamStore::Seed seed;
    const auto& names = SteamPlatform::StatNames();
    // Must follow the order of StatNames, because the loop below pairs the two by index: position
    // 3, for example, is TOTAL_GIFTS and takes PrizesWon. The last value, LONG_RUN, starts at 0
    // since nothing read from the save here supplies it.
    const std::array<std::int32_t, SteamPlatform::StatCount> values = {
        c.Clears, c.Score, c.GamesPlayed, c.PrizesWon, c.ModesPlayed, c.ScoutedDemon, c.DiceRolled, c.ScoutedAce, 0};
    for (int i = 0; i < SteamPlatform::StatCount; ++i)
        seed.Stats[std::string(names[static_cast<std::size_t>(i)])] = values[static_cast<std::size_t>(i)];
    for (int i = 0; i < Platform::AchievementCount; ++i) {
        const auto id = static_cast<Platform::Achievement>(i);
        if (Platform::ConditionHolds(id, c, themes)) seed.Unlocked.emplace_back(Platform::AchievementName(id));
    }
    for (Mode m : kBoardOrder) seed.Bests[SteamPlatform::BoardName(m)] = *Platform::BestFor(c, m);
    return seed;
}

}  // namespace

SteamPlatform::SteamPlatform() {
    for (Mode m : kBoardOrder) {
        Leaderboard& b = boards_[static_cast<std::size_t>(m)];
        b.Name = BoardName(m);
        b.NoEntryLine = std::string(kNoEntryLines[static_cast<std::size_t>(m)]);
    }
}

SteamPlatform::~SteamPlatform() { DisconnectCallbacks(); }

// Returns a reference to a static string in both cases, so callers may keep it. A mode outside the
// table gives an empty name.
const std::string& SteamPlatform::BoardName(Mode mode) {
    static const std::string none;
    return ValidMode(mode) ? BoardNames()[static_cast<std::size_t>(mode)] : none;
}

const std::array<std::string_view, SteamPlatform::StatCount>& SteamPlatform::StatNames() {
    static constexpr std::array<std::string_view, StatCount> names = {
        "TOTAL_CLEARS",  "TOP_POINTS",  "TOTAL_GAMES_PLAYED", "TOTAL_GIFTS", "TOTAL_MODES_PLAYED",
        "DEMON_SCOUTED", "DICE_ROLLED", "ACE_SCOUTED",        "LONG_RUN"};
    return names;
}

// Maps a stat's position in StatNames to the member that holds it, so one loop can read or write
// all nine. The order has to match StatNames exactly: index 4 is TOTAL_MODES_PLAYED and
// ModesPlayed. The index is not checked, and callers stay within 0 to StatCount - 1.
std::int32_t& SteamPlatform::StatCounter(int index) {
    std::int32_t* counters[StatCount] = {&Clears,       &Score,      &GamesPlayed, &PrizesWon, &ModesPlayed,
                                         &ScoutedDemon, &DiceRolled, &ScoutedAce,  &RunLength};
    return *counters[index];
}

// The old client is disconnected before it is destroyed, because the connection ids belong to its
// signals. Created opens the local store only if no client is set, and it is also what connects
// the stats callbacks, so a client given before Created is both kept and hooked up.
void SteamPlatform::UseClient(std::unique_ptr<SteamClient> client) {
    DisconnectCallbacks();
    client_ = std::move(client);
}

LocalSteamStore* SteamPlatform::LocalStore() const { return dynamic_cast<LocalSteamStore*>(client_.get()); }

void SteamPlatform::OpenLocalStore() {
    World* w = GetWorld();
    const Files* files = w ? w->GetServices().files : nullptr;
    LocalSteamStore::Options o;
    // Without file services File keeps its default instead of a data path.
    if (files) o.File = files->DataPath(LocalSteamStore::FileName);
    o.AppID = DesktopAppID;
    if (const char* user = std::getenv("USER"); user && *user) o.PersonaName = user;
    for (int i = 0; i < AchievementCount; ++i) o.Achievements.emplace_back(AchievementName(static_cast<Achievement>(i)));
    for (auto name : StatNames()) o.Stats.emplace_back(name);
    // The world is looked up on each request, not when the store is opened, so the text comes from
    // the world the platform is in at that moment.
    o.DisplayText = [this](std::string_view name, std::string_view key) {
        return PlatformPanel::AchievementText(GetWorld(), name, key == "desc");
    };
    o.Rebuild = SeedFromSave;
    client_ = std::make_unique<LocalSteamStore>(std::move(o));
}

void SteamPlatform::Created() {
    Log::Info("In Steam Platform Awake");
    ClaimInstance();
    // A duplicate that did not become the instance stops here, before it opens a store or connects
    // to a client.
    if (Instance() != this) return;
    // Opened before ClientUp is asked, since the answer depends on having a client.
    if (!client_) OpenLocalStore();
    // The local store's overlay is our panel.
    if (LocalSteamStore* store = LocalStore()) store->OpenOverlay = [this](std::string_view dialog) { OpenPanel(dialog); };
    if (!ClientUp()) return;
    Log::Infof("{}", client_->GetPersonaName());
    m_GameID = client_->GetAppID();
    Log::Infof("{}", m_GameID);
    ConnectCallbacks();
    // Start the request chain from the beginning: FrameStep asks for the stats again, and the
    // boards follow once those are valid.
    m_bRequestedStats = false;
    m_bStatsValid = false;
    for (Leaderboard& b : boards_) b.m_bRequestedLeaderboard = false;
}

void SteamPlatform::OnEnable() {
    Platform::OnEnable();
    if (Instance() != this) return;
    if (ClientUp()) {
        Log::Info("Initialized OnEnable");
        // The id check keeps a second enable from connecting the overlay handler twice, because
        // OnDisable stops updates but leaves the connections in place.
        if (!overlayId_)
            overlayId_ = client_->OverlayActivated.Connect([this](const GameOverlayActivated& c) { OnGameOverlayActivated(c); });
    }
    Wake();
}

void SteamPlatform::OnDisable() { SetWantsUpdate(false); }

void SteamPlatform::ConnectCallbacks() {
    // One id stands for all three, as they are connected and cleared together.
    if (statsReceivedId_) return;
    statsReceivedId_ = client_->StatsReceived.Connect([this](const UserStatsReceived& c) { OnUserStatsReceived(c); });
    statsStoredId_ = client_->StatsStored.Connect([this](const UserStatsStored& c) { OnUserStatsStored(c); });
    achievementStoredId_ =
        client_->AchievementStored.Connect([this](const UserAchievementStored& c) { OnAchievementStored(c); });
}

void SteamPlatform::DisconnectCallbacks() {
    if (!client_) return;
    client_->StatsReceived.Disconnect(statsReceivedId_);
    client_->StatsStored.Disconnect(statsStoredId_);
    client_->AchievementStored.Disconnect(achievementStoredId_);
    client_->OverlayActivated.Disconnect(overlayId_);
    // Zeroed ids let ConnectCallbacks and OnEnable connect afresh to the next client.
    statsReceivedId_ = statsStoredId_ = achievementStoredId_ = overlayId_ = 0;
}

// --- the frame ---------------------------------------------------------------

void SteamPlatform::Wake() {
    // A disabled platform or a duplicate never starts updating; OnEnable calls Wake again, so work
    // left from a disabled spell is picked up then.
    if (IsActiveAndEnabled() && Instance() == this) SetWantsUpdate(true);
}

// Tells Update whether another frame is needed. Deliveries, an unsent stats request and an unsent
// store keep it running. Once the stats are valid, so does a board that has not been requested, or
// one that was found but whose download has not been asked for. A board whose search found nothing
// does not count, so it cannot keep the updates alive forever.
bool SteamPlatform::Busy() const {
    if (!ClientUp()) return false;
    if (client_->Pending() || !m_bRequestedStats || m_bStoreStats) return true;
    if (!m_bStatsValid) return false;  // waiting for the answer, which Pending covers
    for (const Leaderboard& b : boards_)
        if (!b.m_bRequestedLeaderboard || (b.m_bLeaderboardValid && !b.m_bRequestedDownloadLeaderboard)) return true;
    return false;
}

void SteamPlatform::Update() {
    // Answers are delivered before FrameStep, so a board found in this frame can have its download
    // requested in the same frame.
    if (ClientUp()) client_->RunCallbacks();
    FrameStep();
    if (!Busy()) SetWantsUpdate(false);
}

void SteamPlatform::FrameStep() {
    if (!ClientUp()) return;
    // The flag takes the call's result, so a request that could not be sent is repeated next
    // frame.
    if (!m_bRequestedStats) m_bRequestedStats = client_->RequestCurrentStats();
    // Nothing is stored until the stats have arrived; otherwise the loop below could write
    // counters that were not yet read from the client over the stored ones.
    if (!m_bStatsValid) return;
    LeaderboardUpdateCheckVardelMode();
    LeaderboardUpdateCheckBoostMode();
    LeaderboardUpdateCheckJumboMode();
    LeaderboardUpdateCheckZenMode();
    LeaderboardUpdateCheckDungeonMode();
    if (m_bStoreStats) {
        const auto& names = StatNames();
        for (int i = 0; i < StatCount; ++i) client_->SetStat(names[static_cast<std::size_t>(i)], StatCounter(i));
        // A store that could not be sent is tried again next frame.
        m_bStoreStats = !client_->StoreStats();
    }
}

// Moves one board a step forward per frame. The first pass asks for the board; later passes return
// early until the find result sets m_bLeaderboardValid; the next one requests the player's entry,
// and from then on the method does nothing. The two request flags keep either call from being
// repeated every frame.
void SteamPlatform::LeaderboardUpdateCheck(Mode mode) {
    Leaderboard& b = boards_[static_cast<std::size_t>(mode)];
    if (!b.m_bRequestedLeaderboard) b.m_bRequestedLeaderboard = GetLeaderboard(b.Name);
    if (!b.m_bLeaderboardValid || b.m_bRequestedDownloadLeaderboard) return;
    DownloadPlayerLeaderboardScore(mode);
    b.m_bRequestedDownloadLeaderboard = true;
}

// --- leaderboards --------------------------------------------------------------

bool SteamPlatform::GetLeaderboard(const std::string& lbname) {
    if (!ClientUp()) return false;
    const SteamAPICall call = client_->FindOrCreateLeaderboard(lbname, LeaderboardSortMethod::Descending,
                                                               LeaderboardDisplayType::Numeric);
    // The result carries a board handle but no name, so the handler is bound with the mode whose
    // board has this name. Descending order puts the highest score first.
    for (Mode m : kBoardOrder)
        if (boards_[static_cast<std::size_t>(m)].Name == lbname)
            client_->OnFindResult(call, [this, m](const LeaderboardFindResult& r, bool io) {
                OnLeaderboardFindResult(m, r, io);
            });
    Log::Infof("FindOrCreateLeaderboard {}, {}", lbname, call);
    Wake();
    return true;
}

void SteamPlatform::OnLeaderboardFindResult(Mode mode, const LeaderboardFindResult& r, bool) {
    Log::Infof("[1104 - LeaderboardFindResult] - {} -- {}", r.Leaderboard, r.LeaderboardFound ? 1 : 0);
    // The board stays invalid, so no download is requested and no score is uploaded for it.
    if (!r.LeaderboardFound) return;
    Log::Infof("Leaderboard ID: {}", r.Leaderboard);
    Leaderboard& b = boards_[static_cast<std::size_t>(mode)];
    b.m_SteamLeaderboard = r.Leaderboard;
    b.m_bLeaderboardValid = true;
    Wake();
}

bool SteamPlatform::DownloadPlayerLeaderboardScore(Mode gmode) {
    if (!ValidMode(gmode) || !ClientUp()) return true;
    Leaderboard& b = boards_[static_cast<std::size_t>(gmode)];
    // A range of 0 to 0 around the user asks for the player's own row alone, which is why index 0
    // is read when the result arrives.
    const SteamAPICall call = client_->DownloadLeaderboardEntries(b.m_SteamLeaderboard,
                                                                  LeaderboardDataRequest::GlobalAroundUser, 0, 0);
    client_->OnScoresDownloaded(call, [this, gmode](const LeaderboardScoresDownloaded& r, bool io) {
        OnLeaderboardScoresDownloaded(gmode, r, io);
    });
    Log::Infof("DownloadLeaderboardEntries({}, ELeaderboardDataRequest.k_ELeaderboardDataRequestGlobalAroundUser, 0, "
               "0) - {}",
               b.m_SteamLeaderboard, call);
    Wake();
    return true;
}

void SteamPlatform::OnLeaderboardScoresDownloaded(Mode mode, const LeaderboardScoresDownloaded& r, bool) {
    Leaderboard& b = boards_[static_cast<std::size_t>(mode)];
    Log::Infof("[1105 - LeaderboardScoresDownloaded] - {} -- {} -- {}", r.Leaderboard, r.Entries, r.EntryCount);
    b.m_SteamLeaderboardEntries = r.Entries;
    // A player without an entry keeps the best score already held; only a row that was really
    // downloaded replaces it.
    if (r.EntryCount == 0) {
        Log::Info(b.NoEntryLine);
        return;
    }
    b.m_bLeaderboardDownloadValid = true;
    GetPlayerDownloadedLeaderboardEntry(mode);
}

void SteamPlatform::GetPlayerDownloadedLeaderboardEntry(Mode gmode) {
    if (!ValidMode(gmode) || !ClientUp()) return;
    const Leaderboard& b = boards_[static_cast<std::size_t>(gmode)];
    LeaderboardEntry entry;
    const bool ok = client_->GetDownloadedLeaderboardEntry(b.m_SteamLeaderboardEntries, 0, entry);
    Log::Infof("GetDownloadedLeaderboardEntry({}, 0, out LeaderboardEntry, null, 0) - {} -- {} -- gRank: {} -- score: "
               "{} -- details: {} -- {}",
               b.m_SteamLeaderboardEntries, ok ? "True" : "False", entry.SteamIDUser, entry.GlobalRank, entry.Score,
               entry.Details, entry.UGC);
    // On failure entry still holds its default score of 0, which would erase the known best.
    if (!ok) return;
    // The board's value wins over what the save loaded, higher or lower.
    *BestFor(Figures, gmode) = entry.Score;
    PlatformPanel::RefreshOpen(GetWorld());
}

void SteamPlatform::CheckAndUpdateLeaderboardScore(int newScore) {
    if (!ClientUp()) return;
    std::int32_t* best = CurrentModeBest();
    if (!best) return;
    const Leaderboard& b = boards_[static_cast<std::size_t>(GameControl::Instance()->Mode)];
    // Until the board is found there is no handle to upload to.
    if (!b.m_bLeaderboardValid) return;
    Log::Infof("lb best: {} vs new score: {}", *best, newScore);
    // Only a strictly higher score counts: with a best of 500, 700 is stored and uploaded, while
    // 500 or 300 sends nothing. The best must be set before the upload, because
    // UploadLeaderboardScore reads it from there rather than taking the score as an argument.
    if (*best < newScore) {
        *best = newScore;
        m_bStoreStats = true;
        Wake();
        UploadLeaderboardScore();
    }
    CheckAchievementConditions();
}

bool SteamPlatform::UploadLeaderboardScore() {
    const GameControl* gc = GameControl::Instance();
    std::int32_t* best = CurrentModeBest();
    if (!gc || !best || !ClientUp()) return true;
    const Mode mode = gc->Mode;
    const Leaderboard& b = boards_[static_cast<std::size_t>(mode)];
    const SteamAPICall call =
        client_->UploadLeaderboardScore(b.m_SteamLeaderboard, LeaderboardUploadScoreMethod::ForceUpdate, *best);
    // The mode is captured by value, so the result is matched to the mode that was played even if
    // the player has since switched.
    client_->OnScoreUploaded(call, [this, mode](const LeaderboardScoreUploaded& r, bool io) {
        OnLeaderboardScoreUploaded(mode, r, io);
    });
    Log::Infof("UploadLeaderboardScore({}, ELeaderboardUploadScoreMethod.k_ELeaderboardUploadScoreMethodForceUpdate, "
               "{}, null, 0) - {}",
               b.m_SteamLeaderboard, *best, call);
    Wake();
    return true;
}

void SteamPlatform::OnLeaderboardScoreUploaded(Mode, const LeaderboardScoreUploaded& r, bool) {
    Log::Infof("[1106 - LeaderboardScoreUploaded] - {} -- {} -- {} -- {} -- {} -- {}", r.Success ? 1 : 0,
               r.Leaderboard, r.Score, r.ScoreChanged ? 1 : 0, r.GlobalRankNew, r.GlobalRankPrevious);
}

// --- achievements and stats ------------------------------------------------------

void SteamPlatform::UnlockAchievement(Achievement ach) {
    // The enum value is used directly as the index, so m_Achievements has to be in enum order. A
    // value past the end is ignored.
    const auto i = static_cast<std::size_t>(ach);
    if (i < m_Achievements.size()) UnlockAchievement(m_Achievements[i]);
}

void SteamPlatform::UnlockAchievement(Achievement_t& achievement) {
    // Without the store the entry stays open and is offered again at the next check.
    if (!ClientUp()) return;
    Log::Info("achievement achieved ");
    // Marked here without waiting for the store's confirmation. SetAchievement only records the
    // unlock with the client; m_bStoreStats makes a later FrameStep send it.
    achievement.m_bAchieved = true;
    client_->SetAchievement(AchievementName(achievement.m_eAchievementID));
    m_bStoreStats = true;
    Wake();
    PlatformPanel::ShowUnlocked(GetWorld(), achievement.m_eAchievementID);
}

// Copies the client's state into the platform: unlocked flags and display texts into
// m_Achievements, stat values into the counters. Answers for another game id are ignored, and a
// failed one changes nothing. Setting m_bStatsValid is what lets FrameStep go on to the boards and
// the stores. OnUserStatsStored also calls this to read the values back.
void SteamPlatform::OnUserStatsReceived(const UserStatsReceived& callback) {
    if (!ClientUp() || callback.GameID != m_GameID) return;
    if (callback.Result != SteamResult::OK) {
        Log::Infof("RequestStats - failed, {}", SteamResultName(callback.Result));
        return;
    }
    Log::Info("Received stats and achievements from Steam\n");
    m_bStatsValid = true;
    for (Achievement_t& entry : m_Achievements) {
        const std::string_view name = AchievementName(entry.m_eAchievementID);
        Log::Infof("ach name: {}", name);
        if (client_->GetAchievement(name, entry.m_bAchieved)) {
            entry.m_strName = client_->GetAchievementDisplayAttribute(name, "name");
            entry.m_strDescription = client_->GetAchievementDisplayAttribute(name, "desc");
        } else {
            Log::Warningf("SteamUserStats.GetAchievement failed for Achievement {}\nIs it registered in the Steam "
                          "Partner site?",
                          name);
        }
    }
    const auto& names = StatNames();
    for (int i = 0; i < StatCount; ++i) client_->GetStat(names[static_cast<std::size_t>(i)], StatCounter(i));
    // The boards can now be requested, which needs further frames.
    Wake();
    PlatformPanel::RefreshOpen(GetWorld());
}

void SteamPlatform::OnUserStatsStored(const UserStatsStored& callback) {
    if (callback.GameID != m_GameID) return;
    if (callback.Result == SteamResult::InvalidParam) {
        Log::Info("StoreStats - some failed to validate");
        // The store refused some values, so the client's own are read back over the local
        // counters. The made-up answer carries our game id and OK to pass the checks in
        // OnUserStatsReceived.
        OnUserStatsReceived({m_GameID, SteamResult::OK, 0});
    } else if (callback.Result == SteamResult::OK) {
        Log::Info("StoreStats - success");
    } else {
        Log::Infof("StoreStats - failed, {}", SteamResultName(callback.Result));
    }
}

void SteamPlatform::OnAchievementStored(const UserAchievementStored& callback) {
    if (callback.GameID != m_GameID) return;
    // A maximum of 0 marks a full unlock; any other value is a progress step, such as 3 of 10.
    if (callback.MaxProgress == 0)
        Log::Infof("Achievement '{}' unlocked!", callback.AchievementName);
    else
        Log::Infof("Achievement '{}' progress callback, ({},{})", callback.AchievementName, callback.CurProgress,
                   callback.MaxProgress);
}

void SteamPlatform::OnGameOverlayActivated(const GameOverlayActivated& callback) {
    Log::Info(callback.Active ? "Steam Overlay has been activated" : "Steam Overlay has been closed");
}

// --- the overlay -------------------------------------------------------------------

void SteamPlatform::ShowAchievements() {
    Log::Info("Showing Steam Achievements UI");
    if (ClientUp()) client_->ActivateGameOverlay("Achievements");
    // Overlay notices arrive through RunCallbacks, so updates have to be running to deliver them.
    Wake();
}

void SteamPlatform::ShowLeaderboards() {
    Log::Info("Showing Steam Stats UI");
    if (ClientUp()) client_->ActivateGameOverlay("Stats");
    Wake();
}

void SteamPlatform::OpenPanel(std::string_view dialog) {
    World* w = GetWorld();
    if (!w) return;
    // Every dialog name other than "Achievements", including "Stats", opens the leaderboards tab.
    PlatformPanel::Tab tab = dialog == "Achievements" ? PlatformPanel::Tab::Achievements : PlatformPanel::Tab::Leaderboards;
    // The panel gets a function rather than a snapshot, so it can collect the figures again when
    // RefreshOpen is called after new stats or scores arrive. On closing, the local store is told
    // and Wake gives the client a frame to deliver what that queued.
    PlatformPanel::Open(*w, [this] { return PlatformPanel::Collect(*this, LocalStore()); }, tab, [this] {
        if (LocalSteamStore* s = LocalStore()) s->OverlayClosed();
        Wake();
    });
}

}  // namespace torvane
