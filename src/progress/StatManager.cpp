/*
 * Puts the statistics back to zero and the scouting markers to false when the singleton wakes.
 */
#include "progress/StatManager.h"

namespace torvane {

void StatManager::AwakeSingleton() {
    BestScore = TotalGamesCompleted = TotalClears = 0;
    BestScoreMode2 = BestScoreMode3 = BestScoreMode4 = BestScoreMode5 = 0;
    DiceRolled = 0;
    ScoutedAce = ScoutedDemon = false;
    GamesWithoutAdsCount = 0;
}

}  // namespace torvane
