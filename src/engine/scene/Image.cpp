#include "engine/scene/Image.h"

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
        item.picture = &sprite_;
        item.preserveAspect = preserveAspect_;
        if (slice_ != std::array<float, 4>{}) {
            const Vec2 s = GetNode().Rect().LossyScale();
            item.slice = {slice_[0] * s.x, slice_[1] * s.y, slice_[2] * s.x, slice_[3] * s.y};
        }
    }
    out.Add(item);
}

}  // namespace torvane
