/*
 * Turns a game state into its enumerator's spelling through a single switch.
 */
#include "game/GameState.h"

namespace torvane {

std::string_view GameStateName(GameState state) {
    switch (state) {
        case GameState::Initializing: return "Initializing";
        case GameState::TurnStarting: return "TurnStarting";
        case GameState::WaitingForPlayer: return "WaitingForPlayer";
        case GameState::Advancing: return "Advancing";
        case GameState::GameOver: return "GameOver";
        case GameState::Comparing: return "Comparing";
        case GameState::Victory: return "Victory";
        case GameState::PushOrStop: return "PushOrStop";
        case GameState::PlayingAd: return "PlayingAd";
        case GameState::MainMenu: return "MainMenu";
    }
    // Reached by a number outside the enumerators, for example one cast from an integer, or by a
    // new enumerator without a case above.
    return "Initializing";
}

}  // namespace torvane
