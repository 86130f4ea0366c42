#pragma once
// Letterboxes its camera to 16:9 when it wakes: bars above and below on a
// narrower screen, left and right on a wider one.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class ForceCameraAspectRatio : public Component {
public:
    static constexpr float TargetAspect = 1.7777778f;
    // The viewport (normalised x, y, width, height) for a screen size.
    static Rect ViewportFor(Vec2 screen);

protected:
    void Awake() override;
};

}  // namespace torvane
