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

// The largest deck table (Jumbo, 90 cards); smaller decks leave the rest
// unused, and the turn engine makes more from its template if ever needed.
inline constexpr int kCardPoolSize = 90;

std::unique_ptr<Node> BuildGameScene(World& world);
// One card element like the pool's, face down, for the turn engine's template.
std::unique_ptr<Node> BuildCard(const char* name);
// Adds "game" at SceneManager::Game.
void AddGameScene(SceneCatalog& catalog);

}  // namespace torvane
