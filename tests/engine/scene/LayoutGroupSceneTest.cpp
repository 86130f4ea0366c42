/*
 * Checks where layout groups put the children of a node: in a column, a row or a grid. A test adds
 * a group component, creates children through the fixture and steps the world a frame, since
 * placing happens then unless LayoutNow is called; positions are read back as y-down top-left
 * corners. Some tests then change a child, the sibling order or the group's own size and expect
 * the next frame to follow.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::ExpectNear;

// Groups are 300 x 400 with their lower-left corner at the world origin, so a
// child's top-left corner (x, y-down) is the world point (x, 400 - y).
struct LayoutTest : ::testing::Test {
    World world;
    Node& group = world.SceneRoot().CreateChild("Group");
    LayoutTest() { group.Rect().Place({0, 0}, {300, 400}); }

    Node& Child(const char* name, Vec2 size) {
        Node& n = group.CreateChild(name);
        n.Rect().Place({0.5f, 0.5f}, size);
        return n;
    }
    static Vec2 TopLeft(const Node& n) {
        // Corner 1 is the top-left one. World y grows upwards, so subtracting it from the group's
        // height of 400 turns it into a distance from the top.
        const Vec2 tl = n.Rect().WorldCorners()[1];
        return {tl.x, 400 - tl.y};
    }
    void Frame() { world.Step(1 / 60.0f); }
};

TEST_F(LayoutTest, VerticalStacksActiveChildrenWithPaddingAndSpacing) {
    auto& v = group.AddComponent<VerticalLayoutGroup>();
    v.SetPadding({10, 10, 20, 20});
    v.SetSpacing(5);
    v.SetChildAlignment(Alignment::UpperCenter);
    Node& a = Child("A", {100, 50});
    Node& hidden = Child("Hidden", {999, 999});
    hidden.SetActive(false);
    Node& b = Child("B", {80, 30});
    Frame();
    ExpectNear(TopLeft(a), {100, 20});  // centred in the 280 wide padded area
    // 10 + (280 - 80) / 2 = 110 across and 20 + 50 + 5 = 75 down: the inactive child takes up
    // neither height nor spacing.
    ExpectNear(TopLeft(b), {110, 75});
    ExpectNear(b.Rect().Size(), {80, 30});

    hidden.SetActive(true);
    Frame();
    ExpectNear(TopLeft(b), {110, 20 + 50 + 5 + 999 + 5});

    v.SetStretchWidth(true);
    v.SetChildAlignment(Alignment::LowerLeft);
    hidden.SetActive(false);
    Frame();
    ExpectNear(TopLeft(a), {10, 400 - 20 - 30 - 5 - 50});
    ExpectNear(b.Rect().Size(), {280, 30});
}

TEST_F(LayoutTest, HorizontalRowsAlignTheBlock) {
    auto& h = group.AddComponent<HorizontalLayoutGroup>();
    h.SetSpacing(10);
    h.SetChildAlignment(Alignment::MiddleRight);
    Node& a = Child("A", {50, 100});
    Node& b = Child("B", {70, 40});
    Frame();
    // The block is 50 + 10 + 70 = 130 wide and ends at the right edge. In height each child is
    // centred by itself: (400 - 100) / 2 = 150 and (400 - 40) / 2 = 180.
    ExpectNear(TopLeft(a), {300 - 130, 150});
    ExpectNear(TopLeft(b), {300 - 70, 180});
}

TEST_F(LayoutTest, LaysOutOnlyWhenSomethingChanged) {
    group.AddComponent<VerticalLayoutGroup>();
    Node& a = Child("A", {100, 50});
    Frame();
    ExpectNear(TopLeft(a), {0, 0});

    a.Rect().SetAnchoredPosition(a.Rect().AnchoredPosition() + Vec2{7, 0});  // moved by hand
    // Two frames, so that a layout delayed by one frame would also show.
    Frame();
    Frame();
    ExpectNear(TopLeft(a), {7, 0});  // nothing changed for the group: no layout

    Node& b = Child("B", {10, 10});  // a new child: laid out again
    Frame();
    ExpectNear(TopLeft(a), {0, 0});
    ExpectNear(TopLeft(b), {0, 50});

    a.Rect().SetSizeDelta({100, 80});  // a child grows: the next one moves down
    Frame();
    ExpectNear(TopLeft(b), {0, 80});
    b.SetAsFirstSibling();  // reordered
    Frame();
    ExpectNear(TopLeft(a), {0, 10});
}

TEST_F(LayoutTest, FollowsItsOwnSizeAndCanLayOutAtOnce) {
    auto& v = group.AddComponent<VerticalLayoutGroup>();
    v.SetChildAlignment(Alignment::MiddleCenter);
    Node& a = Child("A", {100, 100});
    v.LayoutNow();  // before any frame
    ExpectNear(TopLeft(a), {100, 150});
    group.Rect().SetSizeDelta({500, 400});
    Frame();
    ExpectNear(TopLeft(a), {200, 150});
}

TEST(GridShape, CountsColumnsAndRows) {
    using C = GridLayoutGroup::Constraint;
    struct Case {
        int n;
        float width;
        C constraint;
        int count;
        std::pair<int, int> shape;
    };
    // Width 450 holds 3 columns, as a fourth would need 4 x 140 + 3 x 10 = 590. Fixed counts work
    // without a width, and the other number is rounded up: 7 in 2 rows makes 4 columns.
    const Vec2 cell{140, 160}, spacing{10, 10};
    const Case cases[] = {
        {5, 450, C::Flexible, 1, {3, 2}},
        {6, 440, C::Flexible, 1, {3, 2}},  // 3 x 140 + 2 x 10 fits exactly
        {6, 439, C::Flexible, 1, {2, 3}},
        {2, 1000, C::Flexible, 1, {2, 1}},  // fewer children than room
        {5, 50, C::Flexible, 1, {1, 5}},    // narrower than a cell: still one column
        {7, 0, C::FixedColumnCount, 3, {3, 3}},
        {7, 0, C::FixedRowCount, 2, {4, 2}},
        {0, 450, C::Flexible, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridLayoutGroup::GridShape(c.n, c.width, cell, spacing, c.constraint, c.count), c.shape)
            << c.n << " in " << c.width;
}

TEST_F(LayoutTest, GridFillsRowsWithCellsOfOneSize) {
    auto& grid = group.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({90, 100});
    grid.SetSpacing({15, 20});
    grid.SetPadding({0, 0, 10, 0});
    grid.SetChildAlignment(Alignment::UpperCenter);
    std::vector<Node*> cells;
    for (const char* name : {"0", "1", "2", "3"}) cells.push_back(&Child(name, {5, 5}));
    Frame();
    // Three columns (3 x 90 + 2 x 15 = 300), centred block of exactly 300.
    ExpectNear(TopLeft(*cells[0]), {0, 10});
    ExpectNear(TopLeft(*cells[2]), {210, 10});
    ExpectNear(TopLeft(*cells[3]), {0, 130});
    ExpectNear(cells[3]->Rect().Size(), {90, 100});

    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    Frame();
    // Two columns take 2 x 90 + 15 = 195, leaving 52.5 on each side. Cell 3 is now second in the
    // second row, one step of 90 + 15 to the right.
    ExpectNear(TopLeft(*cells[3]), {52.5f + 105, 130});  // block of 195 centred in 300
}

}  // namespace
}  // namespace torvane
