/*
 * Maps between world units, screen pixels and normalised viewport points. PixelRect scales the
 * viewport by the world's screen size, and WorldToScreen joins it with the zoom and the node's
 * position and rotation into one transform, on which the point conversions and the identity test
 * rest. The transform is worked out afresh on each call, so a resized screen or a moved node needs
 * no refresh here.
 */
#include "engine/scene/Camera.h"

#include <cmath>

#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

void Camera::SetBackgroundColor(Color c) {
    if (background_ == c) return;
    background_ = c;
    MarkDirty();
}

void Camera::SetClear(ClearMode mode) {
    clear_ = mode;
    MarkDirty();
}

float Camera::OrthographicSize() const {
    return follows_ ? PixelRect().h * 0.5f : orthographicSize_;
}

void Camera::SetOrthographicSize(float size) {
    orthographicSize_ = size;
    follows_ = false;
    MarkDirty();
}

void Camera::SetFollowsScreen(bool follows) {
    // Stores the followed size before the flag changes, so the view does not jump: leaving follow
    // mode on a 720-pixel-high viewport keeps 360.
    if (!follows && follows_) orthographicSize_ = OrthographicSize();
    follows_ = follows;
    MarkDirty();
}

void Camera::SetViewportRect(Rect r) {
    r.x = Clamp01(r.x);
    r.y = Clamp01(r.y);
    // The origin is clamped first because it limits the size: x = 0.75 with w = 0.5 leaves w =
    // 0.25.
    r.w = std::clamp(r.w, 0.0f, 1.0f - r.x);
    r.h = std::clamp(r.h, 0.0f, 1.0f - r.y);
    if (viewport_ == r) return;
    viewport_ = r;
    MarkDirty();
}

Rect Camera::PixelRect() const {
    const World* w = GetWorld();
    const Vec2 screen = w ? w->ScreenSize() : Vec2{0, 0};
    return {viewport_.x * screen.x, viewport_.y * screen.y, viewport_.w * screen.x, viewport_.h * screen.y};
}

float Camera::Aspect() const {
    const Rect p = PixelRect();
    return p.h > 0 ? p.w / p.h : 1.0f;
}

Vec3 Camera::Position() const {
    return GetNode().Rect().Position();
}

Affine Camera::WorldToScreen() const {
    const Rect px = PixelRect();
    const float ortho = OrthographicSize();
    // Pixels per world unit: a viewport 720 pixels high gives 1 at size 360 and 2 at size 180. A
    // size of zero or less gives 0, which puts every point on the viewport's centre.
    const float zoom = ortho > 0 ? px.h / (2 * ortho) : 0.0f;
    const Vec2 pos = Position().xy();
    // Negated because turning the camera one way turns the picture the other way.
    const float rad = -GetNode().Rect().WorldRotation() * kPi / 180.0f;
    const float cs = std::cos(rad) * zoom, sn = std::sin(rad) * zoom;
    // screen = centre + R(-angle) * zoom * (world - pos)
    Affine m{cs, sn, -sn, cs, 0, 0};
    const Vec2 c = px.Center();
    // The offset puts the camera's position on the viewport's centre: unrotated at zoom 1, a
    // camera at (640, 360) on a 1280 x 720 screen gets (0, 0).
    m.tx = c.x - (m.a * pos.x + m.c * pos.y);
    m.ty = c.y - (m.b * pos.x + m.d * pos.y);
    return m;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return {WorldToScreen().Apply(world.xy()), world.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return {WorldToScreen().Inverse().Apply(screen.xy()), screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Rect px = PixelRect();
    const Vec2 s = WorldToScreen().Apply(world.xy());
    return {px.w > 0 ? (s.x - px.x) / px.w : 0, px.h > 0 ? (s.y - px.y) / px.h : 0, world.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Rect px = PixelRect();
    const Vec2 screen{px.x + viewport.x * px.w, px.y + viewport.y * px.h};
    return ScreenToWorldPoint({screen, viewport.z});
}

bool Camera::IsIdentityView() const {
    const Affine m = WorldToScreen();
    // Scale and rotation errors grow with distance, so they get the tighter limit: 1e-4 across
    // 1280 pixels is about 0.13 of a pixel.
    constexpr float eps = 1e-4f;
    return std::fabs(m.a - 1) < eps && std::fabs(m.d - 1) < eps && std::fabs(m.b) < eps &&
           std::fabs(m.c) < eps && std::fabs(m.tx) < 1e-2f && std::fabs(m.ty) < 1e-2f;
}

void Camera::Draw(DrawList& out) const {
    if (clear_ != ClearMode::SolidColor) return;
    const Rect px = PixelRect();
    if (px.w <= 0 || px.h <= 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Solid;
    item.corners = {Vec2{px.x, px.y}, Vec2{px.x, px.y + px.h}, Vec2{px.x + px.w, px.y + px.h},
                    Vec2{px.x + px.w, px.y}};
    item.color = background_;
    item.source = this;
    out.Add(item);
}

}  // namespace torvane
