/*
 * Checks how canvases and cameras map between reference units, world positions and screen pixels.
 * The scale is tested first as a plain function of the screen size, then through a canvas in a
 * world whose screen changes, and then with a camera that narrows or shifts what is shown.
 * Expected positions are worked out for a 1280 x 720 screen, the size the tests take a new World
 * to have.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::ExpectNear;
using Match = Canvas::ScreenMatchMode;

// The width and height ratios are blended as logarithms: 0.5 and 1 at an even match give the
// square root of 0.5, while 2 and 0.5 cancel out to 1. Expand takes the smaller ratio and Shrink
// the larger, so 3840 x 1080 gives 1 and 2. A screen without a usable size gives 1.
TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        Match mode;
        float scale;
    };
    const Vec2 ref{1920, 1080};
    const Case cases[] = {
        {{1920, 1080}, 0.5f, Match::MatchWidthOrHeight, 1},
        {{3840, 2160}, 0.5f, Match::MatchWidthOrHeight, 2},
        {{960, 1080}, 0, Match::MatchWidthOrHeight, 0.5f},
        {{960, 1080}, 1, Match::MatchWidthOrHeight, 1},
        {{960, 1080}, 0.5f, Match::MatchWidthOrHeight, std::sqrt(0.5f)},
        {{3840, 540}, 0.5f, Match::MatchWidthOrHeight, 1},  // twice as wide, half as tall
        {{3840, 1080}, 0.5f, Match::Expand, 1},
        {{3840, 1080}, 0.5f, Match::Shrink, 2},
        {{0, 0}, 0.5f, Match::MatchWidthOrHeight, 1},  // a minimised window
        {{-5, 100}, 0.5f, Match::Expand, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Canvas::ComputeScale(c.screen, ref, c.match, c.mode), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

struct CanvasTest : ::testing::Test {
    World world;
    Node& node = world.SceneRoot().CreateChild("HUDCanvas");
    Canvas& canvas = node.AddComponent<Canvas>();
};

TEST_F(CanvasTest, CoversTheScreenInReferenceUnits) {
    // 1280 x 720 against 1920 x 1080: two thirds either way.
    EXPECT_NEAR(canvas.ScaleFactor(), 2.0f / 3.0f, 1e-5f);
    ExpectNear(node.Rect().Size(), {1920, 1080}, 0.01f);
    // Corner 0 is the lower left and corner 2 the upper right. Corners are in screen pixels, while
    // Size stays in reference units.
    ExpectNear(node.Rect().WorldCorners()[0], {0, 0}, 0.01f);
    ExpectNear(node.Rect().WorldCorners()[2], {1280, 720}, 0.01f);

    // An element 960 reference pixels left of the centre sits on the left edge.
    Node& left = node.CreateChild("Left");
    // The offset places the element's centre, so half its width of 140 is added to -960 to bring
    // the left edge to 0. The lower edge is half its height, 80 units or 53.3 pixels, below the
    // middle at 360.
    left.Rect().Place({0.5f, 0.5f}, {140, 160}, {-960 + 70, 0});
    ExpectNear(left.Rect().WorldCorners()[0], {0, 360 - 80 * 2.0f / 3.0f}, 0.01f);
    ExpectNear(left.Rect().Size(), {140, 160});

    world.SetScreenSize({720, 1280});  // turned to portrait
    ExpectNear(node.Rect().WorldCorners()[2], {720, 1280}, 0.01f);
    // The ratios are 720 / 1920 = 0.375 and 1280 / 1080 = 1.185; the root of their product is
    // again two thirds.
    EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(720.0f / 1920 * 1280.0f / 1080), 1e-4f);
    ExpectNear(left.Rect().Position().xy(), {360 + (-960 + 70) * canvas.ScaleFactor(), 640}, 0.05f);

    // Minimised: the scale and size stay, nothing turns NaN.
    const Vec2 size = node.Rect().Size();
    world.SetScreenSize({0, 0});
    ExpectNear(node.Rect().Size(), size);
    EXPECT_TRUE(std::isfinite(node.Rect().WorldCorners()[2].x));
}

TEST_F(CanvasTest, ANestedCanvasLeavesItsRectangleAlone) {
    Node& inner = node.CreateChild("Inner");
    inner.Rect().Place({0, 0}, {300, 200}, {10, 10});
    inner.AddComponent<Canvas>();
    ExpectNear(inner.Rect().Size(), {300, 200});
    ExpectNear(inner.Rect().AnchoredPosition(), {10, 10});
}

TEST_F(CanvasTest, ACanvasDrawnByACameraCoversItsViewportAndMovesWithIt) {
    Node& camNode = world.SceneRoot().CreateChild("GUI Camera");
    // Puts the camera ahead of the canvas, so that its background comes before the image in the
    // draw list.
    camNode.SetSiblingIndex(0);
    Camera& cam = camNode.AddComponent<Camera>();
    // The viewport's lower edge is at 0.125 x 720 = 90 and its upper edge at 0.875 x 720 = 630.
    cam.SetViewportRect({0, 0.125f, 1, 0.75f});  // bars above and below
    canvas.SetRenderCamera(&cam);
    ExpectNear(node.Rect().WorldCorners()[0], {0, 90}, 0.01f);
    ExpectNear(node.Rect().WorldCorners()[2], {1280, 630}, 0.01f);

    node.AddComponent<Image>();
    DrawList list;
    world.Draw(list);
    ASSERT_EQ(list.Size(), 2u);  // the camera's background, then the image
    EXPECT_EQ(list.Items()[0].source, &cam);
    ExpectNear(list.Items()[1].corners[0], {0, 90}, 0.01f);

    // The camera moves right: what it shows moves left on screen.
    camNode.Rect().SetPosition({650, 360, 0});
    // From its home at x = 640 the camera has moved 10, so the corner shows at -10. The item keeps
    // its own corners; the shift comes from the recorded view, which ScreenCorners applies.
    world.Draw(list);
    ExpectNear(list.ScreenCorners(1)[0], {-10, 90}, 0.01f);
    ASSERT_EQ(list.Views().size(), 1u);
    ExpectNear(list.Items()[1].corners[0], {0, 90}, 0.01f);  // kept as seen from home
}

TEST(Camera, GuiCameraMapsTheViewportOntoTheScreen) {
    World world;
    Node& camNode = world.SceneRoot().CreateChild("GUI Camera");
    Camera& cam = camNode.AddComponent<Camera>();
    EXPECT_TRUE(cam.IsIdentityView());
    // Half the screen height of 720, so one world unit covers one pixel.
    EXPECT_FLOAT_EQ(cam.OrthographicSize(), 360);
    EXPECT_NEAR(cam.Aspect(), 16.0f / 9.0f, 1e-5f);
    ExpectNear(cam.ViewportToWorldPoint({0, 0, 0}).xy(), {0, 0});
    ExpectNear(cam.ViewportToWorldPoint({1, 1, 0}).xy(), {1280, 720});
    ExpectNear(cam.WorldToViewportPoint({320, 540, 0}).xy(), {0.25f, 0.75f});

    cam.SetViewportRect({0.125f, 0, 0.75f, 1});  // bars left and right
    ExpectNear(cam.ViewportToWorldPoint({0, 0, 0}).xy(), {160, 0});
    ExpectNear(cam.ViewportToWorldPoint({1, 1, 0}).xy(), {1120, 720});

    // Zoomed, turned and moved, the conversions still undo each other.
    cam.SetOrthographicSize(200);
    camNode.Rect().SetLocalRotation(12);
    camNode.Rect().SetPosition({500, 300, 0});
    EXPECT_FALSE(cam.IsIdentityView());
    const Vec3 p{123, 456, 0};
    ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)).xy(), p.xy(), 0.01f);
    ExpectNear(cam.WorldToScreenPoint({500, 300, 0}).xy(), cam.PixelRect().Center(), 0.01f);

    // Without a clear there is no background item, and nothing else in this world draws.
    cam.SetClear(Camera::ClearMode::None);
    DrawList list;
    world.Draw(list);
    EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
}  // namespace torvane
