#pragma once
// The element tree of the game screen: the table (board grid with eight piles
// and the die, the deck of card objects, the hand, the discard pile), the HUD
// (score, best, chain, coins, floor, banner, push / cash-in panel), the
// callout host, the results panel and the screen fader, with the game's
// controllers on them. Laid out per screen shape: the designed (portrait)
// layout, the tablet grid, and the landscape changes GameManager applies.
// The app registers it as the scene at SceneManager::Game; tests and
// torvane-sim build it directly.
#include <memory>

namespace torvane {

class Node;
class SceneCatalog;
class World;

// At least the largest deck table (90) plus the six boost cards' headroom.
inline constexpr int kCardPoolSize = 96;

std::unique_ptr<Node> BuildGameScene(World& world);
// One card element like the pool's, face down, for the turn engine's template.
std::unique_ptr<Node> BuildCard(const char* name);
// Adds "game" at SceneManager::Game.
void AddGameScene(SceneCatalog& catalog);

}  // namespace torvane
