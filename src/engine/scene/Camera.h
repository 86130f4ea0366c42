#pragma once
// An orthographic view of the world. The renderer draws in world pixels, so a
// camera that follows the screen (the default) and sits at its viewport's
// centre maps world to screen one to one; moving, turning or zooming it moves
// what the canvases drawn by it show (camera shake). The interface camera is
// named "GUI Camera": its viewport (0, 0)-(1, 1) is the screen rectangle in
// world pixels. A camera that clears paints its background over its viewport
// where it stands in draw order, so cameras come first among their siblings.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

namespace torvane {

class Camera : public Component {
public:
    enum class ClearMode { SolidColor, None };

    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c);
    ClearMode Clear() const { return clear_; }
    void SetClear(ClearMode mode);

    // Half the view's height in world units. While the camera follows the
    // screen it is half its viewport's height in pixels; setting it stops that.
    float OrthographicSize() const;
    void SetOrthographicSize(float size);
    bool FollowsScreen() const { return follows_; }
    void SetFollowsScreen(bool follows);

    // The part of the screen it draws into, normalised: (0, 0, 1, 1) is all of it.
    Rect ViewportRect() const { return viewport_; }
    void SetViewportRect(Rect r);
    // The viewport in screen pixels.
    Rect PixelRect() const;
    // Width over height of the viewport in pixels (1 when it has no height).
    float Aspect() const;

    // The camera's place: its node's world position and rotation.
    Vec3 Position() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Viewport points are normalised over the viewport: (0, 0) lower-left, (1, 1) upper-right.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Affine WorldToScreen() const;
    // True when world and screen coincide (nothing for the renderer to map).
    bool IsIdentityView() const;

    void Draw(DrawList& out) const override;

private:
    Color background_{0.07f, 0.09f, 0.08f, 1};
    ClearMode clear_ = ClearMode::SolidColor;
    Rect viewport_{0, 0, 1, 1};
    float orthographicSize_ = 360;
    bool follows_ = true;
};

}  // namespace torvane
