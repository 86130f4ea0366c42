/*
 * Holds what the platforms share: the achievement table and its conditions, the best score per
 * mode, the single live instance and its part in saving. CheckAchievementConditions tests each
 * entry not yet achieved against Figures and passes those that hold to the virtual
 * UnlockAchievement, which leaves the unlocking to the concrete platform. ClaimInstance must
 * succeed before the object joins the save, where Fill copies from the running managers and Apply
 * copies from a loaded record.
 */
#include "platform/Platform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "progress/CurrencyManager.h"
#include "progress/GameSaveInfo.h"
#include "progress/StatManager.h"

namespace torvane {

namespace {

// Indexed by the enumeration's value, so a new achievement needs its name at the matching
// position.
constexpr std::array<std::string_view, Platform::AchievementCount> kAchievementNames = {
    "ACH_CLEAR_8_STACKS", "ACH_5_VICTORIES",   "ACH_PERFECT_LAST_STACK", "ACH_SCORE_TIER_1", "ACH_SCORE_TIER_2",
    "ACH_SCORE_TIER_3",   "ACH_SCORE_TIER_4",  "ACH_SCORE_TIER_5",       "ACH_SCORE_TIER_6", "ACH_SCORE_TIER_7",
    "ACH_PLAY_1_GAME",    "ACH_PLAY_80_GAMES", "ACH_PRIZE_MACHINE",      "ACH_PRIZE_MACHINE_5", "ACH_SCOUT_ACE",
    "ACH_ROLL_THE_DICE",  "ACH_SCOUT_A_DEMON", "ACH_PLAY_OTHER_MODE",
};

// Every collection starts with the entry of the active pattern owned.
constexpr int kStartingThemes = 1;

}  // namespace

Platform::Platform() {
    // Each entry's index equals its achievement's value; the title and description are placeholder
    // texts.
    for (int i = 0; i < AchievementCount; ++i)
        m_Achievements[static_cast<std::size_t>(i)] = Achievement_t(static_cast<Achievement>(i), "Title", "Description");
}

Platform::~Platform() {
    if (instance_ == this) instance_ = nullptr;
}

std::string_view Platform::AchievementName(Achievement ach) {
    // A negative value becomes a huge unsigned index, so the one comparison rejects both ends and
    // yields an empty name.
    const auto i = static_cast<std::size_t>(ach);
    return i < kAchievementNames.size() ? kAchievementNames[i] : std::string_view{};
}

// A pure test on the figures passed in. An empty unlockedThemes means the collection could not be
// read, and both prize conditions then fail.
bool Platform::ConditionHolds(Achievement ach, const Counters& c, std::optional<int> unlockedThemes) {
    using A = Achievement;
    switch (ach) {
        case A::ACH_CLEAR_8_STACKS: return c.Clears >= 1;
        case A::ACH_5_VICTORIES: return c.Clears >= 5;
        case A::ACH_PERFECT_LAST_STACK: return c.RunLength >= 8;
        // The tiers read the Hardcore best only.
        case A::ACH_SCORE_TIER_1: return c.Score >= 50;
        // Tiers are cumulative: a best of 250 satisfies the thresholds 50, 100 and 200, so tiers 1
        // to 3 hold together.
        case A::ACH_SCORE_TIER_2: return c.Score >= 100;
        case A::ACH_SCORE_TIER_3: return c.Score >= 200;
        case A::ACH_SCORE_TIER_4: return c.Score >= 300;
        case A::ACH_SCORE_TIER_5: return c.Score >= 400;
        case A::ACH_SCORE_TIER_6: return c.Score >= 500;
        case A::ACH_SCORE_TIER_7: return c.Score >= 600;
        case A::ACH_PLAY_1_GAME: return c.GamesPlayed >= 1;
        case A::ACH_PLAY_80_GAMES: return c.GamesPlayed >= 80;
        // The starting theme is owned before any draw: only themes beyond it were won.
        case A::ACH_PRIZE_MACHINE: return unlockedThemes && *unlockedThemes - kStartingThemes >= 1;
        // Needs six themes owned, since 6 - 1 = 5; five owned give only 4.
        case A::ACH_PRIZE_MACHINE_5: return unlockedThemes && *unlockedThemes - kStartingThemes >= 5;
        case A::ACH_SCOUT_ACE: return c.ScoutedAce >= 1;
        case A::ACH_ROLL_THE_DICE: return c.DiceRolled >= 1;
        case A::ACH_SCOUT_A_DEMON: return c.ScoutedDemon >= 1;
        case A::ACH_PLAY_OTHER_MODE: return c.ModesPlayed >= 2;
    }
    // Reached only by a value outside the listed cases. With no default label, the compiler can
    // warn when a new enumerator is left out.
    return false;
}

int Platform::PrizesWonFrom(int themesOwned, int scrollsOwned) {
    // Each collection drops its starting entry separately: 4 themes and 3 scrolls give 3 + 2 = 5
    // prizes. The clamp keeps an empty collection from counting as -1 and cancelling a prize from
    // the other.
    return std::max(0, themesOwned - kStartingThemes) + std::max(0, scrollsOwned - kStartingThemes);
}

void Platform::CheckAchievementConditions() {
    for (const Achievement_t& entry : m_Achievements) {
        // Skipping achieved entries spares repeated unlock calls, and the collection pass for
        // prizes already recorded.
        if (entry.m_bAchieved) continue;
        const Achievement id = entry.m_eAchievementID;
        std::optional<int> themes;
        // Only the prize conditions pay for a pass over the collection.
        if (id == Achievement::ACH_PRIZE_MACHINE || id == Achievement::ACH_PRIZE_MACHINE_5)
            if (CurrencyManager* cm = CurrencyManager::Instance()) themes = cm->CalculateUnlockedThemes();
        if (ConditionHolds(id, Figures, themes)) UnlockAchievement(id);
    }
}

void Platform::CheckAndUpdateLeaderboardScore(int) {}

bool Platform::GetLeaderboard(const std::string&) { return true; }

// Returns a pointer into the caller's counters, so a new best can be written through it. It is
// valid only as long as those counters live, and null for a mode without a case.
std::int32_t* Platform::BestFor(Counters& c, GameControl::GameMode mode) {
    switch (mode) {
        case GameControl::GameMode::Hardcore: return &c.Score;
        case GameControl::GameMode::Boost: return &c.ScoreBoost;
        case GameControl::GameMode::JumboDeck: return &c.ScoreJumbo;
        case GameControl::GameMode::Zen: return &c.ScoreZen;
        case GameControl::GameMode::Dungeon: return &c.ScoreDungeon;
    }
    return nullptr;
}

std::int32_t* Platform::CurrentModeBest() {
    const GameControl* gc = GameControl::Instance();
    // Null also when no game control exists, so callers must check before reading or writing.
    return gc ? BestFor(Figures, gc->Mode) : nullptr;
}

void Platform::OnEnable() {
    // Enabling can happen repeatedly, but Created runs only the first time. The flag is set before
    // the call, so a nested enable cannot run it again.
    if (created_) return;
    created_ = true;
    Created();
}

void Platform::OnDestroy() {
    // The comparison matters for a duplicate: its destruction must not clear the pointer to the
    // instance that won.
    if (instance_ == this) instance_ = nullptr;
    saveHandle_.Reset();
}

// The first caller wins, moves under the persistent root and joins the save. A later object
// destroys its own node without registering, and a repeated call from the winner changes nothing.
void Platform::ClaimInstance() {
    if (!instance_) {
        instance_ = this;
        // A node without a parent, or one already below the persistent root, stays where it is.
        if (World* w = GetWorld();
            w && GetNode().Parent() && !GetNode().IsDescendantOf(w->PersistentRoot()))
            GetNode().SetParent(&w->PersistentRoot());
        JoinSave();
    } else if (instance_ != this) {
        GetNode().Destroy();
    }
}

void Platform::JoinSave() {
    SaveParticipant p;
    p.Name = "Platform";
    p.FillOrder = SaveParticipants::FillPlatform;
    p.ApplyOrder = SaveParticipants::ApplyPlatform;
    // Ties participation to holding the instance, so it ends as soon as the pointer is cleared.
    p.Present = [this] { return instance_ == this; };
    // The mirror is refreshed from the statistics before each save; the
    // record itself takes nothing from the platform.
    p.Fill = [this](GameSaveInfo&) {
        const StatManager* stats = StatManager::Instance();
        // Without statistics the previous values stay, rather than being reset to zero.
        if (!stats) return;
        DiceRolled = stats->DiceRolled;
        ScoutedAce = stats->ScoutedAce ? 1 : 0;
        ScoutedDemon = stats->ScoutedDemon ? 1 : 0;
        // Without a currency manager, ModesPlayed and PrizesWon keep their earlier values while
        // the other counts still refresh.
        if (CurrencyManager* cm = CurrencyManager::Instance()) {
            ModesPlayed = cm->ModesPlayed;
            // Nothing else counts prizes; the desktop store's gift total needs them.
            PrizesWon = PrizesWonFrom(cm->CalculateUnlockedThemes(), cm->CalculateUnlockedScrolls());
        }
        Clears = stats->TotalClears;
        GamesPlayed = stats->TotalGamesCompleted;
        Log::Infof("platform variables set {}", Clears);
    };
    p.Apply = [this](const GameSaveInfo& info, int) {
        Score = info.BestScore;
        // The record's mode numbers do not follow the order here: Mode3 feeds Boost and Mode2
        // feeds Jumbo. Swapping them would exchange the two bests.
        ScoreBoost = info.BestScoreMode3;
        ScoreJumbo = info.BestScoreMode2;
        ScoreZen = info.BestScoreMode4;
        ScoreDungeon = info.BestScoreMode5;
        GamesPlayed = info.TotalGamesCompleted;
        Clears = info.TotalClears;
        DiceRolled = info.DiceRolled;
        ModesPlayed = info.ModesPlayed;
        ScoutedAce = info.ScoutedAce ? 1 : 0;
        ScoutedDemon = info.ScoutedDemon ? 1 : 0;
        Log::Infof("Platform variables set in Load {}", Clears);
    };
    // The callbacks capture this, so the handle is kept and OnDestroy resets it.
    saveHandle_ = SaveParticipants::Register(std::move(p));
}

}  // namespace torvane
