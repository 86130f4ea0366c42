#pragma once
// The root of a screen's interface: maps a reference resolution to the window
// so the layout numbers (cell 140 x 160, offsets -960, ...) mean the same on
// every screen. Its node covers the screen (or its render camera's viewport)
// and is scaled so that one unit inside is one reference pixel: scale with
// screen size blends the width and height ratios in log space (Unity's
// match-width-or-height), expand takes the smaller ratio, shrink the larger.
// Lays out again when the screen is resized. A canvas under another canvas
// leaves its rectangle alone. Scene builders put one at the top of each screen.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Camera;

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    Vec2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 r);
    // 0 = match the width, 1 = match the height, between: blended.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    ScaleMode GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode);
    ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    // The scale used by ConstantPixelSize.
    void SetConstantScale(float scale);

    // Screen pixels per reference pixel, as last laid out.
    float ScaleFactor() const { return scale_; }
    // The camera that draws this canvas: the canvas covers its viewport and
    // its view (shake, zoom) applies to everything inside. Null: the screen.
    Camera* RenderCamera() const;
    void SetRenderCamera(Camera* camera);

    // Lays the canvas out now (enable, resize and the first frame do it).
    void Layout();

    // Screen pixels per reference pixel for a screen size; 1 when either size
    // is empty or not positive.
    static float ComputeScale(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode);

    void Draw(DrawList& out) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void DrawAfterChildren(DrawList& out) const override;

private:
    bool IsNested() const;
    bool DrawsThroughCamera() const;
    Rect TargetRect() const;

    Vec2 reference_{1920, 1080};
    float match_ = 0.5f;
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float constantScale_ = 1;
    float scale_ = 1;
    ComponentRef<Camera> camera_;
    Rect laidOut_{};
    int resizeConnection_ = 0;
};

}  // namespace torvane
