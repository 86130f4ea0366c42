// The renderer's caches: one budget sized from the window, and looks that
// last one frame never stored.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/WindowFixture.h"

namespace torvane {
namespace {

const std::filesystem::path kCachePictures = std::filesystem::path(TORVANE_ASSET_DIR) / "pictures";

Image& Picture(World& world, const std::string& name, Rect r, const std::string& sprite) {
    Node& n = world.SceneRoot().CreateChild(name);
    n.Rect().SetAnchors({0, 0}, {0, 0});
    n.Rect().SetPivot({0.5f, 0.5f});
    n.Rect().SetSizeDelta(r.Size());
    n.Rect().SetAnchoredPosition(r.Center());
    auto& image = n.AddComponent<Image>();
    image.SetSprite(sprite);
    return image;
}

class RendererCacheTest : public ::testing::Test {
protected:
    void Use(int width, int height) {
        renderer.reset();
        if (surface) SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        world.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        renderer = std::make_unique<SdlRenderer>(fonts, kCachePictures);
        renderer->SetTarget(surface);
    }
    void TearDown() override {
        renderer.reset();
        if (surface) SDL_FreeSurface(surface);
    }
    void Frame() {
        world.Step(1.0f / 60);
        world.Draw(list);
        renderer->Render(list);
    }

    FontLibrary fonts;
    World world;
    DrawList list;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(RendererCacheTest, TheBudgetIsAFewFrameBuffersOfTheWindowAndHolds) {
    Use(1200, 900);
    const std::size_t frame = 1200u * 900u * 4u;
    EXPECT_GE(renderer->Budget().Limit(), 2 * frame);
    EXPECT_LE(renderer->Budget().Limit(), 4 * frame);

    // Full-window pictures at sizes that each stay a while: every one is
    // a new raster of about a frame buffer.
    Image& back = Picture(world, "Back", {0, 0, 1200, 900}, "ui/panel");
    for (int i = 0; i < 6; ++i) {
        back.GetNode().Rect().SetSizeDelta({1200.0f - 60 * i, 900.0f - 45 * i});
        for (int settle = 0; settle < 2; ++settle) Frame();
        EXPECT_LE(renderer->Budget().Bytes(), renderer->Budget().Limit()) << "after size " << i;
    }
    EXPECT_GE(renderer->Budget().Bytes(), frame / 2) << "the picture drawn last is still kept";

    Use(320, 240);
    EXPECT_LT(renderer->Budget().Limit(), 2 * frame) << "a smaller window, a smaller budget";
}

TEST_F(RendererCacheTest, AFlashingOrTurningPictureKeepsNoBitmapOfAnyFrame) {
    Use(640, 480);
    Image& flash = Picture(world, "Flash", {100, 100, 200, 120}, "ui/button");
    Image& spin = Picture(world, "Spin", {400, 200, 120, 120}, "ui/button");
    flash.SetColor(Color{1, 0.5f, 0.5f, 1});
    spin.GetNode().Rect().SetLocalRotation(5);
    for (int i = 0; i < 3; ++i) Frame();
    const auto prepared = renderer->GetStats().Prepared;
    const auto bytes = renderer->Budget().Bytes();

    for (int i = 0; i < 30; ++i) {
        flash.SetColor(Color{1, 0.5f + 0.015f * i, 0.5f, 1});  // white to red and back, a pulse
        spin.GetNode().Rect().SetLocalRotation(5.0f + 7.0f * i);
        Frame();
    }
    EXPECT_EQ(renderer->GetStats().Prepared, prepared) << "neither a tint nor a turn was kept";
    EXPECT_EQ(renderer->Budget().Bytes(), bytes);

    // Once they stop, their one look is kept and drawn from then on.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(renderer->GetStats().Prepared, prepared);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

TEST(PictureCachePrefetch, AWorkerMakesTheSameRasterAndGetTakesItOver) {
    CacheBudget budget(64u << 20);
    PictureCache early(kCachePictures, budget), plain(kCachePictures, budget);
    for (const char* path : {"ui/panel", "ui/button", "icons/coin_icon_512"}) early.Prefetch(path, 301, 207);
    // Asked for at once: each is waited for, or done here if no worker began it.
    const Bitmap* a = early.Get("ui/panel", 301, 207);
    const Bitmap* b = plain.Get("ui/panel", 301, 207);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Width, 301);
    EXPECT_EQ(a->Pixels, b->Pixels) << "the same pixels whichever thread made them";
    for (const char* path : {"ui/button", "icons/coin_icon_512"}) {
        ASSERT_NE(early.Get(path, 301, 207), nullptr) << path;
        EXPECT_TRUE(early.Ready(path, 301, 207));
    }
    EXPECT_EQ(early.Loads(), 3u) << "each made once";
    EXPECT_TRUE(early.Ready("icons/no_such_picture", 10, 10)) << "nothing to wait for";
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

TEST(PictureCachePrefetch, ALargePictureMadeInBandsByTheWorkersMatchesOneMadeWhole) {
    CacheBudget budget(256u << 20);
    PictureCache banded(kCachePictures, budget), whole(kCachePictures, budget);
    // Large enough to be shared out in bands, at sizes that cut them unevenly.
    for (const auto& [path, w, h] : {std::tuple{"Portraits/Giant_Tree_BG_flat", 1080, 1080},
                                     std::tuple{"ui/panel", 997, 613}}) {
        banded.Prefetch(path, w, h);
        while (!banded.Ready(path, w, h)) SDL_Delay(1);
        const Bitmap* a = banded.Get(path, w, h);
        const Bitmap* b = whole.Get(path, w, h);  // on this thread, in one piece
        ASSERT_TRUE(a && b) << path;
        ASSERT_EQ(a->Width, w);
        ASSERT_EQ(a->Height, h);
        ASSERT_EQ(a->Pixels.size(), b->Pixels.size());
        int worst = 0;
        std::size_t off = 0;
        for (std::size_t i = 0; i < a->Pixels.size(); ++i)
            for (int shift : {0, 8, 16, 24}) {
                const int d = std::abs(static_cast<int>((a->Pixels[i] >> shift) & 0xFF) -
                                       static_cast<int>((b->Pixels[i] >> shift) & 0xFF));
                worst = std::max(worst, d);
                if (d > 2) ++off;
            }
        // A band starts at a coordinate of its own, so an edge here and there
        // lands a fraction of a pixel apart; a seam, a lost row or a band out
        // of place would be whole rows off.
        EXPECT_LE(worst, 26) << path;
        EXPECT_LT(off, a->Pixels.size() / 1000) << path << ": " << off << " channels off";
    }
}

}  // namespace
}  // namespace torvane
