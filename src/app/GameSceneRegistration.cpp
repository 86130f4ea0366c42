// Kept apart from the builder so that the tree can be built without the app's
// catalogue (the screen tests compile the builder on its own).
#include "app/App.h"
#include "app/GameSceneBuilder.h"

namespace torvane {

void AddGameScene(SceneCatalog& catalog) { catalog.Add("game", SceneManager::Game, BuildGameScene); }

}  // namespace torvane
