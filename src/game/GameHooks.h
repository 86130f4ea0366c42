#pragma once
// Calls the game table makes into services that are optional on this build:
// the platform's achievements, statistics and leaderboards, and the ad
// manager's count of games. The platform and ad layers install them when they
// exist; unset, each call is skipped, as the game plays the same without them.
#include <functional>
#include <string>

#include "game/GameControl.h"

namespace torvane {

struct GameHooks {
    // After every turn start and game end.
    static inline std::function<void()> CheckAchievementConditions;
    // The platform's run-length statistic, at every banked run.
    static inline std::function<void(int)> SetRunLength;
    // A new best score of the mode, for the platform's leaderboard.
    static inline std::function<void(GameControl::GameMode, int)> CheckAndUpdateLeaderboardScore;
    // A game played since the last rewarded video.
    static inline std::function<void()> AddGamePlayed;
    // The pause menu's leaderboards button.
    static inline std::function<void()> ShowLeaderboards;
    // Whether there is a platform whose leaderboards can be shown; unset: none,
    // and the pause menu hides its leaderboards button.
    static inline std::function<bool()> HasLeaderboards;

    // The system share sheet: a message and a picture file.
    static inline std::function<void(const std::string&, const std::string&)> Share;

    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
};

}  // namespace torvane
