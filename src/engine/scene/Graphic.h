#pragma once
// A component that paints with a colour: the base of Image and Label, and what
// faders tint. Changing the colour marks the frame for redrawing. A button
// multiplies its tint over the colour without touching it, so a fade and a
// hover highlight never fight over the same value.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) {
        if (c == color_) return;
        color_ = c;
        MarkDirty();
    }

    // Multiplied over the colour when drawn (buttons' state colours).
    Color Tint() const { return tint_; }
    void SetTint(Color t) {
        if (t == tint_) return;
        tint_ = t;
        MarkDirty();
    }
    // What the renderer paints: colour times tint, channel by channel.
    Color DrawColor() const {
        return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
    }

    // Whether pointer events hit this graphic. One that is hit takes the event
    // for itself and its ancestors and blocks everything drawn under it.
    bool raycastTarget = true;

protected:
    Color color_ = Color::White();
    Color tint_ = Color::White();
};

}  // namespace torvane
