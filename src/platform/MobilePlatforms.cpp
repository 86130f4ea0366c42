/*
 * Connects the game's achievements and scores to a phone's game service through a SocialPlatform.
 * MobilePlatform holds the shared flow; the Android and iOS classes supply the ids, the boards and
 * the unlock calls. Created claims the instance and starts SignIn, and a successful answer loads
 * descriptions and achievements, which are matched by id and copied into the achievement entries.
 * A new best goes from CheckAndUpdateLeaderboardScore to UploadLeaderboardScore, which asks
 * BoardFor for the score and board to send. When no service was given, a LocalSocialPlatform takes
 * its place.
 */
#include "platform/MobilePlatforms.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/Links.h"
#include "platform/LocalSocialPlatform.h"
#include "platform/PlatformPanel.h"
#include "platform/StoreLinks.h"

namespace torvane {

namespace {

using Mode = GameControl::GameMode;

// Google Play Games ids: issued by the service, one shared prefix. Build settings.
constexpr std::array<std::string_view, Platform::AchievementCount> kGpgAchievementIds = {
    "CgkIxPm8qKoQEAIQAQ", "CgkIxPm8qKoQEAIQAg", "CgkIxPm8qKoQEAIQAw", "CgkIxPm8qKoQEAIQBA", "CgkIxPm8qKoQEAIQBQ",
    "CgkIxPm8qKoQEAIQBg", "CgkIxPm8qKoQEAIQBw", "CgkIxPm8qKoQEAIQCA", "CgkIxPm8qKoQEAIQCQ", "CgkIxPm8qKoQEAIQCg",
    "CgkIxPm8qKoQEAIQCw", "CgkIxPm8qKoQEAIQDA", "CgkIxPm8qKoQEAIQDQ", "CgkIxPm8qKoQEAIQDg", "CgkIxPm8qKoQEAIQDw",
    "CgkIxPm8qKoQEAIQEA", "CgkIxPm8qKoQEAIQEQ", "CgkIxPm8qKoQEAIQEg"};
// By GameMode: Boost, Hardcore, JumboDeck, Zen, Dungeon.
constexpr std::array<std::string_view, 5> kGpgBoardIds = {"CgkIxPm8qKoQEAIQFQ", "CgkIxPm8qKoQEAIQEw",
                                                          "CgkIxPm8qKoQEAIQFA", "CgkIxPm8qKoQEAIQFg",
                                                          "CgkIxPm8qKoQEAIQFw"};

// The position is the Achievement value, so the order must follow the enum: index 0,
// "clear_8_stacks", is ACH_CLEAR_8_STACKS. A list that is too short still compiles, with empty ids
// at the end.
constexpr std::array<std::string_view, Platform::AchievementCount> kGameCenterIds = {
    "clear_8_stacks",   "5_clears",         "run_the_stack",    "score_50_points", "score_100_points",
    "score_200_points", "score_300_points", "score_400_points",  "score_500_points", "score_600_points",
    "play_1_game",      "play_80_games",    "win_a_prize",      "win_5_prizes",    "scout_an_ace",
    "roll_the_dice",    "demon",            "play_new_mode"};
// By GameMode; Zen and Dungeon have no Game Center board.
constexpr std::array<std::string_view, 5> kGameCenterBoards = {"highscoremode3", "highscoremode1", "highscoremode2", "",
                                                               ""};

// Gives the log capitalised words, where fmt would print a bool as true or false.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// --- shared -------------------------------------------------------------------------

MobilePlatform::~MobilePlatform() { *alive_ = false; }

// Takes ownership and destroys the service held before. Call it ahead of Created, which signs in
// and, on Android, keeps a raw pointer to the service.
void MobilePlatform::UseSocial(std::unique_ptr<SocialPlatform> social) { social_ = std::move(social); }

// Does nothing without a world or its Links service; the page itself comes from the subclass.
void MobilePlatform::OpenRateGame() {
    if (World* w = GetWorld())
        if (Links* links = w->GetServices().links) links->OpenLink(RatePage());
}

void MobilePlatform::SignIn() {
    if (!social_) social_ = MakeLocalSocial();
    // The answer may arrive after this object is gone. The callback therefore holds a weak
    // reference to the flag and touches this only if the flag still exists and is true; the
    // destructor sets it to false.
    std::weak_ptr<bool> alive = alive_;
    social_->Authenticate([this, alive](bool success) {
        if (auto a = alive.lock(); a && *a) ProcessAuthentication(success);
    });
}

void MobilePlatform::ProcessAuthentication(bool success) {
    if (!success) {
        Log::Info("Failed to authenticate");
        return;
    }
    Log::Info("Authenticated, checking achievements");
    // Set before the loads start, so a service that answers them at once finds the platform
    // already signed in.
    m_authenticated = true;
    if (!social_) return;
    std::weak_ptr<bool> alive = alive_;
    // The two loads do not wait for each other, so either may answer first. Descriptions fill in
    // name and text, achievements fill in name and achieved flag, and neither needs the other's
    // result.
    social_->LoadAchievementDescriptions([this, alive](std::vector<AchievementDescription> d) {
        if (auto a = alive.lock(); a && *a) OnDescriptions(d);
    });
    if (ClassName() == "iOSPlatform") Log::Info("after load achievement descriptions");
    social_->LoadAchievements([this, alive](std::vector<AchievementProgress> list) {
        if (auto a = alive.lock(); a && *a) OnAchievements(list);
    });
}

void MobilePlatform::OnDescriptions(const std::vector<AchievementDescription>& descriptions) {
    // The callback carries no error value, so an empty list is taken as failure and the entries
    // keep what they had.
    if (descriptions.empty()) {
        Log::Info("Failed to load achievement descriptions");
        return;
    }
    Log::Infof("Got {} achievement descriptions", descriptions.size());
    std::string text = "Achievement Descriptions:\n";
    for (const auto& d : descriptions) text += fmt::format("\t{} {} {}\n", d.Id, d.Title, d.UnachievedDescription);
    Log::Info(text);
    ProcessLoadedAchievementDescriptions(descriptions);
}

void MobilePlatform::ProcessLoadedAchievementDescriptions(const std::vector<AchievementDescription>& descriptions) {
    Log::Infof("In {}.ProcessLoadedAchievementDescriptions", ClassName());
    if (descriptions.empty()) {
        Log::Info("Error: no achievements to process");
        return;
    }
    Log::Infof("Got {} achievement descriptions from Social", descriptions.size());
    for (const auto& d : descriptions) {
        if (d.Id.empty()) continue;
        Achievement id;
        // An id this build does not know is skipped, so the service may list more achievements
        // than the game has.
        if (!Lookup(d.Id, id)) continue;
        Achievement_t& entry = Entry(id);
        // The name becomes the service's own id, which is what the iOS unlock reports later.
        entry.m_strName = d.Id;
        entry.m_strDescription = d.AchievedDescription;
        Log::Infof("Achievement {} achieved: {}", AchievementName(id), TrueFalse(entry.m_bAchieved));
    }
}

void MobilePlatform::OnAchievements(const std::vector<AchievementProgress>& achievements) {
    // The class name only switches extra log lines on; the handling is the same on both phones.
    const bool ios = ClassName() == "iOSPlatform";
    if (ios) Log::Info("In Load Achievements");
    if (achievements.empty()) {
        Log::Info("No achievements returned");
        return;
    }
    Log::Infof("Got {} achievement instances", achievements.size());
    std::string text = "My achievements:\n";
    for (const auto& a : achievements) {
        text += fmt::format("\t{} {} {} {}\n", a.Id, a.PercentCompleted, TrueFalse(a.Completed), a.LastReportedDate);
        if (ios) Log::Infof("at achievement id: {}", a.Id);
    }
    Log::Info(text);
    ProcessLoadedAchievements(achievements);
}

void MobilePlatform::ProcessLoadedAchievements(const std::vector<AchievementProgress>& achievements) {
    if (ClassName() == "iOSPlatform") Log::Info("In iOSPlatform.ProcessLoadedAchievements");
    if (achievements.empty()) {
        Log::Info("Error: no achievements to process");
        return;
    }
    Log::Infof("Got {} achievements from Social", achievements.size());
    for (const auto& a : achievements) {
        Achievement id;
        if (!Lookup(a.Id, id)) continue;
        Achievement_t& entry = Entry(id);
        // The service's flag replaces ours in both directions: an entry marked achieved here goes
        // back to false if the service reports it as not completed.
        entry.m_bAchieved = a.Completed;
        entry.m_strName = a.Id;
        Log::Infof("Achievement {} achieved: {}", AchievementName(id), TrueFalse(entry.m_bAchieved));
    }
}

// Returns true even when nothing was sent, as with no GameControl, no service or a mode without a
// board (Zen on iOS). Whether the service took the score shows only in the log.
bool MobilePlatform::UploadLeaderboardScore() {
    const GameControl* gc = GameControl::Instance();
    long long score = 0;
    std::string board;
    if (!gc || !social_ || !BoardFor(gc->Mode, score, board)) return true;
    // The callback captures nothing, so unlike the sign-in callbacks it needs no alive check.
    social_->ReportScore(score, board, [](bool ok) { Log::Info(ok ? "Reported score successfully" : "Failed to report score"); });
    return true;
}

// --- Android -------------------------------------------------------------------------

void AndroidPlatform::Created() {
    Log::Info("In Android Platform Awake");
    if (m_authenticated) return;
    m_authenticated = false;
    ClaimInstance();
    // When another object holds the instance, this one stops here and does not sign in a second
    // time.
    if (Instance() != this) return;
    Log::Info("Google Play Games debug log on");
    // SignIn would create the service as well, but _pgPlatform is taken from it on the next line
    // and needs it to exist by then.
    if (!social_) social_ = MakeLocalSocial();
    _pgPlatform = social_.get();
    SignIn();
}

std::unique_ptr<SocialPlatform> AndroidPlatform::MakeLocalSocial() {
    std::vector<std::string> ids(kGpgAchievementIds.begin(), kGpgAchievementIds.end());
    return std::make_unique<LocalSocialPlatform>(*this, std::move(ids));
}

std::string_view AndroidPlatform::RatePage() const { return store_links::GooglePlayPage; }

// Searches the table for an exact match; the position found is the achievement.
bool AndroidPlatform::GetAchievementIDFromGpgID(const std::string& platformAchievementID, Achievement& achievementID) {
    for (std::size_t i = 0; i < kGpgAchievementIds.size(); ++i)
        if (kGpgAchievementIds[i] == platformAchievementID) {
            achievementID = static_cast<Achievement>(i);
            return true;
        }
    // The output is set on a miss too, and to a real achievement, so callers must go by the return
    // value.
    achievementID = Achievement::ACH_CLEAR_8_STACKS;
    return false;
}

// A value past the end of the entries is ignored without a log line.
void AndroidPlatform::UnlockAchievement(Achievement ach) {
    const auto i = static_cast<std::size_t>(ach);
    if (i < m_Achievements.size()) UnlockAchievement(m_Achievements[i]);
}

// Marks the entry first, whatever the service answers later. The id comes from the table and not
// from m_strName, so an unlock works before the descriptions have loaded. The false asks for no
// banner.
void AndroidPlatform::UnlockAchievement(Achievement_t& achievement) {
    achievement.m_bAchieved = true;
    const auto i = static_cast<std::size_t>(achievement.m_eAchievementID);
    const std::string id = i < kGpgAchievementIds.size() ? std::string(kGpgAchievementIds[i]) : std::string();
    if (social_) social_->ReportProgress(id, 100.0, false, {});
}

// Only a strictly higher score counts: with a best of 200, another 200 does nothing, while 210 is
// kept and sent. A mode without a best is left alone.
void AndroidPlatform::CheckAndUpdateLeaderboardScore(int newScore) {
    std::int32_t* best = CurrentModeBest();
    if (!best) return;
    Log::Infof("lb best: {} vs new score: {}", *best, newScore);
    if (*best < newScore) {
        *best = newScore;
        // Comes after the best is stored, because BoardFor takes the score to send from the stored
        // figures and is not given newScore.
        UploadLeaderboardScore();
    }
}

bool AndroidPlatform::BoardFor(Mode mode, long long& score, std::string& board) {
    switch (mode) {
        case Mode::Boost:
        case Mode::JumboDeck:
        case Mode::Zen:
        case Mode::Dungeon:
            // The result of BestFor is dereferenced unchecked, so a mode added to these cases must
            // have a figure there.
            score = *BestFor(Figures, mode);
            // The mode is the index into the board ids; reordering GameMode without the table
            // would send scores to the wrong board.
            board = std::string(kGpgBoardIds[static_cast<std::size_t>(mode)]);
            return true;
        case Mode::Hardcore: break;
    }
    // Anything else goes to the Vardel board.
    score = Score;
    // Hardcore and modes not listed above end here. The index is fixed and not taken from mode, so
    // an unknown value cannot read past the table.
    board = std::string(kGpgBoardIds[static_cast<std::size_t>(Mode::Hardcore)]);
    return true;
}

// Needs a completed sign-in; before that the request is logged and dropped, not kept for later.
void AndroidPlatform::ShowLeaderboards() {
    if (!IsAuthenticated()) {
        Log::Info("GPGS not authenticated, can't show");
        return;
    }
    Log::Info("Showing Leaderboard UI");
    if (social_) social_->ShowLeaderboardUI();
}

void AndroidPlatform::ShowAchievements() {
    if (!IsAuthenticated()) {
        Log::Info("GPGS not authenticated, can't show");
        return;
    }
    Log::Info("Showing Achievements UI Android");
    if (social_) social_->ShowAchievementsUI();
}

// --- iOS --------------------------------------------------------------------------------

const std::array<std::string_view, Platform::AchievementCount>& iOSPlatform::GameCenterAchievementIds() {
    // The table has static storage, so the reference stays valid for the whole run.
    return kGameCenterIds;
}
void iOSPlatform::Created() {
    Log::Info("In iOS Platform Awake");
    // Claims the instance before looking at the sign-in state, the reverse of the Android order,
    // so an object already signed in still makes its claim.
    ClaimInstance();
    if (Instance() != this) return;
    if (m_authenticated) return;
    m_authenticated = false;
    SignIn();
}

std::unique_ptr<SocialPlatform> iOSPlatform::MakeLocalSocial() {
    std::vector<std::string> ids(kGameCenterIds.begin(), kGameCenterIds.end());
    return std::make_unique<LocalSocialPlatform>(*this, std::move(ids));
}

std::string_view iOSPlatform::RatePage() const { return store_links::AppStorePage; }

bool iOSPlatform::GetAchievementIDFromiOSID(const std::string& iosID, Achievement& achievement) {
    Log::Infof("checking {}", iosID);
    for (std::size_t i = 0; i < kGameCenterIds.size(); ++i)
        if (kGameCenterIds[i] == iosID) {
            achievement = static_cast<Achievement>(i);
            return true;
        }
    Log::Info("hit default in check iosID!");
    // As on Android, a miss still sets a real achievement; only the false tells it apart from a
    // match.
    achievement = Achievement::ACH_CLEAR_8_STACKS;
    return false;
}

void iOSPlatform::UnlockAchievement(Achievement ach) {
    const auto i = static_cast<std::size_t>(ach);
    // An out-of-range value is passed on as null, so the overload below logs it and returns.
    UnlockAchievement(i < m_Achievements.size() ? &m_Achievements[i] : nullptr);
}

void iOSPlatform::UnlockAchievement(Achievement_t* achievement) {
    if (!achievement) {
        Log::Info("achievement sent to unlock was null");
        return;
    }
    achievement->m_bAchieved = true;
    // Until the descriptions load, the name is the placeholder: the service
    // refuses it and a later run's first check unlocks it again.
    if (social_) social_->ReportProgress(achievement->m_strName, 100.0, true, {});
}

void iOSPlatform::CheckAndUpdateLeaderboardScore(int newScore) {
    // The mode's own best serves only as a test that the mode keeps one; the comparison below uses
    // the shared Score.
    if (!CurrentModeBest()) return;
    // Game Center keeps one best across the modes.
    Log::Infof("lb best: {} vs new score: {}", Score, newScore);
    // With Score at 300 from one mode, a 250 in another sends nothing even if it is that mode's
    // best.
    if (Score < newScore) {
        // Must be set before the upload, since BoardFor sends Score.
        Score = newScore;
        UploadLeaderboardScore();
    }
}

bool iOSPlatform::BoardFor(Mode mode, long long& score, std::string& board) {
    const auto i = static_cast<std::size_t>(mode);
    // The range test comes first so that an unknown mode does not index past the table. Zen and
    // Dungeon have empty names and return false, leaving score and board untouched.
    if (i >= kGameCenterBoards.size() || kGameCenterBoards[i].empty()) return false;
    score = Score;
    board = std::string(kGameCenterBoards[i]);
    return true;
}

// Unlike Android there is no sign-in check: the request goes to the service whenever there is one.
void iOSPlatform::ShowLeaderboards() {
    Log::Info("Showing Leaderboard UI");
    if (social_) social_->ShowLeaderboardUI();
}

void iOSPlatform::ShowAchievements() {
    Log::Info("Showing Achievements UI iOS");
    if (social_) social_->ShowAchievementsUI();
}

}  // namespace torvane
