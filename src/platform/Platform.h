#pragma once
// The one place the game talks to the store it runs on: achievements, the
// per-mode leaderboards, the store's own achievement and leaderboard screens
// and its rating page. This base holds what does not depend on the store: the
// eighteen achievements, the counters their conditions read (a mirror of the
// game's statistics, never their owner), and the evaluation of the conditions.
// One subclass per store fills in the store calls. PlatformSelector activates
// exactly one; the active one claims Instance() when it is first switched on
// and lives on the persistent root for the rest of the run. Every caller
// checks Instance(): the game plays the same without a platform.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/GameControl.h"
#include "progress/SaveParticipants.h"

namespace torvane {

class Platform : public Component {
public:
    enum class Achievement : std::int32_t {
        ACH_CLEAR_8_STACKS = 0,
        ACH_5_VICTORIES = 1,
        ACH_PERFECT_LAST_STACK = 2,
        ACH_SCORE_TIER_1 = 3,
        ACH_SCORE_TIER_2 = 4,
        ACH_SCORE_TIER_3 = 5,
        ACH_SCORE_TIER_4 = 6,
        ACH_SCORE_TIER_5 = 7,
        ACH_SCORE_TIER_6 = 8,
        ACH_SCORE_TIER_7 = 9,
        ACH_PLAY_1_GAME = 10,
        ACH_PLAY_80_GAMES = 11,
        ACH_PRIZE_MACHINE = 12,
        ACH_PRIZE_MACHINE_5 = 13,
        ACH_SCOUT_ACE = 14,
        ACH_ROLL_THE_DICE = 15,
        ACH_SCOUT_A_DEMON = 16,
        ACH_PLAY_OTHER_MODE = 17,
    };
    static constexpr int AchievementCount = 18;

    struct Achievement_t {
        Achievement_t() = default;
        Achievement_t(Achievement id, std::string name, std::string description)
            : m_eAchievementID(id), m_strName(std::move(name)), m_strDescription(std::move(description)) {}
        Achievement m_eAchievementID = Achievement::ACH_CLEAR_8_STACKS;
        std::string m_strName = "Title";
        std::string m_strDescription = "Description";
        bool m_bAchieved = false;
    };

    // The figures the conditions read, in one value so that the store's
    // rebuild and the live check judge by the same rule.
    struct Counters {
        std::int32_t Clears = 0;
        std::int32_t Score = 0;
        std::int32_t ScoreBoost = 0;
        std::int32_t ScoreJumbo = 0;
        std::int32_t ScoreZen = 0;
        std::int32_t ScoreDungeon = 0;
        std::int32_t RunLength = 0;
        std::int32_t GamesPlayed = 0;
        std::int32_t PrizesWon = 0;
        std::int32_t ScoutedAce = 0;
        std::int32_t DiceRolled = 0;
        std::int32_t ScoutedDemon = 0;
        std::int32_t ModesPlayed = 0;
    };

    Platform();
    ~Platform() override;

    // The active platform, or null.
    static Platform* Instance() { return instance_; }
    // For tests: registers a platform directly (null clears).
    static void SetInstance(Platform* p) { instance_ = p; }

    // The member name ("ACH_ROLL_THE_DICE"); also the desktop store's API name.
    static std::string_view AchievementName(Achievement ach);
    // Whether the achievement's condition holds for these figures. The prize
    // conditions need the unlocked-theme count; without one (nullopt: no coin
    // manager) they do not hold.
    // The count includes the theme every player starts with, which is no prize.
    static bool ConditionHolds(Achievement ach, const Counters& c, std::optional<int> unlockedThemes);
    // Prizes drawn, from the themes and scrolls owned (each collection starts
    // with one entry that was not won).
    static int PrizesWonFrom(int themesOwned, int scrollsOwned);

    // Offers every achievement not yet achieved whose condition holds to
    // UnlockAchievement, in table order. Never marks an entry itself: a
    // refused unlock is offered again at the next check.
    void CheckAchievementConditions();
    // At game end, with a new personal best of the current mode.
    virtual void CheckAndUpdateLeaderboardScore(int newScore);
    virtual bool GetLeaderboard(const std::string& lbname);
    virtual void ShowLeaderboards() {}
    virtual void ShowAchievements() {}
    virtual void OpenRateGame() {}
    virtual bool IsAuthenticated() const { return true; }
    // Phone platforms make the game lay out for touch.
    virtual bool IsMobile() const { return false; }

    const std::array<Achievement_t, AchievementCount>& Achievements() const { return m_Achievements; }
    Achievement_t& Entry(Achievement ach) { return m_Achievements[static_cast<std::size_t>(ach)]; }

    // The current mode's best counter (Score for Hardcore, ScoreBoost for
    // Boost, ...), or null for a mode outside 0..4 or without GameControl.
    std::int32_t* CurrentModeBest();
    static std::int32_t* BestFor(Counters& c, GameControl::GameMode mode);

    Counters Figures;
    // The thirteen counters under their own names, as the game reads them.
    std::int32_t& Clears = Figures.Clears;
    std::int32_t& Score = Figures.Score;
    std::int32_t& ScoreBoost = Figures.ScoreBoost;
    std::int32_t& ScoreJumbo = Figures.ScoreJumbo;
    std::int32_t& ScoreZen = Figures.ScoreZen;
    std::int32_t& ScoreDungeon = Figures.ScoreDungeon;
    std::int32_t& RunLength = Figures.RunLength;
    std::int32_t& GamesPlayed = Figures.GamesPlayed;
    std::int32_t& PrizesWon = Figures.PrizesWon;
    std::int32_t& ScoutedAce = Figures.ScoutedAce;
    std::int32_t& DiceRolled = Figures.DiceRolled;
    std::int32_t& ScoutedDemon = Figures.ScoutedDemon;
    std::int32_t& ModesPlayed = Figures.ModesPlayed;

protected:
    // Runs once, when the object is first switched on (the store's creation
    // hook). Stores call ClaimInstance from theirs; the stubs do not.
    virtual void Created() {}
    // Becomes the active platform and moves to the persistent root, or, when
    // another platform is already active, removes this object's node.
    void ClaimInstance();
    virtual void UnlockAchievement(Achievement) {}
    void SetStats() {}

    void OnEnable() override;
    void OnDestroy() override;

    std::array<Achievement_t, AchievementCount> m_Achievements;

private:
    void JoinSave();

    static inline Platform* instance_ = nullptr;
    bool created_ = false;
    SaveParticipants::Handle saveHandle_;
};

}  // namespace torvane
