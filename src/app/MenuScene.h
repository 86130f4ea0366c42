#pragma once
// The main menu's element tree and the boot screen's: every panel MainMenu
// and BootScreen find by name, for a reference resolution of 1920 x 1080 that
// scales to any window shape. The app's scene catalogue calls them.
#include <memory>

namespace torvane {

class Node;
class World;

std::unique_ptr<Node> BuildMenuScene(World& world);
std::unique_ptr<Node> BuildBootScene(World& world);

}  // namespace torvane
