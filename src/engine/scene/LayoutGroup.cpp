/*
 * Positions a node's active children by rewriting their anchors, size and anchored position.
 * Setters and child notifications only raise a dirty flag; LateUpdate turns that flag, or a
 * changed rectangle size, into one LayoutNow, which gathers the children, takes off the padding
 * and hands both to the subclass's Arrange. The row, column and grid versions work in offsets from
 * the group's top-left corner with y downwards, and Place alone converts those to anchored
 * coordinates with y upwards.
 */
#include "engine/scene/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace torvane {

void LayoutGroup::SetPadding(Padding p) {
    if (p == padding_) return;
    padding_ = p;
    dirty_ = true;
}

void LayoutGroup::SetChildAlignment(Alignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    dirty_ = true;
}

void LayoutGroup::Awake() {
    SetWantsLateUpdate(true);
}

void LayoutGroup::OnEnable() {
    dirty_ = true;
}

void LayoutGroup::OnChildrenChanged() {
    // Notifications raised while Arrange is running are the group's own doing, not a change to
    // answer.
    if (!arranging_) dirty_ = true;
}

void LayoutGroup::LateUpdate() {
    if (dirty_ || GetNode().Rect().Size() != laidOutSize_) LayoutNow();
}

void LayoutGroup::LayoutNow() {
    std::vector<Node*> children;
    // Inactive children take no slot, so hiding one closes its gap at the next layout.
    for (const auto& c : GetNode().Children())
        if (c->ActiveSelf()) children.push_back(c.get());
    const Vec2 size = GetNode().Rect().Size();
    const Vec2 inner{size.x - padding_.left - padding_.right, size.y - padding_.top - padding_.bottom};
    arranging_ = true;
    Arrange(children, inner);
    arranging_ = false;
    laidOutSize_ = size;
    dirty_ = false;
}

void LayoutGroup::Place(Node& child, float x, float y, Vec2 size) {
    RectTransform& rt = child.Rect();
    const Vec2 pivot = rt.Pivot();
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetSizeDelta(size);
    // The anchored position is where the pivot goes, with y up. A 100x40 child with its pivot at
    // (0.5, 0.5), placed at (10, 20), gets (60, -40).
    rt.SetAnchoredPosition({x + pivot.x * size.x, -y - (1 - pivot.y) * size.y});
}

// --- rows and columns ---

void HorizontalLayoutGroup::SetSpacing(float s) {
    spacing_ = s;
    MarkLayoutDirty();
}
void HorizontalLayoutGroup::SetStretchHeight(bool stretch) {
    stretch_ = stretch;
    MarkLayoutDirty();
}

void HorizontalLayoutGroup::Arrange(const std::vector<Node*>& children, Vec2 inner) {
    // Without this return, size() - 1 below would wrap to a huge unsigned number.
    if (children.empty()) return;
    std::vector<Vec2> sizes;
    float total = spacing_ * static_cast<float>(children.size() - 1);
    for (Node* c : children) {
        Vec2 s = c->Rect().Size();
        // Place writes the stretched height into the child's rectangle, so switching stretch off
        // later keeps that height.
        if (stretch_) s.y = inner.y;
        sizes.push_back(s);
        total += s.x;
    }
    // Leftover width is shared out by the fraction: 300 inside, two children of 100 and a spacing
    // of 20 leave 80, so at 0.5 the row starts 40 in. A row that is too wide makes the leftover
    // negative and sticks out.
    float x = padding_.left + (inner.x - total) * HorizontalFraction(alignment_);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const float y = padding_.top + (inner.y - sizes[i].y) * VerticalFraction(alignment_);
        Place(*children[i], x, y, sizes[i]);
        x += sizes[i].x + spacing_;
    }
}

void VerticalLayoutGroup::SetSpacing(float s) {
    spacing_ = s;
    MarkLayoutDirty();
}
void VerticalLayoutGroup::SetStretchWidth(bool stretch) {
    stretch_ = stretch;
    MarkLayoutDirty();
}

void VerticalLayoutGroup::Arrange(const std::vector<Node*>& children, Vec2 inner) {
    if (children.empty()) return;
    std::vector<Vec2> sizes;
    float total = spacing_ * static_cast<float>(children.size() - 1);
    for (Node* c : children) {
        Vec2 s = c->Rect().Size();
        if (stretch_) s.x = inner.x;
        sizes.push_back(s);
        total += s.y;
    }
    float y = padding_.top + (inner.y - total) * VerticalFraction(alignment_);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const float x = padding_.left + (inner.x - sizes[i].x) * HorizontalFraction(alignment_);
        Place(*children[i], x, y, sizes[i]);
        y += sizes[i].y + spacing_;
    }
}

// --- grid ---

void GridLayoutGroup::SetCellSize(Vec2 size) {
    cell_ = size;
    MarkLayoutDirty();
}
void GridLayoutGroup::SetSpacing(Vec2 spacing) {
    spacing_ = spacing;
    MarkLayoutDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c, int count) {
    constraint_ = c;
    count_ = std::max(count, 1);
    MarkLayoutDirty();
}

std::pair<int, int> GridLayoutGroup::GridShape(int n, float innerWidth, Vec2 cell, Vec2 spacing, Constraint c,
                                               int count) {
    if (n <= 0) return {0, 0};
    count = std::max(count, 1);
    int columns = 1;
    switch (c) {
        case Constraint::FixedColumnCount:
            columns = count;
            break;
        case Constraint::FixedRowCount:
            columns = (n + count - 1) / count;
            break;
        case Constraint::Flexible: {
            // k columns need k cells but only k - 1 gaps, so one spacing is added to the width
            // before dividing: 320 wide with cells of 100 and gaps of 10 gives 330 / 110 = 3.
            const float step = cell.x + spacing.x;
            // The small slack keeps an exact fit from losing a column to rounding.
            columns = step > 0 ? static_cast<int>(std::floor((innerWidth + spacing.x + 0.001f) / step)) : n;
            columns = std::max(columns, 1);
            break;
        }
    }
    // Unused columns would widen the block and pull a centred grid off centre.
    columns = std::min(columns, n);
    const int rows = (n + columns - 1) / columns;
    return {columns, rows};
}

void GridLayoutGroup::Arrange(const std::vector<Node*>& children, Vec2 inner) {
    const int n = static_cast<int>(children.size());
    const auto [columns, rows] = GridShape(n, inner.x, cell_, spacing_, constraint_, count_);
    if (n == 0) return;
    const Vec2 block{columns * cell_.x + (columns - 1) * spacing_.x,
                     rows * cell_.y + (rows - 1) * spacing_.y};
    const float x0 = padding_.left + (inner.x - block.x) * HorizontalFraction(alignment_);
    const float y0 = padding_.top + (inner.y - block.y) * VerticalFraction(alignment_);
    for (int i = 0; i < n; ++i) {
        // With 3 columns, child 4 lands in column 1, row 1. A short last row starts at the block's
        // left edge.
        const int col = i % columns, row = i / columns;
        Place(*children[i], x0 + col * (cell_.x + spacing_.x), y0 + row * (cell_.y + spacing_.y), cell_);
    }
}

}  // namespace torvane
