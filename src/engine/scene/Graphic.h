#pragma once
// A component that paints with a colour: the base of Image and Label, and what
// faders tint. Changing the colour marks the frame for redrawing.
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

protected:
    Color color_ = Color::White();
};

}  // namespace torvane
