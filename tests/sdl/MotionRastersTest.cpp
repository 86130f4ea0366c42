// What a picture or a label costs while its size moves: drawn from what is
// kept, scaled, and made at its own size once, when it comes to rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "engine/sdl/TextCache.h"
#include "support/SceneBits.h"
#include "support/WindowFixture.h"

namespace torvane {
namespace {

const std::filesystem::path kMotionPictures = std::filesystem::path(TORVANE_ASSET_DIR) / "pictures";

// Draws a small world into a real window through one long-lived renderer, whose counters tell how
// many rasters or text blocks were made. The tests change a size frame by frame, compare the
// counters, and at rest compare the screen with what a renderer with empty caches draws.
class MotionRastersTest : public testing::WindowTest {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the window is used.
        if (IsSkipped()) return;
        world.SetScreenSize(video->PixelSize());
        world.GetServices().text = &measurer;
        renderer = std::make_unique<SdlRenderer>(fonts, kMotionPictures);
        renderer->Background = Color::Black();
        renderer->SetTarget(video->Surface());
    }
    void TearDown() override {
        // The measurer is declared after the world and so destroyed before it; the pointer is
        // cleared while both exist. TearDown also runs after a skipped SetUp, where resetting the
        // empty renderer does nothing.
        world.GetServices().text = nullptr;
        renderer.reset();
        testing::WindowTest::TearDown();
    }
    void Frame() {
        world.Draw(list);
        renderer->Render(list);
    }
    // Frames, as the loop draws them, until nothing in the last is provisional.
    void ComeToRest() {
        // The counters describe the last frame rendered, so a frame must be drawn before this is
        // called. The sleep gives pictures still being made time to arrive; 400 rounds wait at
        // least 0.8 seconds before the asserts below report what is left.
        for (int i = 0; i < 400 && (renderer->GetStats().Pending > 0 || renderer->GetStats().Stepped > 0); ++i) {
            SDL_Delay(2);
            Frame();
        }
        ASSERT_EQ(renderer->GetStats().Pending, 0u);
        ASSERT_EQ(renderer->GetStats().Stepped, 0u);
    }
    // Renders the current draw list again with empty caches, waiting for its pictures, as the
    // reference for a screen at rest. It paints over the same surface, so the fixture's own
    // renderer is invalidated and cannot count on its earlier pixels.
    std::vector<Uint32> Fresh() {
        SdlRenderer fresh(fonts, kMotionPictures);
        fresh.Background = Color::Black();
        fresh.WaitForPictures = true;
        fresh.SetTarget(video->Surface());
        fresh.Render(list);
        auto shown = Screen();
        renderer->Invalidate();
        return shown;
    }

    World world;
    DrawList list;
    // Built on the same fonts as the renderer, so that text is measured with what it is drawn
    // with.
    SdlTextMeasurer measurer{fonts};
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(MotionRastersTest, ACardTurningOverIsDrawnFromItsRasterAndMadeOnceAtRest) {
    Image& card = testing::PlaceBox(world, "Card", {100, 40, 120, 160}).AddComponent<Image>();
    card.SetSprite("cards/card_face");
    Frame();
    const auto made = renderer->Pictures().Loads();
    // Without a first raster the comparisons in the loop would hold with nothing drawn at all.
    ASSERT_GT(made, 0u);
    // Its width shrinks to a sliver, as a card does turning over.
    for (int i = 1; i <= 12; ++i) {
        // The width goes from 111 down to 12 while the height stays 160.
        card.GetNode().Rect().SetSizeDelta({120.0f - 9.0f * static_cast<float>(i), 160});
        Frame();
        EXPECT_EQ(renderer->Pictures().Loads(), made) << "frame " << i << " of the turn made a raster";
    }
    EXPECT_GT(renderer->GetStats().Stepped, 0u) << "the last moving frame is drawn again";
    // The first frame in which the size no longer changes; only from here on may the card be made
    // at its final size.
    Frame();
    ComeToRest();
    EXPECT_EQ(renderer->Pictures().Loads(), made + 1) << "its own size, once";
    EXPECT_EQ(Screen(), Fresh());
}

TEST_F(MotionRastersTest, AGrowingPictureWithNothingLargerKeptIsStillMadeAtItsSteps) {
    Image& chip = testing::PlaceBox(world, "Chip", {40, 40, 30, 30}).AddComponent<Image>();
    chip.SetSprite("icons/coin_icon_512");
    Frame();
    const auto made = renderer->Pictures().Loads();
    // Both sides grow from 30 to 150, five times the first raster. The check after the loop is a
    // lower bound, since not every frame has to make a raster of its own.
    for (int i = 1; i <= 10; ++i) {
        chip.GetNode().Rect().SetSizeDelta({30.0f + 12.0f * static_cast<float>(i), 30.0f + 12.0f * static_cast<float>(i)});
        Frame();
    }
    // Never a small raster blown up: each larger step is made.
    EXPECT_GE(renderer->Pictures().Loads() - made, 3u);
    Frame();
    ComeToRest();
    EXPECT_EQ(Screen(), Fresh());
}

TEST_F(MotionRastersTest, AShrinkingLabelIsDrawnFromItsBlockAndComposedOnceAtRest) {
    if (!fonts.Available()) GTEST_SKIP() << "no font installed";
    Label& label = testing::PlaceBox(world, "Score", {20, 80, 280, 80}).AddComponent<Label>();
    label.SetFontSize(48);
    label.SetBold(true);
    label.SetColor(Color::White());
    label.SetOutline(true);
    label.SetText("<color=#FFD040FF>50</color> pts");
    Frame();
    const auto composed = renderer->Texts().Composed();
    ASSERT_GT(composed, 0u);
    for (int i = 1; i <= 10; ++i) {
        // The scale falls from 0.96 to 0.6. Text and font size stay as they are, so the drawn size
        // alone changes and a new block would be due to the scaling.
        const float s = 1.0f - 0.04f * static_cast<float>(i);
        label.GetNode().Rect().SetLocalScale({s, s, 1});
        Frame();
        EXPECT_EQ(renderer->Texts().Composed(), composed) << "frame " << i << " composed a block";
    }
    Frame();
    ComeToRest();
    EXPECT_EQ(renderer->Texts().Composed(), composed + 1) << "its own size, once";
    EXPECT_EQ(Screen(), Fresh());
}

// Blocks for the cache tests: the same text at several sizes, or many texts.
TextCache::Block BlockOf(const std::string& text, int pixelSize) {
    TextCache::Block b;
    b.PixelSize = pixelSize;
    b.Runs.push_back({text, {0, 0}, static_cast<float>(pixelSize) * 1.2f, Color::White()});
    return b;
}

// The budget is 256 KiB, and the blocks made in the loop compete with the steady label for it.
TEST(TextCacheLooks, ALabelOnScreenKeepsItsBlockWhileOthersComeAndGo) {
    FontLibrary fonts;
    if (!fonts.Available()) GTEST_SKIP() << "no font installed";
    CacheBudget budget(256u << 10);
    TextCache texts(fonts, budget);
    const std::uint64_t still = 1;
    const auto steady = BlockOf("Best 120 pts", 40);
    ASSERT_NE(texts.Get(steady.Key(), steady, still), nullptr);
    // Frames in which only other texts are drawn (a counter ticking), far
    // more than the budget holds, while the steady label stays on screen.
    for (int frame = 0; frame < 60; ++frame) {
        budget.BeginFrame();
        // Touch marks the steady block as used in this frame without asking for it through Get. It
        // must come between BeginFrame and Trim, because trimming spares what the current frame
        // used.
        texts.Touch(still, 40);
        // Text and look are new in each frame (looks 100 to 159), so none of these blocks is used
        // again and the older ones can be dropped.
        const auto ticking = BlockOf(std::to_string(1000 + frame) + " coins", 60);
        texts.Get(ticking.Key(), ticking, 100 + static_cast<std::uint64_t>(frame));
        budget.Trim();
    }
    EXPECT_LE(texts.Bytes(), budget.Limit());
    // Read before the Get, so that a dropped block would show up as one more composed.
    const auto composed = texts.Composed();
    texts.Get(steady.Key(), steady, still);
    EXPECT_EQ(texts.Composed(), composed) << "the label on screen was dropped";
    EXPECT_EQ(texts.StandInSize(100), 0) << "a block long dropped stands in for nothing";
}

// The largest size is made neither first nor last, so keeping to the oldest or the newest block
// would not pass. Nothing is trimmed here, and all three sizes remain to choose from.
TEST(TextCacheLooks, TheLargestKeptBlockOfALookStandsIn) {
    FontLibrary fonts;
    if (!fonts.Available()) GTEST_SKIP() << "no font installed";
    CacheBudget budget(8u << 20);
    TextCache texts(fonts, budget);
    EXPECT_EQ(texts.StandInSize(7), 0);
    for (int size : {30, 54, 41}) {
        const auto b = BlockOf("Push on", size);
        texts.Get(b.Key(), b, 7);
    }
    EXPECT_EQ(texts.StandInSize(7), 54);
    EXPECT_EQ(texts.StandInSize(8), 0) << "another look";
}

}  // namespace
}  // namespace torvane
