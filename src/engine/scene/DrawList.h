#pragma once
// What one frame shows, in draw order, as the tree produced it. Backends turn
// it into pixels (SDL) or drop it (headless); nothing here owns any resource.
// Corners are screen pixels (origin lower-left, y up): world pixels passed
// through the view of the camera that draws them, if any.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/RectTransform.h"

namespace torvane {

class Component;

struct DrawItem {
    enum class Kind : std::uint8_t { Picture, Solid, Text };
    Kind kind = Kind::Solid;
    // Bottom-left, top-left, top-right, bottom-right. Rotated and scaled
    // elements give a general quadrilateral (a parallelogram).
    std::array<Vec2, 4> corners{};
    // Final colour: the element's colour times its button tint, alpha included.
    Color color{};
    // Picture: resource path such as "icons/exit_icon"; owned by the source component.
    const std::string* picture = nullptr;
    // Nine-slice borders on screen, in pixels (left, bottom, right, top); all
    // 0 = the picture stretches whole. Corner pieces keep these sizes, edges
    // stretch along one axis, the centre along both.
    std::array<float, 4> slice{};
    // Picture: fit the picture inside the corners keeping its own aspect
    // ratio, centred (letterboxed), instead of stretching it.
    bool preserveAspect = false;
    // Picture: repeat the picture in tiles of this size (screen pixels) over
    // the corners instead of stretching it, shifted by `tileOffset` (a share
    // of a tile, each axis in [0, 1)). Zero: no tiling. Upright items only.
    Vec2 tileSize{};
    Vec2 tileOffset{};
    // Drawing stays inside the axis-aligned bounds of `clip` (screen pixels,
    // after the view like the corners) when `clipped` is set.
    bool clipped = false;
    std::array<Vec2, 4> clip{};
    // Text: the Label to render; Picture/Solid: the component that asked.
    const Component* source = nullptr;
};

class DrawList {
public:
    void Clear() {
        items_.clear();
        views_.clear();
    }
    DrawItem& Add(const DrawItem& item) {
        DrawItem& added = items_.emplace_back(item);
        if (!views_.empty()) {
            for (Vec2& c : added.corners) c = views_.back().Apply(c);
            if (added.clipped)
                for (Vec2& c : added.clip) c = views_.back().Apply(c);
        }
        return added;
    }
    const std::vector<DrawItem>& Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }

    // Until the matching PopView, items added go through `worldToScreen`
    // (a canvas drawn by a camera that moved, zoomed or turned).
    void PushView(const Affine& worldToScreen) { views_.push_back(worldToScreen); }
    void PopView() {
        if (!views_.empty()) views_.pop_back();
    }

private:
    std::vector<DrawItem> items_;
    std::vector<Affine> views_;
};

}  // namespace torvane
