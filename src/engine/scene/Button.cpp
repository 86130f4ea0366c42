/*
 * Turns pointer events and selection into state flags, from which Refresh picks one tint for the
 * target graphic. Pointer handlers update the flag and the tint before they emit, so listeners see
 * the new state. Clicks go through Press, which alone decides whether Clicked is raised.
 */
#include "engine/scene/Button.h"

#include "engine/scene/Node.h"

namespace torvane {

void Button::Awake() {
    if (!target_) target_ = GetNode().GetComponent<Graphic>();
}

void Button::OnEnable() {
    Refresh();
}

void Button::OnDisable() {
    // Hover and press do not survive a disable, so the button comes back without a stale
    // highlight; selection is kept.
    hovered_ = pressed_ = false;
    Refresh();
}

void Button::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    // Dropping the press here means that a release arriving later raises no PointerReleased.
    if (!interactable) pressed_ = false;
    Refresh();
}

void Button::SetTargetGraphic(Graphic* g) {
    if (Graphic* old = target_.Get(); old && old != g) old->SetTint(Color::White());
    target_ = g;
    Refresh();
}

void Button::SetColors(const Colors& c) {
    colors_ = c;
    Refresh();
}

void Button::SetTinting(bool on) {
    tinting_ = on;
    if (!on)
        if (Graphic* g = target_.Get()) g->SetTint(Color::White());
    Refresh();
}

void Button::SetSelectedState(bool selected) {
    selected_ = selected;
    Refresh();
}

void Button::Refresh() {
    Graphic* g = target_.Get();
    if (!g || !tinting_) return;
    // The first match below wins: a button both pressed and hovered shows the pressed colour, and
    // the disabled colour beats them all.
    Color c = colors_.normal;
    if (!interactable_)
        c = colors_.disabled;
    else if (pressed_)
        c = colors_.pressed;
    else if (hovered_)
        c = colors_.highlighted;
    else if (selected_)
        c = colors_.selected;
    g->SetTint(c);
}

void Button::Press() {
    if (interactable_ && IsActiveAndEnabled()) Clicked.Emit();
}

void Button::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    Refresh();
    if (interactable_) PointerEntered.Emit();
}

void Button::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    Refresh();
    if (interactable_) PointerExited.Emit();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    Refresh();
    PointerPressed.Emit();
}

void Button::OnPointerUp(const PointerEventData&) {
    // Read before it is cleared, because only a release that ends a recorded press is announced.
    const bool was = pressed_;
    pressed_ = false;
    Refresh();
    if (was) PointerReleased.Emit();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace torvane
