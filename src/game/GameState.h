#pragma once
// The game screen's coarse state. GameManager holds it (as
// GameManager::GameState); every input handler and the turn engine test it.
#include <cstdint>
#include <string_view>

namespace torvane {

enum class GameState : std::int32_t {
    Initializing = 0,
    TurnStarting = 1,
    WaitingForPlayer = 2,
    Advancing = 3,
    GameOver = 4,
    Comparing = 5,
    Victory = 6,
    PushOrStop = 7,
    PlayingAd = 8,
    MainMenu = 9,
};

// The enumerator's name ("Victory", "GameOver", ...).
std::string_view GameStateName(GameState state);

}  // namespace torvane
