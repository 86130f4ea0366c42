#include "progress/StatManager.h"

#include "engine/core/Saturating.h"

namespace torvane {

void StatManager::AwakeSingleton() {
    BestScore = TotalGamesCompleted = TotalClears = 0;
    BestScoreMode2 = BestScoreMode3 = BestScoreMode4 = BestScoreMode5 = 0;
    DiceRolled = 0;
    ScoutedAce = ScoutedDemon = false;
    GamesWithoutAdsCount = 0;
}

void StatManager::CountGameEnd(bool cleared) {
    TotalGamesCompleted = SaturatingAdd(TotalGamesCompleted, 1);
    if (cleared) TotalClears = SaturatingAdd(TotalClears, 1);
}

void StatManager::CountGameWithoutAd() {
    GamesWithoutAdsCount = SaturatingAdd(GamesWithoutAdsCount, 1);
}

}  // namespace torvane
