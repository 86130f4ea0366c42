#pragma once
#include <cstdint>
#include <string_view>

#include "engine/scene/Singleton.h"

namespace torvane {

// The player's lifetime statistics: games played and won, the best score of
// each mode, the die and scouting markers as last saved, games since the last
// rewarded video. A plain holder on the persistent root: the game end, the
// pause menu and the ad rewards count into it, the tips and the platform read
// it, and the save record carries every value (bests numbered as in
// GameSaveInfo: BestScore = Hardcore, 2 = JumboDeck, 3 = Boost, 4 = Zen,
// 5 = Dungeon). The bests and markers change only by loading a save; during a
// game the game screen holds the live ones.
class StatManager : public Singleton<StatManager> {
public:
    std::int32_t BestScore = 0;
    std::int32_t TotalGamesCompleted = 0;
    std::int32_t TotalClears = 0;
    std::int32_t BestScoreMode2 = 0;
    std::int32_t BestScoreMode3 = 0;
    std::int32_t DiceRolled = 0;
    bool ScoutedAce = false;
    bool ScoutedDemon = false;
    std::int32_t GamesWithoutAdsCount = 0;
    std::int32_t BestScoreMode4 = 0;
    std::int32_t BestScoreMode5 = 0;

protected:
    std::string_view RedundantName() const override { return "StatManager"; }
    void AwakeSingleton() override;
};

}  // namespace torvane
