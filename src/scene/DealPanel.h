#pragma once
// The deal's number where the player looks for it: on the results panel, with
// "Replay this deal" beside it, and in the pause menu. Lives on the game
// screen's root and follows the engine's "deal" and "gameEnd" events, so
// nothing runs per frame.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/GameControl.h"

namespace torvane {

class GameArbiter;
class GameManager;

class DealPanel : public Component {
public:
    ComponentRef<GameArbiter> Board;
    ComponentRef<GameManager> Manager;
    // The results panel's row (label and button), its label and its button,
    // and the pause menu's label. Missing ones are skipped.
    NodeRef ResultsRow;
    NodeRef ResultsLabel;
    NodeRef ReplayButton;
    NodeRef PauseLabel;

    // Deals this game's cards again in its mode, through the results panel's
    // way on (a Boost deal still asks for its boosts first).
    void OnReplayClicked();
    // Whether the ended game can be dealt again from its number alone: a
    // Dungeon deal only on the first floor and after a game over, as later
    // floors carry the run's cards and a cleared floor leads on.
    static bool CanReplay(GameControl::GameMode mode, bool victory, int dungeonLevel);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowDeal();
    void ShowEnd();

    int _connection = 0;
};

}  // namespace torvane
