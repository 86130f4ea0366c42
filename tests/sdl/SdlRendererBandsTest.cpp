// A large pass is drawn as horizontal bands on several threads: whatever the
// number of bands, every frame comes out pixel for pixel as one band draws it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "support/SceneBits.h"
#include "support/WindowFixture.h"

namespace torvane {
namespace {

const std::filesystem::path kBandPictures = std::filesystem::path(TORVANE_ASSET_DIR) / "pictures";
// An odd height, so bands differ in height and cut items through the middle.
constexpr int kBandW = 318, kBandH = 241;

// One renderer drawing into its own offscreen surface.
struct Drawn {
    Drawn(FontLibrary& fonts, int threads) : Renderer(fonts, kBandPictures) {
        Surface = SDL_CreateRGBSurfaceWithFormat(0, kBandW, kBandH, 32, SDL_PIXELFORMAT_RGB888);
        Renderer.Background = Color{0.05f, 0.1f, 0.1f, 1};
        Renderer.Threads = threads;
        Renderer.BandPixels = 0;  // every pass in bands, the smallest rectangle too
        // The pictures at their size in every frame: no stand-in that a
        // worker's timing could make differ between the two.
        Renderer.WaitForPictures = true;
        Renderer.SetTarget(Surface);
    }
    ~Drawn() { SDL_FreeSurface(Surface); }
    SdlRenderer Renderer;
    SDL_Surface* Surface = nullptr;
};

// Where the two surfaces first differ, or -1.
long FirstDifference(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
        const auto* rb = static_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
        if (std::memcmp(ra, rb, static_cast<std::size_t>(a->w) * 4) == 0) continue;
        for (int x = 0; x < a->w; ++x)
            if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0) return static_cast<long>(y) * a->w + x;
    }
    return -1;
}

// The theme's layout on a camera that can shake: a fill and a scrolling
// pattern under a see-through table, and on it every kind of item the game
// draws, some of them changing every frame.
class BandsTest : public testing::WindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        if (IsSkipped()) return;
        world.SetScreenSize({kBandW, kBandH});
        if (fonts.Available()) {
            measurer = std::make_unique<SdlTextMeasurer>(fonts);
            world.GetServices().text = measurer.get();
        }
        Node& canvasNode = testing::CameraCanvas(world, camera);

        testing::AddImage(canvasNode, "Base", {0, 0, kBandW, kBandH}, Color{0.1f, 0.2f, 0.3f, 1});
        pattern = &testing::AddImage(canvasNode, "Pattern", {0, 0, kBandW, kBandH}, Color{1, 1, 1, 0.55f}, "ui/button");
        pattern->SetTiling({37, 29});
        testing::AddImage(canvasNode, "Table", {3, 5, kBandW - 7, kBandH - 9}, Color{0.3f, 0.3f, 0.3f, 0.5f});
        Image& panel = testing::AddImage(canvasNode, "Panel", {20, 17, 170, 121}, Color{1, 0.9f, 0.8f, 1}, "ui/panel");
        panel.SetSliceBorder({24, 24, 24, 24});
        testing::AddImage(canvasNode, "Icon", {200, 31, 61, 47}, Color{0.4f, 1, 0.6f, 0.9f}, "ui/button").SetPreserveAspect(true);
        Image& card = testing::AddImage(canvasNode, "Card", {150, 100, 53, 71}, Color::White(), "ui/button");
        card.GetNode().Rect().SetLocalRotation(17);
        Node& button = testing::AddImage(canvasNode, "Button", {230, 150, 60, 41}, Color{0.9f, 0.9f, 0.2f, 1}).GetNode();
        Image& glint = testing::AddImage(button, "Glint", {-25, -10, 40, 70}, Color{1, 1, 1, 0.6f});
        glint.SetClipToParent(true);
        if (measurer) {
            auto& label = testing::AddImage(canvasNode, "Title", {12, 190, 260, 40}, Color::White()).GetNode().AddComponent<Label>();
            label.SetFontSize(27);
            label.SetBold(true);
            label.SetColor(Color::White());
            label.SetText("<color=#FFCC00FF>Bands</color> of rows");
        }
        // What changes every frame: a turning square, two pictures flashing
        // (each its own one-frame bitmap), one growing, and a card that
        // moves now and then.
        spinner = &testing::AddImage(canvasNode, "Spinner", {60, 150, 31, 31}, Color{1, 0.2f, 0.2f, 0.85f});
        spinner->GetNode().Rect().SetPivot({0.5f, 0.5f});
        flashA = &testing::AddImage(canvasNode, "FlashA", {100, 60, 44, 44}, Color{1, 0.5f, 0.5f, 1}, "ui/button");
        flashB = &testing::AddImage(canvasNode, "FlashB", {270, 90, 33, 57}, Color{0.5f, 0.5f, 1, 1}, "ui/panel");
        flashB->SetSliceBorder({12, 12, 12, 12});
        mover = &testing::AddImage(canvasNode, "Mover", {30, 60, 23, 33}, Color{1, 0, 1, 0.8f});
        pulse = &testing::AddImage(canvasNode, "Pulse", {120, 150, 40, 40}, Color{1, 1, 1, 0.7f}, "ui/button");
        veil = &testing::AddImage(canvasNode, "Veil", {0, 0, kBandW, kBandH}, Color{0, 0, 0, 0});
    }
    void TearDown() override {
        world.GetServices().text = nullptr;
        testing::WindowTest::TearDown();
    }
    // Frame i of the script: what moves in it.
    void Script(int i) {
        const float t = static_cast<float>(i);
        if (i < 40 || i >= 80) pattern->SetTileOffset({0.07f * t, 0.05f * t});  // then still long enough for the cover to go
        if (i < 60 || i >= 80) {
            spinner->GetNode().Rect().SetLocalRotation(7 * t);
            flashA->SetColor(Color{1, 0.5f + 0.02f * t, 0.5f, 1});
            flashB->SetColor(Color{0.5f, 0.5f, 1 - 0.01f * t, 1});
            const float grow = 1 + 0.03f * static_cast<float>(i % 20);
            pulse->GetNode().Rect().SetLocalScale({grow, grow, 1});
        }
        if (i % 9 == 4) mover->GetNode().Rect().SetAnchoredPosition({30 + 3 * t, 60 + (i % 2) * 40.0f});
        // A veil fading in and out over the table.
        veil->SetColor(Color{0, 0, 0, i >= 12 && i < 20 ? 0.08f * static_cast<float>(i - 11) : 0});
        // A shake: ten frames of jumps and tilts, then home.
        RectTransform& cam = camera->GetNode().Rect();
        const int s = i - 24;
        const float k = static_cast<float>(10 - s);
        const bool shaking = s >= 0 && s < 10;
        cam.SetAnchoredPosition(shaking ? Vec2{(s % 2 ? 0.6f : -0.4f) * k, (s % 3 ? -0.5f : 0.7f) * k} : Vec2{});
        cam.SetLocalRotation(shaking ? (s % 2 ? k : -k * 0.8f) : 0);
    }

    std::unique_ptr<SdlTextMeasurer> measurer;
    World world;
    DrawList list;
    Camera* camera = nullptr;
    Image *pattern = nullptr, *spinner = nullptr, *flashA = nullptr, *flashB = nullptr, *mover = nullptr,
          *pulse = nullptr, *veil = nullptr;
};

TEST_P(BandsTest, EveryFrameMatchesOneBandPixelForPixel) {
    Drawn one(fonts, 1), many(fonts, GetParam());
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        Script(i);
        world.Step(1.0f / 60);
        world.Draw(list);
        if (i == 90) {
            one.Renderer.Invalidate();
            many.Renderer.Invalidate();
        }
        const std::vector<SDL_Rect> damage = one.Renderer.Render(list);
        const std::vector<SDL_Rect>& banded = many.Renderer.Render(list);
        ASSERT_EQ(banded.size(), damage.size());
        const long at = FirstDifference(one.Surface, many.Surface);
        ASSERT_EQ(at, -1) << "first differs at x " << at % kBandW << ", y " << at / kBandW;
    }
    // Each way of drawing a frame came by.
    const SdlRenderer::Stats& stats = many.Renderer.GetStats();
    EXPECT_EQ(stats.MovedViews, 10u);
    EXPECT_GE(stats.Backdrops, 2u) << "above the pattern, and once it stopped";
    EXPECT_GE(stats.FullFrames, 12u);
    EXPECT_GT(stats.Frames, stats.FullFrames);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandsTest, ::testing::Values(2, 3, 7));

TEST_F(BandsTest, LooksThatLastOneFrameEachKeepTheirOwnBitmapUntilTheBandsHaveDrawn) {
    // Two pictures change colour in the same frame: each is tinted for that
    // frame only, and both are drawn after both are made.
    Drawn flashing(fonts, 3);
    Script(0);
    for (int i = 0; i < 3; ++i) {
        flashA->SetColor(Color{1, 0.5f + 0.2f * static_cast<float>(i), 0.5f, 1});
        flashB->SetColor(Color{0.5f, 0.5f, 1 - 0.2f * static_cast<float>(i), 1});
        world.Step(1.0f / 60);
        world.Draw(list);
        flashing.Renderer.Render(list);
    }
    Drawn fresh(fonts, 1);  // never saw them change: kept tints
    fresh.Renderer.Render(list);
    const long at = FirstDifference(flashing.Surface, fresh.Surface);
    EXPECT_EQ(at, -1) << "first differs at x " << at % kBandW << ", y " << at / kBandW;
}

}  // namespace
}  // namespace torvane
