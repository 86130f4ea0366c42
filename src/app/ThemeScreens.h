#pragma once
// Development screens for the themes, the collection and the prize machine,
// reached by name (--scene prize, prize-reveal, prize-dialogue, collection,
// backdrop, backdrop-destiny): each stands the screen up on a menu-like canvas with the theme's
// background and effect, for screenshots and for looking at them without the
// menu around them.
namespace torvane {

class SceneCatalog;

void AddThemeScreens(SceneCatalog& catalog);

}  // namespace torvane
