// Pictures that repeat (the scrolling theme pattern) and pictures cut at their
// parent's edges (a glint sweeping over a button); a pattern moving under the
// table redraws only itself.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Image.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/SceneBits.h"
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
    auto& tiles = testing::PlaceBox(world.SceneRoot(), "Pattern", {10, 10, 100, 40}).AddComponent<Image>();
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
    Node& button = testing::PlaceBox(world.SceneRoot(), "Button", {100, 100, 60, 40});
    auto& shine = testing::PlaceBox(button, "Glint", {-30, -10, 50, 60}).AddComponent<Image>();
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

// The theme's layout: a pattern scrolling under the whole window (over an
// opaque fill, or straight over the table colour), the table above it.
class PatternBeatTest : public TilingTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TilingTest::SetUp();
        if (IsSkipped()) return;
        const Vec2 size = video->PixelSize();
        Node& background = testing::PlaceBox(world.SceneRoot(), "Pattern", {0, 0, size.x, size.y});
        if (GetParam()) background.AddComponent<Image>().SetColor(Color{0.1f, 0.2f, 0.3f, 1});
        tiles = &testing::PlaceBox(background, "Surface", {0, 0, size.x, size.y}).AddComponent<Image>();
        tiles->SetSprite("halves");
        tiles->SetTiling({20, 20});
        tiles->SetColor(Color{1, 1, 1, 0.55f});
        testing::PlaceBox(world.SceneRoot(), "Panel", {40, 40, 120, 100}).AddComponent<Image>().SetColor(Color{0.9f, 0.9f, 0.8f, 1});
        testing::PlaceBox(world.SceneRoot(), "Felt", {100, 60, 150, 120}).AddComponent<Image>().SetColor(Color{0, 0.5f, 0.2f, 0.6f});
        moving = &testing::PlaceBox(world.SceneRoot(), "Card", {20, 150, 30, 40});
        moving->AddComponent<Image>().SetColor(Color{1, 0, 1, 0.8f});
    }
    // What a renderer that never saw an earlier frame draws of the same list.
    std::vector<Uint32> Fresh() {
        SdlRenderer fresh(fonts, pictures.Path());
        fresh.Background = Color::Black();
        fresh.SetTarget(video->Surface());
        fresh.Render(list);
        std::vector<Uint32> px = Screen();
        renderer->Invalidate();
        return px;
    }
    static int Largest(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
        return worst;
    }
    Image* tiles = nullptr;
    Node* moving = nullptr;
};

TEST_P(PatternBeatTest, ABeatRedrawsOnlyThePatternAndShowsWhatAFullRedrawShows) {
    Vec2 offset{};
    auto beat = [&] {
        offset.x += 0.15f;
        offset.y += 0.1f;
        tiles->SetTileOffset(offset);
        const auto drawn = renderer->GetStats().ItemsDrawn;
        Frame();
        return renderer->GetStats().ItemsDrawn - drawn;
    };
    Frame();
    beat();  // the first beat composes what lies above the pattern
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(beat(), 2u) << "beat " << i << ": only what is under the table is drawn";
        const std::vector<Uint32> shown = Screen();
        EXPECT_LE(Largest(shown, Fresh()), 2) << "beat " << i;
        Frame();  // after the fresh renderer: the window drawn again as it was
    }
    // Something above moves on the same beat: it is redrawn, and only it.
    moving->Rect().SetAnchoredPosition({60, 120});
    EXPECT_LE(beat(), 4u);
    const std::vector<Uint32> shown = Screen();
    EXPECT_LE(Largest(shown, Fresh()), 2);
}

TEST_P(PatternBeatTest, AVeilFadingOverTheTableRedrawsOnlyTheVeilOverTheComposedFrame) {
    const Vec2 size = video->PixelSize();
    auto& veil = testing::PlaceBox(world.SceneRoot(), "Veil", {0, 0, size.x, size.y}).AddComponent<Image>();
    Vec2 offset{};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        offset.x += 0.15f;
        tiles->SetTileOffset(offset);
        veil.SetColor(Color{0.05f, 0.1f, 0.1f, 1.0f - 0.15f * static_cast<float>(i)});
        const auto drawn = renderer->GetStats().ItemsDrawn;
        Frame();
        if (i >= 2) {
            EXPECT_LE(renderer->GetStats().ItemsDrawn - drawn, 3u) << "the pattern, its fill and the veil";
            const std::vector<Uint32> shown = Screen();
            EXPECT_LE(Largest(shown, Fresh()), 2);
            Frame();
        }
    }
}

TEST_P(PatternBeatTest, AnOffsetThatMovesNoWholePixelRedrawsNothing) {
    Frame();
    tiles->SetTileOffset({0.5f, 0});
    Frame();
    tiles->SetTileOffset({0.51f, 0.001f});  // a fifth of a pixel on a 20-pixel tile
    world.Draw(list);
    EXPECT_TRUE(renderer->Render(list).empty());
}

INSTANTIATE_TEST_SUITE_P(OverAFillOrTheTable, PatternBeatTest, ::testing::Bool());

}  // namespace
}  // namespace torvane
