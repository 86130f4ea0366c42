#pragma once
// Routes the backend's input to the interface. Installs itself as the world's
// input handler while enabled (one per world: the last enabled wins, and one
// only uninstalls itself). Pointer events hit the topmost raycast-target
// graphic, searched in reverse draw order; the nearest PointerHandler on that
// graphic's node or its ancestors gets the event, and nothing drawn under the
// graphic does (a graphic without a handler simply blocks). Keyboard: one
// selected button; Tab / Shift+Tab move through the interactable buttons in
// draw order, the arrows to the nearest one in that direction, Enter and Space
// press it. Only what a tap could reach takes the focus: a button covered by
// something else at its centre (a dim behind a menu, a blocker) is skipped, as
// is one the screen's NavigationFilter turns down. While the focus was last
// moved by a key, a ring (light between two dark edges, so it shows on any
// colour) is drawn round the focused button over everything in the scene;
// a pointer press hides it again. The back key is left to World::BackPressed.
// Put one in each scene (or on the persistent root).
#include <functional>
#include <vector>

#include "engine/scene/Button.h"
#include "engine/scene/Component.h"
#include "engine/scene/Input.h"

namespace torvane {

class Graphic;
class Node;

class EventSystem : public Component {
public:
    // The event system installed in `world`, or null.
    static EventSystem* Of(const World& world);

    Button* Selected() const { return selected_.Get(); }
    // Null clears the selection.
    void SetSelected(Button* button);
    // Whether the focus ring shows (the focus was last moved by a key).
    bool FocusVisible() const { return focusVisible_; }
    // Whether the keyboard may focus the button now.
    bool Navigable(const Button& b) const;
    // Whether a tap somewhere on the button would reach it (nothing covers all of it).
    bool Reachable(const Button& b) const;
    // Set by a screen: which of its buttons the keyboard may reach at all.
    std::function<bool(const Button&)> NavigationFilter;
    // The ring's unit of thickness in screen pixels (the whole ring is 2.4 of them).
    float FocusRingWidth() const;

    // The topmost raycast-target graphic at a world point, or null.
    Graphic* Raycast(Vec2 world) const;
    // The component that takes pointer events at a world point, or null.
    Component* HandlerAt(Vec2 world) const;
    // Whether a pointer went down since the last frame's end (a tap anywhere):
    // true through the Update, sequences and LateUpdate of the frame that
    // handles the press, whether input comes before or after the clock moves.
    bool PointerPressedThisFrame() const { return pressedThisFrame_; }

    void Handle(const InputEvent& e);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void DrawAfterChildren(DrawList& out) const override;

private:
    struct Pressed {
        int pointerId;
        ComponentRef<Component> handler;
    };
    void UpdateHover(const Node* hit, const PointerEventData& data);
    void Navigate(Vec2 direction);
    void Step(int delta);
    std::vector<Button*> Selectables() const;

    ComponentRef<Button> selected_;
    std::vector<ComponentRef<Component>> hovered_;  // deepest first
    std::vector<Pressed> pressed_;
    bool pressedThisFrame_ = false;
    bool focusVisible_ = false;
};

}  // namespace torvane
