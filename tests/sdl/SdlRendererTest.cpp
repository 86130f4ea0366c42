/*
 * Builds small scenes, renders them into the window's surface and judges the renderer by the
 * pixels, the damage rectangles and its counters. The main method is comparison: a frame made by a
 * shortcut, such as a partial redraw, a backdrop or a stepped raster, is copied and then set
 * against a full draw of the same list. Both draws land on one surface, so the copy has to come
 * first. After another renderer has drawn there, the fixture's own must be invalidated before it
 * draws again, as its record of what is on screen no longer holds.
 */
#include "engine/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "support/SceneBits.h"
#include "support/WindowFixture.h"

namespace torvane {
namespace {

using testing::Near;

const std::filesystem::path kRendererPictures = std::filesystem::path(TORVANE_ASSET_DIR) / "pictures";

class SdlRendererTest : public testing::WindowTest {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        if (IsSkipped()) return;
        world.SetScreenSize(video->PixelSize());
        renderer = std::make_unique<SdlRenderer>(fonts, kRendererPictures);
        renderer->Background = Color::Black();
        renderer->SetTarget(video->Surface());
    }
    // The renderer goes before the window, because its target is the window's surface.
    void TearDown() override {
        renderer.reset();
        testing::WindowTest::TearDown();
    }
    // Draws the world into the shared list and renders it, without stepping time. It returns a
    // reference, so a test that renders again while still needing the rectangles keeps a copy.
    const std::vector<SDL_Rect>& Frame() {
        world.Draw(list);
        return renderer->Render(list);
    }

    World world;
    DrawList list;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, SolidsAndTurnedQuadsLandWhereTheWorldPutsThem) {
    testing::AddImage(world.SceneRoot(), "Red", {10, 10, 40, 30}, Color{1, 0, 0, 1});
    Image& turned = testing::AddImage(world.SceneRoot(), "Blue", {150, 100, 60, 60}, Color{0, 0, 1, 1});
    // Moving the pivot to the middle means the position now names the centre: 150 + 30 and 100 +
    // 30 keep the square over its old box while it turns about its centre.
    turned.GetNode().Rect().SetPivot({0.5f, 0.5f});
    turned.GetNode().Rect().SetAnchoredPosition({180, 130});
    turned.GetNode().Rect().SetLocalRotation(45);
    testing::AddImage(world.SceneRoot(), "HalfGreen", {250, 200, 40, 30}, Color{0, 1, 0, 0.5f});
    Frame();

    EXPECT_TRUE(Near(Pixel(30, 25), 255, 0, 0));
    // The red box spans y 10 to 40, so 45 is just above it. Were y counted from the top, this
    // point would not be where the test expects black.
    EXPECT_TRUE(Near(Pixel(30, 45), 0, 0, 0)) << "y counts up from the bottom";
    EXPECT_TRUE(Near(Pixel(180, 130), 0, 0, 255));
    // The square's corners moved to its sides' middles: the old corner is empty,
    // the point straight above the centre at the old half-width is not.
    EXPECT_TRUE(Near(Pixel(153, 103), 0, 0, 0));
    // Turned by 45 degrees, the square reaches 30 * 1.414, about 42, above its centre. This point
    // is 35 above, outside the unturned square but inside the turned one.
    EXPECT_TRUE(Near(Pixel(180, 165), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(270, 215), 0, 128, 0)) << "alpha blends with what is under it";
}

TEST_F(SdlRendererTest, PicturesAreTintedAndKeepTheirShapeWhenAsked) {
    testing::AddImage(world.SceneRoot(), "Button", {20, 20, 120, 120}, Color{0, 1, 0, 1}, "ui/button");
    // A wide, thin picture in a square box: letterboxed, not stretched.
    testing::AddImage(world.SceneRoot(), "Divider", {160, 20, 150, 150}, Color::White(), "ui/divider").SetPreserveAspect(true);
    Frame();

    const SDL_Color button = Pixel(80, 80);
    // The tint multiplies the picture's colour, so pure green leaves next to nothing of red and
    // blue.
    EXPECT_GT(button.g, 150);
    EXPECT_LT(button.r, 40);
    EXPECT_LT(button.b, 40);
    // The box is centred on (235, 95) and ends at y 170, so this point is inside the box but in
    // the strip the thin picture leaves empty.
    EXPECT_TRUE(Near(Pixel(235, 160), 0, 0, 0)) << "above the letterboxed picture";
    const SDL_Color middle = Pixel(235, 95);
    EXPECT_GT(middle.r, 150) << "the divider's gold diamond";
}

TEST_F(SdlRendererTest, NineSliceBordersKeepTheirSizeWhenStretched) {
    // The panel's border is a 4-unit stroke near its edge; stretched whole to
    // three times its width it would be three times as thick.
    Image& panel = testing::AddImage(world.SceneRoot(), "Panel", {10, 20, 300, 200}, Color::White(), "ui/panel");
    panel.SetSliceBorder({24, 24, 24, 24});
    Frame();
    const SDL_Color edge = Pixel(10 + 2, 120);
    // Eleven units in is still within the 24-unit border. A 4-unit stroke stretched threefold
    // would be 12 thick and could reach this point.
    const SDL_Color inside = Pixel(10 + 11, 120);
    EXPECT_GT(edge.r, 150) << "the gold stroke";
    EXPECT_LT(inside.r, 80) << "the dark fill, just inside the stroke";
}

TEST_F(SdlRendererTest, AMissingPictureIsReportedOnceAndDrawsNothing) {
    LogCapture log;
    testing::AddImage(world.SceneRoot(), "Ghost", {0, 0, 100, 100}, Color::White(), "icons/no_such_picture");
    Frame();
    // A second item gives the next frame something to draw, so the missing picture is met again
    // and a repeated report would be counted.
    testing::AddImage(world.SceneRoot(), "Other", {200, 0, 10, 10}, Color::White());
    Frame();
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    EXPECT_TRUE(Near(Pixel(50, 50), 0, 0, 0));
}

TEST_F(SdlRendererTest, OnlyWhatChangedIsRedrawnAndTheResultMatchesAFullDraw) {
    for (int i = 0; i < 8; ++i) testing::AddImage(world.SceneRoot(), "Tile" + std::to_string(i), {i * 40.0f, 0, 38, 240}, Color{0.1f * i, 0.3f, 0.5f, 1});
    Image& marker = testing::AddImage(world.SceneRoot(), "Marker", {100, 100, 20, 20}, Color{1, 1, 0, 1});
    // The half-transparent picture covers part of the marker, so redrawing the marker must also
    // blend this one over it again, in the right order and just once.
    testing::AddImage(world.SceneRoot(), "Over", {105, 105, 40, 40}, Color{1, 0, 1, 0.5f}, "ui/button");
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_TRUE(Frame().empty()) << "nothing changed, nothing drawn";

    marker.SetColor(Color{0, 1, 1, 1});
    const auto damage = Frame();
    ASSERT_EQ(damage.size(), 1u);
    const SDL_Rect& d = damage[0];
    // The marker is 20 units square, which leaves 4 pixels for rounding the damage outwards.
    EXPECT_LE(d.w, 24);
    EXPECT_LE(d.h, 24);
    // Inside the marker but short of 105, where the overlapping picture begins, so the colour is
    // unmixed.
    EXPECT_TRUE(Near(Pixel(102, 102), 0, 255, 255));
    const auto partial = Screen();

    renderer->Invalidate();
    Frame();
    const auto whole = Screen();
    int differ = 0;
    // The count takes in every differing pixel, but the increment in the condition lets only the
    // first three be printed.
    for (std::size_t i = 0; i < whole.size(); ++i)
        if (whole[i] != partial[i] && differ++ < 3) ADD_FAILURE() << "pixel " << i % 320 << "," << i / 320 << ": " << std::hex << partial[i] << " vs " << whole[i];
    EXPECT_EQ(differ, 0) << "a partial redraw must leave the same pixels as a full one";
}

TEST_F(SdlRendererTest, AnItemThatComesGoesOrChangesPlaceRedrawsOnlyItsOwnRectangle) {
    for (int i = 0; i < 8; ++i) testing::AddImage(world.SceneRoot(), "Tile" + std::to_string(i), {i * 40.0f, 0, 38, 240}, Color{0.1f * i, 0.3f, 0.5f, 1});
    Image& low = testing::AddImage(world.SceneRoot(), "Low", {100, 100, 40, 40}, Color{1, 0, 0, 1});
    testing::AddImage(world.SceneRoot(), "High", {120, 120, 40, 40}, Color{0, 1, 0, 1});
    // The first frame draws the whole window; it has to be over before the damage of a single
    // change can be measured.
    for (int i = 0; i < 4; ++i) Frame();
    // Measures one change, then redraws everything and compares. The full redraw also leaves a
    // complete frame as the starting point for the next change.
    auto expectSmallAndTrue = [&](const char* what) {
        const auto damage = Frame();
        // The sum may count overlapping rectangles twice. The limit is 320 * 240 / 4 = 19200
        // pixels, while a 40 by 40 square has 1600.
        long area = 0;
        for (const SDL_Rect& d : damage) area += static_cast<long>(d.w) * d.h;
        EXPECT_LT(area, 320 * 240 / 4) << what;
        const auto partial = Screen();
        renderer->Invalidate();
        Frame();
        EXPECT_EQ(Screen(), partial) << what << ": the same pixels as a full redraw";
    };
    // A new item between the others: the list is longer, the rest is as it was.
    Node& arrival = testing::PlaceBox(world, "Arrival", {20, 20, 30, 30});
    arrival.SetSiblingIndex(3);
    arrival.AddComponent<Image>().SetColor(Color{1, 1, 0, 1});
    expectSmallAndTrue("an item came");
    // The red square goes above the green one: nothing changed but the order.
    low.GetNode().SetSiblingIndex(static_cast<int>(world.SceneRoot().ChildCount()) - 1);
    expectSmallAndTrue("two items swapped places");
    // The red square spans 100 to 140 and the green one 120 to 160 on both axes, so (125, 125)
    // lies in both.
    EXPECT_TRUE(Near(Pixel(125, 125), 255, 0, 0)) << "red on top where they overlap";
    arrival.SetActive(false);
    expectSmallAndTrue("an item went");
}

TEST_F(SdlRendererTest, WhatStaysStillIsDrawnOnceIntoABackdropWithTheSameResult) {
    testing::AddImage(world.SceneRoot(), "Back", {0, 0, 320, 240}, Color{0.1f, 0.2f, 0.3f, 1});
    testing::AddImage(world.SceneRoot(), "Shade", {0, 0, 320, 240}, Color{0, 0, 0, 0.4f});
    for (int i = 0; i < 6; ++i) testing::AddImage(world.SceneRoot(), "Card" + std::to_string(i), {20.0f + i * 45, 60, 40, 56}, Color::White(), "ui/button").GetNode().Rect().SetLocalRotation(i * 7.0f);
    Image& pulse = testing::AddImage(world.SceneRoot(), "Pulse", {130, 150, 60, 40}, Color{1, 0.8f, 0.2f, 1}, "ui/button");
    // Only the button's colour changes over these frames, which gives the renderer time to
    // recognise the rest as still.
    for (int i = 0; i < 40; ++i) {
        pulse.SetColor(Color{1, 0.8f, 0.2f + 0.01f * i, 1});
        Frame();
    }
    // The eight are Back, Shade and the six cards. The button was added last and so lies above
    // them all, which lets everything beneath it be one backdrop.
    EXPECT_EQ(renderer->BackdropItems(), 8u) << "everything but the changing button";
    const auto drawn = Screen();

    SdlRenderer fresh(fonts, kRendererPictures);
    fresh.Background = Color::Black();
    fresh.SetTarget(video->Surface());
    fresh.Render(list);
    // A renderer on its first frame has seen nothing stay still, so this shows that the comparison
    // is with a plain draw.
    EXPECT_EQ(fresh.BackdropItems(), 0u);
    EXPECT_EQ(Screen(), drawn) << "the backdrop must not change a pixel";
}

TEST_F(SdlRendererTest, AResizingPictureStepsThroughAFewRastersNotOnePerFrame) {
    Image& grow = testing::AddImage(world.SceneRoot(), "Grow", {10, 10, 100, 60}, Color::White(), "ui/button");
    Frame();
    const auto before = renderer->Pictures().Loads();
    // Every frame asks for a new size, from 101 by 61 to 140 by 100. One raster for each would
    // make 40 loads, against fewer than 8 allowed.
    for (int i = 1; i <= 40; ++i) {
        grow.GetNode().Rect().SetSizeDelta({100.0f + i, 60.0f + i});
        Frame();
    }
    EXPECT_LT(renderer->Pictures().Loads() - before, 8u);
}

TEST_F(SdlRendererTest, LabelsDrawTheirColourRuns) {
    if (!fonts.Available()) GTEST_SKIP() << "no font installed";
    SdlTextMeasurer measurer(fonts);
    world.GetServices().text = &measurer;
    auto& label = testing::PlaceBox(world, "Text", {10, 100, 300, 60}).AddComponent<Label>();
    label.SetFontSize(40);
    label.SetBold(true);
    label.SetColor(Color::White());
    label.SetText("<color=#FF0000FF>MMMM</color>MMMM");
    Frame();

    // The red run comes first: red glyphs on the left, white ones on the right.
    const int split = 10 + static_cast<int>(measurer.Width("MMMM", 40, true));
    int redLeft = 0, whiteLeft = 0, redRight = 0, whiteRight = 0;
    for (int x = 10; x < 310; x += 2)
        for (int y = 100; y < 160; y += 2) {
            // Glyph edges may stray a little over the boundary, so the columns within 4 pixels of
            // it are not counted.
            if (std::abs(x - split) < 4) continue;
            const SDL_Color c = Pixel(x, y);
            // Blended edge pixels over the black background may be neither red nor white, and then
            // count for neither side.
            const bool isRed = c.r > 200 && c.g < 60 && c.b < 60, isWhite = c.r > 200 && c.g > 200 && c.b > 200;
            (x < split ? redLeft : redRight) += isRed;
            (x < split ? whiteLeft : whiteRight) += isWhite;
        }
    EXPECT_GT(redLeft, 20);
    EXPECT_GT(whiteRight, 20);
    EXPECT_EQ(whiteLeft, 0);
    EXPECT_EQ(redRight, 0);
    // The measurer is a local and dies with this test body, while the fixture's world lives on, so
    // its pointer has to be cleared.
    world.GetServices().text = nullptr;
}

TEST(SdlTextMeasurer, WidthsGrowWithTheSizeAndTheWeight) {
    FontLibrary fonts;
    if (!fonts.Available()) GTEST_SKIP() << "no font installed";
    SdlTextMeasurer m(fonts);
    const float small = m.Width("Push your luck", 20, false);
    EXPECT_GT(small, 50);
    // Doubling the size has to double the width to within 2% of the small width, which is 1% of
    // the large one.
    EXPECT_NEAR(m.Width("Push your luck", 40, false), 2 * small, 0.02f * small);
    EXPECT_GT(m.Width("Push your luck", 20, true), small);
    EXPECT_EQ(m.Width("", 20, false), 0);
    // About 35.1 for size 30, give or take 3.
    EXPECT_NEAR(m.LineHeight(30, false), 30 * 1.17f, 30 * 0.1f);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// A nine-slice panel scaling in from small, as the pause menu's does.
class GrowingPanelTest : public SdlRendererTest {
protected:
    Image& Panel() {
        // Shown at twice its units, so its raster is too large to be made inline.
        Image& panel = testing::AddImage(world.SceneRoot(), "Panel", {40, 30, 120, 90}, Color::White(), "ui/panel");
        panel.SetSliceBorder({24, 24, 24, 24});
        return panel;
    }
    void Scale(Image& panel, float s) { panel.GetNode().Rect().SetLocalScale({s, s, 1}); }
    // Draws the last list again with a renderer that has no history, over the window's surface.
    // Callers must copy their own frame beforehand. The fixture's renderer is invalidated because
    // the pixels it left are gone.
    std::vector<Uint32> Fresh() {
        SdlRenderer fresh(fonts, kRendererPictures);
        fresh.Background = Color::Black();
        fresh.SetTarget(video->Surface());
        fresh.Render(list);
        auto shown = Screen();
        renderer->Invalidate();
        return shown;
    }
    // Pixels of `a` farther than a blur's worth from `b`.
    static int Apart(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        // A pixel counts once, however many of its three colour channels are more than 48 apart;
        // the break sees to that. Both pictures must be the same size, as one index serves both.
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 48) {
                    ++n;
                    break;
                }
        return n;
    }
};

TEST_F(GrowingPanelTest, ComesToRestLookingAsAFreshRenderDrawsIt) {
    Image& panel = Panel();
    // Slowly, a frame at a time, so the workers keep up with the few stepped
    // sizes: the growing frames end on a stepped raster already at hand.
    for (int i = 0; i <= 60; ++i) {
        // The scale runs from 0.6 to 2 in 60 steps; halfway, at i = 30, it is 0.6 + 0.7 = 1.3.
        Scale(panel, 0.6f + 1.4f * static_cast<float>(i) / 60);
        Frame();
        SDL_Delay(3);
    }
    // The frame loop draws again while the last frame was provisional.
    int frames = 0;
    // Goes on while work is pending or a stepped size is on screen. The cap of 400 keeps a
    // renderer that never settles from hanging the test; the two zero checks below then fail.
    for (; frames < 400 && (renderer->GetStats().Pending > 0 || renderer->GetStats().Stepped > 0); ++frames) {
        SDL_Delay(2);
        Frame();
    }
    // Had the last growing frame already been final, the loop would not have run and the test
    // would prove nothing about settling.
    EXPECT_GT(frames, 0) << "the last growing frame drew the panel at a stepped size";
    EXPECT_EQ(renderer->GetStats().Pending, 0u);
    EXPECT_EQ(renderer->GetStats().Stepped, 0u);
    const auto settled = Screen();
    EXPECT_EQ(settled, Fresh());
}

TEST_F(GrowingPanelTest, WhileItsNewSizeIsOnItsWayTheStandInIsSlicedNotStretchedWhole) {
    Image& panel = Panel();
    Scale(panel, 0.6f);
    Frame();
    Frame();  // at rest at its small size: that raster is kept
    Scale(panel, 2);
    Frame();
    ASSERT_GT(renderer->GetStats().StandIns, 0u) << "the new size went to a worker";
    const auto standIn = Screen();
    // The limit of 240 * 180 / 12 = 3600 pixels lies between the two outcomes described below.
    const int apart = Apart(standIn, Fresh());
    // Sliced, only the border's blur differs (about 2,500 pixels here);
    // stretched whole, the small raster's border is three times as thick
    // and the rounded corners swell (about 4,900).
    EXPECT_LT(apart, 240 * 180 / 12) << apart << " pixels far from the panel's own look";
}

}  // namespace
}  // namespace torvane
