/*
 * Sets the camera's viewport once, on waking, from the screen size at that moment.
 */
#include "fx/ForceCameraAspectRatio.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

Rect ForceCameraAspectRatio::ViewportFor(Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return {0, 0, 1, 1};
    // A 1600 x 1200 screen gives 0.75: full width, 0.75 of the height, and a bar of 0.125 above
    // and below.
    const float a = (screen.x / screen.y) / TargetAspect;
    if (a < 1) return {0, (1 - a) / 2, 1, a};
    return {(1 - 1 / a) / 2, 0, 1 / a, 1};
}

void ForceCameraAspectRatio::Awake() {
    Camera* camera = GetNode().GetComponent<Camera>();
    const World* w = GetWorld();
    if (camera && w) camera->SetViewportRect(ViewportFor(w->ScreenSize()));
}

}  // namespace torvane
