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

    void Draw(DrawList& out) const override;

private:
    std::string sprite_;
    std::array<float, 4> slice_{};
    bool preserveAspect_ = false;
};

}  // namespace torvane
