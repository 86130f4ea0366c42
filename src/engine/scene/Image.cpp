/*
 * Stores how a picture or plain fill should look and turns it into one draw item per frame.
 * Setters mark the frame dirty only on a real change, and Draw converts sizes from the element's
 * units to world pixels through the node's scale.
 */
#include "engine/scene/Image.h"

#include <cmath>

#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"

namespace torvane {

void Image::SetSprite(std::string path) {
    if (path == sprite_) return;
    sprite_ = std::move(path);
    MarkDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    if (preserve == preserveAspect_) return;
    preserveAspect_ = preserve;
    MarkDirty();
}

void Image::SetSliceBorder(std::array<float, 4> border) {
    if (border == slice_) return;
    slice_ = border;
    MarkDirty();
}

namespace {
float Wrap01(float v) {
    // Subtracting the floor wraps negatives upwards: -0.25 becomes 0.75. A tiny negative can round
    // to exactly 1, which the next line turns into 0 to keep the range half-open.
    const float w = v - std::floor(v);
    return w >= 1.0f ? 0.0f : w;
}
}  // namespace

void Image::SetTiling(Vec2 size, Vec2 offset) {
    // Wrapping before the comparison makes offsets a whole tile apart equal, so they cause no
    // redraw.
    offset = {Wrap01(offset.x), Wrap01(offset.y)};
    if (size == tileSize_ && offset == tileOffset_) return;
    tileSize_ = size;
    tileOffset_ = offset;
    MarkDirty();
}

void Image::SetTileOffset(Vec2 offset) { SetTiling(tileSize_, offset); }

void Image::SetClipToParent(bool clip) {
    if (clip == clipToParent_) return;
    clipToParent_ = clip;
    MarkDirty();
}

void Image::Draw(DrawList& out) const {
    const Color c = DrawColor();
    if (c.a <= 0) return;
    DrawItem item;
    item.corners = GetNode().Rect().WorldCorners();
    item.color = c;
    item.source = this;
    if (sprite_.empty()) {
        item.kind = DrawItem::Kind::Solid;
    } else {
        item.kind = DrawItem::Kind::Picture;
        // Points into this image, so the list must not be read after the image is destroyed or its
        // sprite changed.
        item.picture = &sprite_;
        item.preserveAspect = preserveAspect_;
        if (tileSize_.x > 0 && tileSize_.y > 0) {
            const Vec2 s = GetNode().Rect().LossyScale();
            // Tile sizes must stay positive, so a mirrored element's negative scale loses its
            // sign.
            item.tileSize = {tileSize_.x * std::fabs(s.x), tileSize_.y * std::fabs(s.y)};
            item.tileOffset = tileOffset_;
        }
        if (slice_ != std::array<float, 4>{}) {
            const Vec2 s = GetNode().Rect().LossyScale();
            item.slice = {slice_[0] * s.x, slice_[1] * s.y, slice_[2] * s.x, slice_[3] * s.y};
        }
    }
    if (clipToParent_)
        if (const Node* parent = GetNode().Parent()) {
            item.clipped = true;
            item.clip = parent->Rect().WorldCorners();
        }
    out.Add(item);
}

}  // namespace torvane
