/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and a world
 * matrix, and converts points between world and local space. Setters store their value and drop
 * the cached layout of the node and its subtree; the next query rebuilds it through Cached, which
 * asks the parent first, so work runs up the chain only as far as the nearest valid ancestor.
 * Depth stays outside the cache and is summed up the chain at each call.
 */
#include "engine/scene/RectTransform.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

Affine Affine::Inverse() const {
    const float det = a * d - b * c;
    // A matrix that flattens space has no inverse. The result then sends every point to (-tx,
    // -ty), which avoids dividing by almost zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -tx, -ty};
    const float inv = 1.0f / det;
    Affine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The translation is chosen so that the inverse takes (tx, ty) back to the origin.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

void RectTransform::Changed() {
    if (World* w = node_->GetWorld()) w->MarkDirty();
    Forget();
}

void RectTransform::Forget() {
    if (!cache_.valid) return;
    cache_.valid = false;
    for (const auto& child : node_->children_) child->rect_.Forget();
}

// The cache is dropped before the parent hears of it, so a parent that measures this node in
// response gets the new layout.
void RectTransform::Resized() {
    Changed();
    if (Node* p = node_->Parent()) p->ChildrenChanged();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    Resized();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    Resized();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (anchorMin_ == min && anchorMax_ == max) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Resized();
}
void RectTransform::SetPivot(Vec2 v) {
    if (pivot_ == v) return;
    pivot_ = v;
    // The size is the anchor span plus the size delta, so a new pivot shifts the rectangle without
    // resizing it and the parent is not told.
    Changed();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (anchoredPosition_ == v) return;
    anchoredPosition_ = v;
    Changed();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    Resized();
}
void RectTransform::SetLocalScale(Vec3 v) {
    if (localScale_ == v) return;
    localScale_ = v;
    Changed();
}
void RectTransform::SetLocalRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    Changed();
}
void RectTransform::SetLocalZ(float z) {
    // The cache holds no depth, so there is nothing to forget here.
    z_ = z;
}

// With `where` (1, 1) and position (-10, -10), the upper-right corner sits 10 units inside the
// parent's upper-right corner on both axes.
void RectTransform::Place(Vec2 where, Vec2 size, Vec2 anchoredPosition) {
    anchorMin_ = anchorMax_ = pivot_ = where;
    sizeDelta_ = size;
    anchoredPosition_ = anchoredPosition;
    Resized();
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // With full-stretch anchors the offsets fix the rectangle whatever the pivot.
    sizeDelta_ = offsetMax - offsetMin;
    // In an 800 wide parent with x offsets 10 and -30 and pivot 0.5, the size delta is -40 and the
    // position -10: the width is 760, from 10 to 770.
    anchoredPosition_ = offsetMin + sizeDelta_.Scale(pivot_);
    Resized();
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, moving the left edge
// by 10 takes 10 off the width and shifts the pivot by 5.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset.Scale(Vec2{1, 1} - pivot_);
    Resized();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset.Scale(pivot_);
    Resized();
}

void RectTransform::SetRootRect(Rect r) {
    // The flag is tested too, so a first rectangle equal to the default one still takes effect.
    if (hasRootRect_ && rootRect_ == r) return;
    hasRootRect_ = true;
    rootRect_ = r;
    Resized();
}

// A parent outranks the root rectangle, which therefore counts only while the node has none. The
// parent's rectangle has its origin at the parent's pivot, so anchors resolve in that same space.
Rect RectTransform::ParentRect() const {
    if (Node* p = node_->Parent()) return p->Rect().Cached().rect;
    if (hasRootRect_) return rootRect_;
    if (World* w = node_->GetWorld()) return {0, 0, w->ScreenSize().x, w->ScreenSize().y};
    return {};
}

RectTransform::Corners RectTransform::AnchorCorners() const {
    const Rect pr = ParentRect();
    return {pr.Min() + pr.Size().Scale(anchorMin_), pr.Min() + pr.Size().Scale(anchorMax_)};
}

const RectTransform::Cache& RectTransform::Cached() const {
    if (cache_.valid) return cache_;
    const Corners corners = AnchorCorners();
    const Vec2 size = (corners.max - corners.min) + sizeDelta_;
    // The pivot becomes the local origin: a 200 by 100 rectangle with pivot (0.5, 0) starts at
    // (-100, 0).
    cache_.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    cache_.localPosition = PivotIn(corners);
    const Vec2 p = cache_.localPosition;
    const float rad = rotation_ * kPi / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Scales first, then rotates, then moves to the pivot's place in the parent.
    const Affine local{
        cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y, cs * localScale_.y, p.x, p.y};
    // Asking the parent for its matrix also leaves its cache valid, which Forget relies on when it
    // stops at an invalid node.
    cache_.toWorld = node_->Parent() ? node_->Parent()->Rect().Cached().toWorld * local : local;
    cache_.valid = true;
    return cache_;
}

Rect RectTransform::LocalRect() const {
    return Cached().rect;
}

// A move to a world place asks this of a node whose layout it is about to
// change: the full cache, rotation and world matrix, would go unused.
Vec2 RectTransform::LocalPosition() const {
    return cache_.valid ? cache_.localPosition : PivotIn(AnchorCorners());
}

Affine RectTransform::LocalToWorld() const {
    return Cached().toWorld;
}

float RectTransform::WorldZ() const {
    float z = z_;
    for (Node* p = node_->Parent(); p; p = p->Parent()) z += p->Rect().z_;
    return z;
}

Vec3 RectTransform::Position() const {
    return Vec3(LocalToWorld().Apply({0, 0}), WorldZ());
}

void RectTransform::SetPosition(Vec3 world) {
    Vec2 local = world.xy();
    float parentZ = 0;
    if (Node* parent = node_->Parent()) {
        local = parent->Rect().WorldToLocal().Apply(world.xy());
        parentZ = parent->Rect().WorldZ();
    }
    // Anchors stay put, so one unit of anchored position moves the pivot one unit in parent space.
    // From anchored x 10 at local x 50, a target of local x 80 gives 40.
    const Vec2 moved = anchoredPosition_ + (local - LocalPosition());
    z_ = world.z - parentZ;
    SetAnchoredPosition(moved);
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    const Cache& c = Cached();
    const Rect r = c.rect;
    const Affine& m = c.toWorld;
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h}),
            m.Apply({r.x + r.w, r.y})};
}

Vec2 RectTransform::LossyScale() const {
    Vec2 s{localScale_.x, localScale_.y};
    for (Node* p = node_->Parent(); p; p = p->Parent())
        s = s.Scale({p->Rect().localScale_.x, p->Rect().localScale_.y});
    return s;
}

float RectTransform::WorldRotation() const {
    float r = rotation_;
    for (Node* p = node_->Parent(); p; p = p->Parent()) r += p->Rect().rotation_;
    return r;
}

bool RectTransform::ContainsWorldPoint(Vec2 p) const {
    const Cache& c = Cached();
    const Affine& m = c.toWorld;
    // A node scaled to nothing covers no point.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    // The point is taken into local space, so a rotated node is tested against its true shape and
    // not its bounding box.
    return c.rect.Contains(m.Inverse().Apply(p));
}

}  // namespace torvane
