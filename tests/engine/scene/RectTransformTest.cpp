#include <gtest/gtest.h>

#include "SceneTestSupport.h"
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

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vec2 bottomLeft, topRight;
};

TEST_F(RectTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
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
    ExpectNear(c[0], {225, 0});
    ExpectNear(c[1], {175, 0});
    ExpectNear(c[2], {175, 200});
    ExpectNear(c[3], {225, 200});
    ExpectNear(rt.Position().xy(), {200, 100});
    ExpectNear(rt.LossyScale(), {2, 1});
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
    strip.Rect().SetSizeDelta({0, 10});
    EXPECT_FLOAT_EQ(strip.Rect().Size().x, 400);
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
    child.Rect().SetPivot({0.2f, 0.9f});
    child.Rect().SetPosition({321, 123, 7});
    ExpectNear(child.Rect().Position().xy(), {321, 123}, 0.01f);
    EXPECT_FLOAT_EQ(child.Rect().Position().z, 7);
}

}  // namespace
}  // namespace torvane
