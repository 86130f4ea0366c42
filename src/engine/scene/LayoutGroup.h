#pragma once
// Places a node's active children in a row, a column or a grid. A group lays
// out in LateUpdate, and only when something changed: a child added, removed,
// reordered, shown, hidden or resized, a setting, or the group's own size.
// Children are anchored to the group's top-left corner; a later layout moves
// them back, so animate a child inside a wrapper, not the laid-out child.
// Children the group should leave alone go in another node.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Alignment.h"
#include "engine/scene/Component.h"

namespace torvane {

class LayoutGroup : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const Padding&) const = default;
    };

    const Padding& GetPadding() const { return padding_; }
    void SetPadding(Padding p);
    // Where the block of children sits inside the padded area.
    Alignment ChildAlignment() const { return alignment_; }
    void SetChildAlignment(Alignment a);

    void MarkLayoutDirty() { dirty_ = true; }
    // Lays the children out at once (builders that need positions before the
    // first frame ends).
    void LayoutNow();

protected:
    LayoutGroup() = default;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnChildrenChanged() override;

    // Positions `children` (active, in sibling order) in the padded area of
    // the group's rectangle, `inner` = its size minus padding.
    virtual void Arrange(const std::vector<Node*>& children, Vec2 inner) = 0;
    // Puts a child's top-left corner at (x, y) from the group's top-left
    // (y downwards) with the given size.
    void Place(Node& child, float x, float y, Vec2 size);

    Padding padding_;
    Alignment alignment_ = Alignment::UpperLeft;

private:
    bool dirty_ = true;
    bool arranging_ = false;
    Vec2 laidOutSize_{-1, -1};
};

// Children side by side, left to right, keeping their sizes; or stretched to
// the padded height with stretchHeight.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s);
    void SetStretchHeight(bool stretch);

protected:
    void Arrange(const std::vector<Node*>& children, Vec2 inner) override;

private:
    float spacing_ = 0;
    bool stretch_ = false;
};

// Children stacked top to bottom, keeping their sizes; or stretched to the
// padded width with stretchWidth.
class VerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s);
    void SetStretchWidth(bool stretch);

protected:
    void Arrange(const std::vector<Node*>& children, Vec2 inner) override;

private:
    float spacing_ = 0;
    bool stretch_ = false;
};

// Children in cells of one size, filled row by row from the top-left. Flexible:
// as many columns as fit the padded width; or a fixed number of columns or rows.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 CellSize() const { return cell_; }
    void SetCellSize(Vec2 size);
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing);
    Constraint GetConstraint() const { return constraint_; }
    int ConstraintCount() const { return count_; }
    void SetConstraint(Constraint c, int count = 1);

    // Columns and rows used for `n` children in a padded width.
    static std::pair<int, int> GridShape(int n, float innerWidth, Vec2 cell, Vec2 spacing, Constraint c,
                                         int count);

protected:
    void Arrange(const std::vector<Node*>& children, Vec2 inner) override;

private:
    Vec2 cell_{100, 100};
    Vec2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int count_ = 1;
};

}  // namespace torvane
