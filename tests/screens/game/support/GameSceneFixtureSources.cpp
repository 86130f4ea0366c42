// The game screen's tree is built by the app layer, which this test folder
// does not link. The builder itself needs nothing of the app, so its source is
// compiled into the screen tests as it stands: the tests drive the very tree
// the game shows.
#include "app/GameSceneBuilder.cpp"  // NOLINT(bugprone-suspicious-include)
#include "app/GameSimulation.cpp"  // NOLINT(bugprone-suspicious-include)
