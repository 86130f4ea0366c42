/*
 * Fits the node's rectangle to the screen or a camera's viewport so that its contents can be laid
 * out in reference pixels. The setters, enabling and the world's resize signal all end in Layout,
 * which reads TargetRect, works out a scale and rewrites the rectangle. With a render camera,
 * LateUpdate also compares the viewport with the one last laid out, and drawing wraps the children
 * in that camera's view.
 */
#include "engine/scene/Canvas.h"

#include <cmath>

#include "engine/scene/Camera.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

float Canvas::ComputeScale(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
    // Phrased so that NaN sizes fail the test too; it keeps zero out of the divisions and
    // logarithms below.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float sx = screen.x / reference.x;
    const float sy = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending the logarithms keeps a half-way match fair: a screen twice as
    // wide and half as tall as the reference scales by exactly 1.
    const float logWeighted = Lerp(std::log2(sx), std::log2(sy), Clamp01(match));
    // With screen 1920 x 540, reference 1920 x 1080 and match 0.5, the ratios 1 and 0.5 have
    // logarithms 0 and -1, so the result is 2 to the power -0.5, about 0.71.
    return std::exp2(logWeighted);
}

void Canvas::SetReferenceResolution(Vec2 r) {
    reference_ = r;
    Layout();
}
void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = Clamp01(match);
    Layout();
}
void Canvas::SetScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    Layout();
}
void Canvas::SetScreenMatchMode(ScreenMatchMode mode) {
    matchMode_ = mode;
    Layout();
}
void Canvas::SetConstantScale(float scale) {
    constantScale_ = scale > 0 ? scale : 1.0f;
    Layout();
}

Camera* Canvas::RenderCamera() const {
    return camera_.Get();
}

void Canvas::SetRenderCamera(Camera* camera) {
    camera_ = camera;
    SetWantsLateUpdate(camera != nullptr);
    Layout();
}

void Canvas::Awake() {
    // Asks for the DrawAfterChildren call; without it the view pushed in Draw would never be
    // popped.
    SetDrawsAfterChildren(true);
}

void Canvas::OnEnable() {
    if (World* w = GetWorld()) {
        resizeConnection_ = w->ScreenResized.Connect([this](Vec2) { Layout(); });
    }
    Layout();
}

void Canvas::OnDisable() {
    // The connected callback holds a bare this pointer, so it must not stay connected after the
    // canvas goes away.
    if (World* w = GetWorld(); w && resizeConnection_) w->ScreenResized.Disconnect(resizeConnection_);
    resizeConnection_ = 0;
}

// Only a canvas drawn by a camera needs this: its viewport may change under it.
void Canvas::LateUpdate() {
    if (TargetRect() != laidOut_) Layout();
}

bool Canvas::IsNested() const {
    const Node* parent = GetNode().Parent();
    return parent && parent->GetComponentInParent<Canvas>() != nullptr;
}

Rect Canvas::TargetRect() const {
    if (const Camera* cam = camera_.Get()) return cam->PixelRect();
    const World* w = GetWorld();
    const Vec2 screen = w ? w->ScreenSize() : Vec2{0, 0};
    return {0, 0, screen.x, screen.y};
}

void Canvas::Layout() {
    if (!GetWorld() || IsNested()) return;
    const Rect target = TargetRect();
    // A minimised window has no size: keep the last layout rather than divide by it.
    if (target.w <= 0 || target.h <= 0) return;
    laidOut_ = target;
    scale_ = scaleMode_ == ScaleMode::ConstantPixelSize
                 ? constantScale_
                 : ComputeScale(target.Size(), reference_, match_, matchMode_);
    RectTransform& rt = GetNode().Rect();
    const Node* parent = GetNode().Parent();
    const Vec2 parentScale = parent ? parent->Rect().LossyScale() : Vec2{1, 1};
    // Divides out the parent's scale so that the canvas ends up at scale_ overall: 2 under a
    // parent of 0.5 becomes a local 4. A parent scale of 0 is left out of the division.
    auto over = [](float a, float b) { return b != 0 ? a / b : a; };
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    // A 1280 x 720 target at scale 2/3 gives 1920 x 1080 units, which the local scale brings back
    // to 1280 x 720 pixels.
    rt.SetSizeDelta(target.Size() / scale_);
    rt.SetLocalScale({over(scale_, parentScale.x), over(scale_, parentScale.y), 1});
    rt.SetLocalRotation(0);
    rt.SetPosition({target.Center(), rt.Position().z});
}

bool Canvas::DrawsThroughCamera() const {
    const Camera* cam = camera_.Get();
    return cam && cam->IsActiveAndEnabled() && !cam->IsIdentityView();
}

void Canvas::Draw(DrawList& out) const {
    if (DrawsThroughCamera()) out.PushView(camera_->WorldToScreen());
}

void Canvas::DrawAfterChildren(DrawList& out) const {
    // Repeats the test made in Draw, so push and pop stay paired as long as the camera does not
    // change while the children draw.
    if (DrawsThroughCamera()) out.PopView();
}

}  // namespace torvane
