// Kept apart from the builder so that the tree can be built without the app's
// catalogue (the screen tests compile the builder on its own).
#include "app/App.h"
#include "app/Driver.h"
#include "app/GameSceneBuilder.h"
#include "game/GameArbiter.h"
#include "scene/GameManager.h"
#include "game/GameControl.h"

namespace torvane {

namespace {

// A driver's `settle` waits for the table: the deal, a compare, a cash-in and
// every card in flight.
bool GameScreenBusy(World&) {
    const GameManager* gm = GameManager::Instance();
    const GameArbiter* board = gm ? gm->GameBoard : nullptr;
    if (!board) return false;
    const GameState s = gm->State();
    return !board->SetupDone() || s == GameState::Comparing || board->TurnResolving() || !board->CardsDoneMoving();
}

}  // namespace

void AddGameScene(SceneCatalog& catalog) {
    static const bool registered = (Driver::BusyChecks.push_back(GameScreenBusy), true);
    (void)registered;
    catalog.Add("game", SceneManager::Game, BuildGameScene);
    // The results panel as a game that ends at its first turn: for screenshots
    // and for looking at the panel without playing a game through.
    catalog.Add("results", -1, [](World& world) {
        auto root = BuildGameScene(world);
        if (Node* holder = root->FindDescendant("GameControl"))
            if (auto* control = holder->GetComponent<GameControl>()) control->QuickEnd = true;
        if (GameControl* live = GameControl::Instance()) live->QuickEnd = true;
        return root;
    });
    // The tutorial game at its first stage.
    catalog.Add("tutorial", -1, [](World& world) {
        auto root = BuildGameScene(world);
        if (Node* holder = root->FindDescendant("GameControl"))
            if (auto* control = holder->GetComponent<GameControl>()) control->Tutorial = true;
        if (GameControl* live = GameControl::Instance()) live->Tutorial = true;
        return root;
    });
}

}  // namespace torvane
