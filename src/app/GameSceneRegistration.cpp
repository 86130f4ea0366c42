// Kept apart from the builder so that the tree can be built without the app's
// catalogue (the screen tests compile the builder on its own).
#include "app/App.h"
#include "app/GameSceneBuilder.h"
#include "game/GameControl.h"

namespace torvane {

void AddGameScene(SceneCatalog& catalog) {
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
