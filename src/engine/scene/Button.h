#pragma once
// A thing to press: raises Clicked when tapped (press and release over it) or,
// while it is the selected element, when Enter or Space is pressed. Tints its
// target graphic (by default the first Graphic on its node) by state; the tint
// multiplies the graphic's colour, so fades keep working. A button that is not
// interactable raises nothing and is skipped by keyboard navigation.
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/PointerHandler.h"

namespace torvane {

class Button : public Component, public PointerHandler {
public:
    struct Colors {
        Color normal = Color::White();
        Color highlighted{0.96f, 0.96f, 0.96f, 1};
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color selected{0.96f, 0.96f, 0.96f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    Signal<> Clicked;
    Signal<> PointerEntered;
    Signal<> PointerExited;
    Signal<> PointerPressed;
    Signal<> PointerReleased;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* g);
    const Colors& GetColors() const { return colors_; }
    void SetColors(const Colors& c);
    // Off: the target keeps a white tint whatever the state.
    void SetTinting(bool on);

    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    bool IsSelected() const { return selected_; }

    // What Enter does: raises Clicked if interactable and active.
    void Press();

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    void SetSelectedState(bool selected);
    void Refresh();

    ComponentRef<Graphic> target_;
    Colors colors_;
    bool interactable_ = true;
    bool tinting_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    bool selected_ = false;
};

}  // namespace torvane
