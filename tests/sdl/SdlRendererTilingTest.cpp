// Pictures that repeat (the scrolling theme pattern) and pictures cut at their
// parent's edges (a glint sweeping over a button).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Image.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/TempFiles.h"
#include "support/WindowFixture.h"

namespace torvane {
namespace {

using testing::Near;

class TilingTest : public testing::WindowTest {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        if (IsSkipped()) return;
        // A tile whose left half is red and right half blue.
        testing::WriteText(pictures.Path() / "halves.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
                           R"(<rect x="0" y="0" width="10" height="20" fill="#FF0000"/>)"
                           R"(<rect x="10" y="0" width="10" height="20" fill="#0000FF"/></svg>)");
        world.SetScreenSize(video->PixelSize());
        renderer = std::make_unique<SdlRenderer>(fonts, pictures.Path());
        renderer->Background = Color::Black();
        renderer->SetTarget(video->Surface());
    }
    void TearDown() override {
        renderer.reset();
        testing::WindowTest::TearDown();
    }
    Node& Box(Node& parent, const char* name, Rect r) {
        Node& n = parent.CreateChild(name);
        n.Rect().SetAnchors({0, 0}, {0, 0});
        n.Rect().SetPivot({0, 0});
        n.Rect().SetSizeDelta(r.Size());
        n.Rect().SetAnchoredPosition(r.Min());
        return n;
    }
    void Frame() {
        world.Draw(list);
        renderer->Render(list);
    }

    testing::TempFolder pictures;
    World world;
    DrawList list;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(TilingTest, ATiledPictureRepeatsInsideItsRectangleAndScrollsByItsOffset) {
    auto& tiles = Box(world.SceneRoot(), "Pattern", {10, 10, 100, 40}).AddComponent<Image>();
    tiles.SetSprite("halves");
    tiles.SetTiling({20, 20});
    Frame();
    EXPECT_TRUE(Near(Pixel(15, 20), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(25, 20), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(95, 40), 255, 0, 0)) << "the fifth tile along";
    EXPECT_TRUE(Near(Pixel(115, 20), 0, 0, 0)) << "nothing past the rectangle";
    EXPECT_TRUE(Near(Pixel(15, 55), 0, 0, 0));
    // Half a tile on: the halves swap places.
    tiles.SetTileOffset({0.5f, 0});
    Frame();
    EXPECT_TRUE(Near(Pixel(15, 20), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(25, 20), 255, 0, 0));
}

TEST_F(TilingTest, APictureClippedToItsParentStopsAtTheParentsEdges) {
    Node& button = Box(world.SceneRoot(), "Button", {100, 100, 60, 40});
    auto& shine = Box(button, "Glint", {-30, -10, 50, 60}).AddComponent<Image>();
    shine.SetColor(Color{0, 1, 0, 1});
    shine.SetClipToParent(true);
    Frame();
    EXPECT_TRUE(Near(Pixel(110, 120), 0, 255, 0));
    EXPECT_TRUE(Near(Pixel(90, 120), 0, 0, 0)) << "left of the button";
    EXPECT_TRUE(Near(Pixel(110, 95), 0, 0, 0)) << "below the button";
    shine.SetClipToParent(false);
    Frame();
    EXPECT_TRUE(Near(Pixel(90, 120), 0, 255, 0));
}

}  // namespace
}  // namespace torvane
