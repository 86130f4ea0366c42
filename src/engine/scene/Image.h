#pragma once
// A picture or a plain colour filling its node's rectangle. The sprite is a
// resource path ("icons/exit_icon", "Cross9SliceGray2"); without one the image
// is a solid fill of its colour. Nine-slice borders (in the element's own
// units, reference pixels under a canvas) keep corners their size while the
// middle stretches; they stay when the sprite changes, so one set of borders
// serves a family of sliced sprites. Hit by pointers when `raycastTarget` is set.
#include <array>
#include <string>

#include "engine/scene/Graphic.h"

namespace torvane {

class Image : public Graphic {
public:
    const std::string& Sprite() const { return sprite_; }
    // Empty: a solid fill.
    void SetSprite(std::string path);

    // Fit the picture inside the rectangle keeping its own proportions.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);

    // Left, bottom, right, top; all 0 = stretch the whole picture.
    std::array<float, 4> SliceBorder() const { return slice_; }
    void SetSliceBorder(std::array<float, 4> border);

    // Repeats the picture in tiles of `size` (the element's own units) across
    // the rectangle, starting `offset` tiles in (wrapped into [0, 1) per axis):
    // a scrolling pattern moves the offset. A zero size stretches as usual.
    Vec2 TileSize() const { return tileSize_; }
    Vec2 TileOffset() const { return tileOffset_; }
    void SetTiling(Vec2 size, Vec2 offset = {});
    void SetTileOffset(Vec2 offset);

    // Keeps the picture inside its parent's rectangle (a glint sweeping over
    // a button stops at the button's edges).
    bool ClipToParent() const { return clipToParent_; }
    void SetClipToParent(bool clip);

    void Draw(DrawList& out) const override;

private:
    std::string sprite_;
    std::array<float, 4> slice_{};
    bool preserveAspect_ = false;
    bool clipToParent_ = false;
    Vec2 tileSize_{};
    Vec2 tileOffset_{};
};

}  // namespace torvane
