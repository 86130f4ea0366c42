#pragma once
// The rectangle every node has, with Unity-like semantics: anchors in the
// parent's rectangle, a pivot, an anchored position and a size delta. World
// space is screen pixels with the origin at the lower-left, y up. Setters mark
// the tree changed so the renderer knows to draw again. A node's rectangle and
// world transform are worked out when first asked and kept until it, an
// ancestor, its place in the tree or (for a root) the screen changes, so a
// frame pays only for what moved. A parentless node lays out in its root
// rectangle if set, else in the screen.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace torvane {

class Node;

// 2D affine transform: world = M * local.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // [a c tx; b d ty]
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const;
};

class RectTransform {
public:
    explicit RectTransform(Node& owner) : node_(&owner) {}

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec3 LocalScale() const { return localScale_; }
    // Degrees, counter-clockwise.
    float LocalRotation() const { return rotation_; }
    float LocalZ() const { return z_; }

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetLocalScale(Vec3 v);
    void SetLocalRotation(float degrees);
    void SetLocalZ(float z);
    // Anchors and pivot at `where`, a fixed size: the common case.
    void Place(Vec2 where, Vec2 size, Vec2 anchoredPosition = {});
    // Anchors spread to the parent's corners, with Unity's offsets: offsetMin
    // moves the lower-left corner, offsetMax the upper-right (negative = inset).
    // The pivot is kept.
    void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

    Vec2 OffsetMin() const { return anchoredPosition_ - sizeDelta_.Scale(pivot_); }
    Vec2 OffsetMax() const { return anchoredPosition_ + sizeDelta_.Scale(Vec2{1, 1} - pivot_); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle in local space (origin at the pivot).
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().Size(); }
    // Position of the pivot relative to the parent's pivot, in parent space.
    Vec2 LocalPosition() const;

    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    // World position of the pivot (Unity's transform.position); z is LocalZ summed.
    Vec3 Position() const;
    // Moves the pivot to a world position by changing the anchored position.
    void SetPosition(Vec3 world);
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> WorldCorners() const;
    // World scale along x and y (product of the chain; rotation ignored).
    Vec2 LossyScale() const;
    // Degrees counter-clockwise on screen: the sum of the chain's rotations.
    float WorldRotation() const;
    bool ContainsWorldPoint(Vec2 p) const;

    // Overrides the rectangle of the parent (used by the canvas root, which has
    // no parent: its size is the screen in reference units).
    void SetRootRect(Rect r);

private:
    friend class Node;
    friend class World;
    struct Cache {
        // A valid cache has a valid parent: so an invalid node's subtree is
        // invalid throughout and forgetting can stop there.
        bool valid = false;
        Rect rect;
        Vec2 localPosition;
        Affine toWorld;
    };
    void Changed();
    // Forgets the cached layout of this node and everything under it.
    void Forget();
    // A size-affecting change: also tells the parent (layout groups listen).
    void Resized();
    Rect ParentRect() const;
    const Cache& Cached() const;
    // The anchors' corners in the parent's space, and the pivot placed there:
    // the parts of the layout that need no rotation, scale or world.
    struct Corners {
        Vec2 min, max;
    };
    Corners AnchorCorners() const;
    Vec2 PivotIn(const Corners& c) const { return c.min + (c.max - c.min).Scale(pivot_) + anchoredPosition_; }
    // LocalZ summed up the chain.
    float WorldZ() const;

    Node* node_;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    Vec3 localScale_{1, 1, 1};
    float rotation_ = 0;
    float z_ = 0;
    bool hasRootRect_ = false;
    Rect rootRect_{};
    mutable Cache cache_;
};

}  // namespace torvane
