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
    // Drawing stays inside the axis-aligned bounds of `clip` (in the same
    // space as the corners, so a view moves it with them) when `clipped` is set.
    bool clipped = false;
    std::array<Vec2, 4> clip{};
    // Text: the Label to render; Picture/Solid: the component that asked.
    const Component* source = nullptr;
};

// Items a camera that moved, zoomed or turned draws (a shaking view): they
// keep the corners they would have with the camera at home, and `ToScreen`
// takes that whole picture to the screen. A renderer can then compose the
// items once and move the composed picture, instead of turning each item.
struct DrawView {
    std::size_t Begin = 0, End = 0;  // items [Begin, End)
    Affine ToScreen;
};

class DrawList {
public:
    void Clear() {
        items_.clear();
        views_.clear();
        open_.clear();
    }
    DrawItem& Add(const DrawItem& item) { return items_.emplace_back(item); }
    const std::vector<DrawItem>& Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }

    // Until the matching PopView, items added are seen through `worldToScreen`
    // (a canvas drawn by a camera away from home). An inner view replaces the
    // outer one for its items.
    void PushView(const Affine& worldToScreen) {
        CloseRun();
        open_.push_back(worldToScreen);
        runBegin_ = items_.size();
    }
    void PopView() {
        if (open_.empty()) return;
        CloseRun();
        open_.pop_back();
        runBegin_ = items_.size();
    }
    // The runs of items seen through a view, in draw order, none empty.
    const std::vector<DrawView>& Views() const { return views_; }
    // Where item `index` lands on the screen: its corners through its view.
    std::array<Vec2, 4> ScreenCorners(std::size_t index) const { return ToScreen(index, items_[index].corners); }
    // The item's clip through its view.
    std::array<Vec2, 4> ScreenClip(std::size_t index) const { return ToScreen(index, items_[index].clip); }
    std::array<Vec2, 4> ToScreen(std::size_t index, std::array<Vec2, 4> c) const {
        for (const DrawView& v : views_)
            if (index >= v.Begin && index < v.End)
                for (Vec2& p : c) p = v.ToScreen.Apply(p);
        return c;
    }
    // The same frame with every view applied to its items' corners: for a
    // backend that cannot move a composed picture.
    void FlattenInto(DrawList& out) const {
        out.Clear();
        out.items_ = items_;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            out.items_[i].corners = ScreenCorners(i);
            if (items_[i].clipped) out.items_[i].clip = ScreenClip(i);
        }
    }

private:
    void CloseRun() {
        if (!open_.empty() && items_.size() > runBegin_) views_.push_back({runBegin_, items_.size(), open_.back()});
    }

    std::vector<DrawItem> items_;
    std::vector<DrawView> views_;
    std::vector<Affine> open_;
    std::size_t runBegin_ = 0;
};

}  // namespace torvane
