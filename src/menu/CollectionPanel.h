#pragma once
// The collection screen's panel: the seventeen theme entries in a grid, the
// name and progress of the theme in use, and the footer's reader and gift
// buttons. Refresh is the collection part of the menu's RefreshUI: lock and
// scroll states from CurrencyManager, every entry redrawn, and the saved
// theme selected (which is how the saved theme is applied when the menu
// opens). BuildCollectionPanel makes it under the menu's canvas.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class CustomizeButton;

class CollectionPanel : public Component {
public:
    // The footer's buttons, bound by the menu (GoToPrizeMachineButtonHandler, GoToReader).
    std::function<void()> GoToPrizeMachine;
    std::function<void()> GoToReader;

    void Refresh();
    std::vector<CustomizeButton*> Entries() const;
    CustomizeButton* Entry(int itemId) const;
    // The gift button's glint sweeps while a gift can be bought.
    void UpdateGiftGlint();

protected:
    void Start() override;
};

// Fills an existing collection panel (its "ScrollList_Pattern" /
// "ElementGrid") with the entries and puts the controller on it.
// `cell` is an entry's size in reference pixels (the entries keep their
// proportions inside it); six a row.
CollectionPanel& AttachCollection(Node& panel, Vec2 cell = {200, 232});
// Builds "CollectionPanel" under `parent` with one entry per theme definition
// that loads (ids 0 .. 16) and returns its controller.
CollectionPanel& BuildCollectionPanel(Node& parent);

}  // namespace torvane
