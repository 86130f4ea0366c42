/*
 * Checks where rectangles land in the world, given anchors, pivot, offsets, scale, rotation and
 * their ancestors. The fixture's tests compare corners with values worked out by hand on a 400 x
 * 200 parent. The cache test instead replays a random history on two trees: one is read after each
 * step, the other is built anew and read at the end, and both must agree exactly. Reads matter as
 * much as writes here, since a read is what can leave a computed layout behind to go stale.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::ExpectNear;

// A 400 x 200 parent whose lower-left corner is the world origin.
struct RectTest : ::testing::Test {
    World world;
    Node& parent = world.SceneRoot().CreateChild("Parent");
    Node& child = parent.CreateChild("Child");
    RectTest() { parent.Rect().Place({0, 0}, {400, 200}); }
};

// Inputs first, then the two expected corners in world coordinates, which equal parent coordinates
// because the parent starts at the origin.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vec2 bottomLeft, topRight;
};

TEST_F(RectTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    // The pivot lands on the anchor point plus the anchored position, and the size is the anchor
    // span plus sizeDelta. In the centred case the anchors meet at (200, 100), the pivot goes to
    // (210, 105), and half of 100 x 50 on each side gives (160, 80) to (260, 130). When the
    // anchors are apart, the pivot also picks the reference point between them: in the split case
    // the span is x 100 to 300 at y 100, so pivot (0, 1) refers to (100, 100) and the rectangle
    // hangs 40 below it.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 5}, {100, 50}, {160, 80}, {260, 130}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20}, {370, 160}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}, {345, 175}, {395, 195}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 30}, {10, 10}, {390, 40}},
        {"split anchors, top-left pivot",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 1},
         {0, 0},
         {0, 40},
         {100, 60},
         {300, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = child.Rect();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchored);
        rt.SetSizeDelta(c.sizeDelta);
        const auto corners = rt.WorldCorners();
        // Corner 0 is the bottom left and corner 2 the top right, as long as nothing is turned.
        ExpectNear(corners[0], c.bottomLeft);
        ExpectNear(corners[2], c.topRight);
        ExpectNear(rt.Size(), c.topRight - c.bottomLeft);
        // Offsets are the corners relative to the anchor points.
        const Vec2 anchorMinPoint = Vec2{400, 200}.Scale(c.anchorMin);
        const Vec2 anchorMaxPoint = Vec2{400, 200}.Scale(c.anchorMax);
        ExpectNear(rt.OffsetMin(), c.bottomLeft - anchorMinPoint);
        ExpectNear(rt.OffsetMax(), c.topRight - anchorMaxPoint);
    }
}

TEST_F(RectTest, SettingOneOffsetLeavesTheOtherCornerWhereItWas) {
    RectTransform& rt = child.Rect();
    rt.SetAnchors({0.2f, 0.1f}, {0.6f, 0.9f});  // anchor points (80, 20) and (240, 180)
    // An off-centre pivot makes this telling: moving one corner changes both the size and the
    // pivot's place, so a setter that adjusted just the size would drag the other corner along.
    rt.SetPivot({0.25f, 0.75f});
    rt.SetOffsetMin({5, 6});
    rt.SetOffsetMax({-7, -8});
    ExpectNear(rt.WorldCorners()[0], {85, 26});
    ExpectNear(rt.WorldCorners()[2], {233, 172});
    rt.SetOffsetMin({0, 0});
    ExpectNear(rt.WorldCorners()[0], {80, 20});
    ExpectNear(rt.WorldCorners()[2], {233, 172});
    EXPECT_EQ(rt.Pivot(), (Vec2{0.25f, 0.75f}));

    // Stretch sets both offsets and keeps the pivot.
    rt.Stretch({10, 20}, {-30, -40});
    ExpectNear(rt.WorldCorners()[0], {10, 20});
    ExpectNear(rt.WorldCorners()[2], {370, 160});
    EXPECT_EQ(rt.Pivot(), (Vec2{0.25f, 0.75f}));
}

TEST_F(RectTest, WorldCornersFollowScaleAndRotation) {
    RectTransform& rt = child.Rect();
    rt.Place({0, 0}, {100, 50}, {200, 100});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition({200, 100});
    rt.SetLocalScale({2, 1, 1});
    rt.SetLocalRotation(90);
    const auto c = rt.WorldCorners();
    // Scale applies before rotation. The half extents become (100, 25), and a quarter turn
    // counterclockwise maps (x, y) to (-y, x), so the bottom left at (-100, -25) from the pivot
    // goes to (25, -100), which is (225, 0). The corners keep their own order, bottom left, top
    // left, top right, bottom right, and turn with the rectangle.
    ExpectNear(c[0], {225, 0});
    ExpectNear(c[1], {175, 0});
    ExpectNear(c[2], {175, 200});
    ExpectNear(c[3], {225, 200});
    ExpectNear(rt.Position().xy(), {200, 100});
    // The scale is reported along the rectangle's own axes, so the turn does not swap it.
    ExpectNear(rt.LossyScale(), {2, 1});
    // Inside only because of the turn: the rectangle now spans x 175 to 225 and y 0 to 200.
    EXPECT_TRUE(rt.ContainsWorldPoint({200, 190}));
    EXPECT_FALSE(rt.ContainsWorldPoint({240, 100}));

    // A stretched grandchild covers exactly its parent, turned and scaled with it.
    Node& inner = child.CreateChild("Inner");
    inner.Rect().Stretch();
    const auto ic = inner.Rect().WorldCorners();
    for (int i = 0; i < 4; ++i) ExpectNear(ic[i], c[i]);

    rt.SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt.ContainsWorldPoint({200, 100}));  // scaled to nothing: hits nothing
}

TEST_F(RectTest, ChildrenFollowTheirParentsAndTheScreen) {
    Node& strip = child;
    strip.Rect().SetAnchors({0, 0}, {1, 0});
    // Across the stretched axis, sizeDelta is added to the parent's width, so 0 means exactly as
    // wide as the parent.
    strip.Rect().SetSizeDelta({0, 10});
    EXPECT_FLOAT_EQ(strip.Rect().Size().x, 400);
    // Nothing on the strip is touched here; its next read has to notice the parent's change.
    parent.Rect().SetSizeDelta({600, 200});
    EXPECT_FLOAT_EQ(strip.Rect().Size().x, 600);

    // Stretched under the scene root: the screen's width.
    Node& full = world.SceneRoot().CreateChild("Full");
    full.Rect().Stretch();
    ExpectNear(full.Rect().Size(), {1280, 720});
    world.SetScreenSize({800, 1200});
    ExpectNear(full.Rect().Size(), {800, 1200});
    ExpectNear(full.Rect().WorldCorners()[2], {800, 1200});
}

TEST_F(RectTest, SetPositionPutsThePivotOnAWorldPoint) {
    parent.Rect().SetLocalRotation(40);
    parent.Rect().SetLocalScale({1.5f, 0.5f, 1});
    // The parent's own depth makes the final check tell world z from local z.
    parent.Rect().SetLocalZ(3);
    // Stretched, so the pivot is not where the anchors meet; its layout
    // changed just before, so nothing about it is known yet.
    child.Rect().SetAnchors({0.1f, 0.2f}, {0.7f, 0.9f});
    child.Rect().SetPivot({0.2f, 0.9f});
    child.Rect().SetPosition({321, 123, 7});
    // Looser than the default tolerance, since the point passes through the parent's rotation and
    // uneven scale in floats.
    ExpectNear(child.Rect().Position().xy(), {321, 123}, 0.01f);
    EXPECT_FLOAT_EQ(child.Rect().Position().z, 7);
}

// One step of a tree's history: a setter, a move to another parent, a trip out
// of the world and back, or a new screen.
struct LayoutStep {
    // RandomHistory casts a number to this enum, so a new kind needs a larger range there as well
    // as a case in Apply.
    enum Kind { Anchored, Size, Scale, Turn, Pivot, Anchors, Move, MoveKeepingPlace, Detour, Screen } kind;
    // Indexes into LayoutTree::nodes; other is used as the new parent in moves.
    int node, other;
    // a lies within -50 to 50 and b within 0 to 1; Apply shifts them into what each setter needs.
    Vec2 a, b;
};

std::vector<LayoutStep> RandomHistory(int length) {
    // A fixed seed makes a failing step number reproducible.
    Random r(77);
    auto v = [&](float lo, float hi) { return Vec2{r.Range(lo, hi), r.Range(lo, hi)}; };
    std::vector<LayoutStep> steps;
    for (int i = 0; i < length; ++i) {
        // The integer range has to leave out its upper end: 10 stands for kinds 0 to 9, and the 7
        // below for nodes 0 to 6.
        const auto kind = static_cast<LayoutStep::Kind>(r.Range(0, 10));
        // Braces evaluate their elements from left to right, so the draws fall in the same order
        // with any compiler. Function arguments would not promise that.
        steps.push_back({kind, r.Range(0, 7), r.Range(0, 7), v(-50, 50), v(0, 1)});
    }
    return steps;
}

// Seven nodes under the scene root, three levels deep.
struct LayoutTree {
    World world;
    // Not owning. A node keeps its address and index wherever it is moved, so one step means the
    // same node in both trees.
    std::vector<Node*> nodes;
    LayoutTree() {
        Node& n0 = world.SceneRoot().CreateChild("N0");
        Node& n1 = n0.CreateChild("N1");
        Node& n2 = n1.CreateChild("N2");
        Node& n3 = n0.CreateChild("N3");
        Node& n4 = world.SceneRoot().CreateChild("N4");
        Node& n5 = n4.CreateChild("N5");
        Node& n6 = n5.CreateChild("N6");
        nodes = {&n0, &n1, &n2, &n3, &n4, &n5, &n6};
        for (Node* n : nodes) n->Rect().Place({0.5f, 0.5f}, {120, 80}, {10, -5});
    }
    // `look` reads the detoured node while it is out of the world.
    void Apply(const LayoutStep& s, bool look) {
        Node& n = *nodes[s.node];
        RectTransform& rt = n.Rect();
        Node& other = *nodes[s.other];
        // A node must not become its own parent or go beneath its own descendant. Whether a move
        // is allowed depends on the tree's shape alone, so both trees skip the same steps.
        const bool canMove = &other != &n && !other.IsDescendantOf(n);
        switch (s.kind) {
            case LayoutStep::Anchored:
                rt.SetAnchoredPosition(s.a);
                break;
            case LayoutStep::Size:
                // Shifted to between 10 and 110, so that the delta stays positive.
                rt.SetSizeDelta(s.a + Vec2{60, 60});
                break;
            case LayoutStep::Scale:
                // Between 0.5 and 1.5, so the scale never reaches zero, where keeping a place in
                // the world would have no solution.
                rt.SetLocalScale({s.b.x + 0.5f, s.b.y + 0.5f, 1});
                break;
            case LayoutStep::Turn:
                rt.SetLocalRotation(s.a.x);
                break;
            case LayoutStep::Pivot:
                rt.SetPivot(s.b);
                break;
            case LayoutStep::Anchors:
                // The minimum stays within 0 to 0.5 and the maximum is half the parent further on,
                // so the anchors never cross.
                rt.SetAnchors(s.b * 0.5f, s.b * 0.5f + Vec2{0.5f, 0.5f});
                break;
            case LayoutStep::Move:
            case LayoutStep::MoveKeepingPlace:
                if (canMove) n.SetParent(&other, s.kind == LayoutStep::MoveKeepingPlace);
                break;
            case LayoutStep::Detour:
                if (canMove) {
                    // Detaching hands ownership to the caller. The node has to be added back
                    // before this pointer goes out of scope, or the entry in nodes would dangle.
                    auto owned = n.SetParent(nullptr);
                    if (look) (void)owned->Rect().WorldCorners();
                    other.AddChild(std::move(owned));
                }
                break;
            case LayoutStep::Screen:
                // About 700 to 1100 wide and 300 to 700 high.
                world.SetScreenSize(Vec2{900, 500} + s.a * 4.0f);
                break;
        }
    }
    std::vector<std::array<Vec2, 4>> Corners() const {
        std::vector<std::array<Vec2, 4>> out;
        for (Node* n : nodes) out.push_back(n->Rect().WorldCorners());
        return out;
    }
};

// A tree read after every change must show what a tree that never computed
// anything before shows: no kept layout outlives a change it depends on.
TEST(RectLayoutCache, AKeptLayoutEqualsAFreshOneAfterMovesReparentingAndResizes) {
    const std::vector<LayoutStep> history = RandomHistory(90);
    // Read once before the history starts, so that each node already has a layout that the first
    // step can outdate.
    LayoutTree kept;
    (void)kept.Corners();
    for (std::size_t k = 0; k < history.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "after step " << k << " (kind " << history[k].kind << ")");
        kept.Apply(history[k], true);
        // Reading only part of the tree leaves the rest stale-prone too.
        if (k % 3 == 0)
            (void)kept.nodes[history[k].other]->Rect().Size();
        else
            (void)kept.Corners();
        auto fresh = std::make_unique<LayoutTree>();
        // Replays from the start without looking at detoured nodes. The cost grows with the square
        // of the length: 90 steps mean 4095 applications.
        for (std::size_t i = 0; i <= k; ++i) fresh->Apply(history[i], false);
        const auto want = fresh->Corners();
        const auto got = kept.Corners();
        for (std::size_t n = 0; n < want.size(); ++n)
            for (int c = 0; c < 4; ++c) {
                // Exact on purpose: a kept layout must come from the same arithmetic as a fresh
                // one, and a tolerance could hide a slightly stale value.
                EXPECT_EQ(got[n][c].x, want[n][c].x) << "node " << n << " corner " << c;
                EXPECT_EQ(got[n][c].y, want[n][c].y) << "node " << n << " corner " << c;
            }
        // Later steps build on the same tree and would repeat the mismatch, so the first bad step
        // is the one reported.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST_F(RectTest, AGrandchildFollowsAnAncestorThatMovesAfterOnlyTheMiddleWasRead) {
    Node& grandchild = child.CreateChild("Grandchild");
    child.Rect().Place({0, 0}, {100, 100}, {});
    grandchild.Rect().Place({0, 0}, {10, 10}, {});
    ExpectNear(grandchild.Rect().Position().xy(), {0, 0});
    parent.Rect().SetAnchoredPosition({50, 0});
    // Reading the child brings it up to date while the grandchild is still stale from the first
    // move. The second move must reach the grandchild all the same, so invalidation cannot rely on
    // the two being in the same state.
    ExpectNear(child.Rect().Position().xy(), {50, 0});
    parent.Rect().SetAnchoredPosition({70, 30});
    ExpectNear(grandchild.Rect().Position().xy(), {70, 30});

    // A subtree laid out outside the world, then put under a moved parent.
    auto loose = std::make_unique<Node>("Loose");
    Node& inner = loose->CreateChild("Inner");
    inner.Rect().Place({0, 0}, {10, 10}, {5, 5});
    loose->Rect().Place({0, 0}, {20, 20}, {});
    // This read matters: it gives Inner a layout from outside the world, which the attachment
    // below has to discard.
    ExpectNear(inner.Rect().Position().xy(), {5, 5});
    parent.Rect().SetAnchoredPosition({100, 0});
    parent.AddChild(std::move(loose));
    ExpectNear(inner.Rect().Position().xy(), {105, 5});

    // The same between two trees that are both outside any world.
    Node holder("Holder");
    // With no world to supply a screen, the top node is given the rectangle that it anchors to.
    holder.Rect().SetRootRect({0, 0, 400, 400});
    holder.Rect().Place({0, 0}, {400, 400});
    Node& shelf = holder.CreateChild("Shelf");
    shelf.Rect().Place({0, 0}, {50, 50}, {30, 0});
    auto box = std::make_unique<Node>("Box");
    box->Rect().Place({0, 0}, {10, 10}, {1, 2});
    ExpectNear(box->Rect().Position().xy(), {1, 2});
    shelf.AddChild(std::move(box));
    // The unique_ptr is empty after the move, so the box is reached through its new parent: 30 + 1
    // and 0 + 2.
    ExpectNear(shelf.Child(0)->Rect().Position().xy(), {31, 2});
}

}  // namespace
}  // namespace torvane
