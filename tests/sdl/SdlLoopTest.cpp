/*
 * Runs the whole SdlLoop on the fixture's window with a world holding one coloured panel. Each
 * test sets the options or hooks first, calls Run, and then reads the exit code, the loop's
 * counters, the files written and the pixels on screen. The loop draws into the same window
 * surface that the pixel checks read, so a picture needed later has to be copied before anything
 * else draws there.
 */
#include "engine/sdl/SdlLoop.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <chrono>
#include <thread>

#include "engine/scene/Image.h"
#include "engine/scene/World.h"
#include "support/WindowFixture.h"

#include "support/TempFiles.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(TORVANE_ASSET_DIR) / "pictures";

using TempDir = testing::TempFolder;

// An unreadable file gives an empty size, so the caller's comparison fails instead of a null
// surface being read.
Vec2 PngSize(const fs::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return {};
    Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

class SdlLoopTest : public testing::WindowTest {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        // A skip in the base set-up returns from that function alone, so it has to be checked
        // again here before going on.
        if (IsSkipped()) return;
        Node& n = world.SceneRoot().CreateChild("Panel");
        n.Rect().Place({0.5f, 0.5f}, {100, 80});
        n.AddComponent<Image>().SetColor(Color{0.8f, 0.2f, 0.1f, 1});
    }
    World world;
    TempDir dir;
};

TEST_F(SdlLoopTest, AScriptedRunDrawsTheWindowAndWritesItsLastFrame) {
    SdlLoop loop(*video, fonts, kPictures);
    SdlLoop::Options o;
    o.Frames = 5;
    o.Screenshot = dir / "shot.png";
    EXPECT_EQ(loop.Run(world, o), 0);
    EXPECT_EQ(loop.GetStats().Frames, 5u);
    EXPECT_EQ(loop.GetStats().Drawn, 1u) << "later frames changed nothing";
    EXPECT_EQ(world.ScreenSize(), video->PixelSize());
    EXPECT_EQ(PngSize(*o.Screenshot), video->PixelSize());
    // The panel's colour in bytes: 0.8 * 255 = 204, 0.2 * 255 = 51 and 0.1 * 255 = 25.5, about 26.
    EXPECT_TRUE(testing::Near(Pixel(160, 120), 204, 51, 26));
}

TEST_F(SdlLoopTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    SdlLoop loop(*video, fonts, kPictures);
    SdlLoop::Options o;
    o.Frames = 1;
    // The folder "gone" is not created, so the file has nowhere to go.
    o.Screenshot = dir / "gone" / "shot.png";
    EXPECT_NE(loop.Run(world, o), 0);
}

TEST_F(SdlLoopTest, WithNothingToAnimateItSleepsInTheEventWait) {
    SdlLoop loop(*video, fonts, kPictures);
    std::thread quit([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
    const int code = loop.Run(world, {});
    // Joined before any check, since destroying a thread that is still joinable ends the program.
    quit.join();
    EXPECT_EQ(code, 0);
    // A loop that spun, even capped at 60 frames a second, would have run ~24.
    EXPECT_LE(loop.GetStats().Frames, 4u);
    EXPECT_GE(loop.GetStats().Waits, 1u);
}

TEST_F(SdlLoopTest, ACaptureRequestLandsAfterTheNextFrameAtTheSizeAsked) {
    SdlLoop loop(*video, fonts, kPictures);
    const fs::path file = dir / "screenshot.png";
    bool reported = false;
    loop.Capture().Captured.Connect([&](const fs::path& f, bool ok) { reported = ok && f == file; });
    ASSERT_TRUE(loop.Capture().Request(file, 2));
    SdlLoop::Options o;
    o.Frames = 2;
    EXPECT_EQ(loop.Run(world, o), 0);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(loop.Capture().Pending());
    // The 2 passed to Request is a scale, so each side has twice the window's pixels.
    EXPECT_EQ(PngSize(file), video->PixelSize() * 2);
    EXPECT_FALSE(fs::exists(dir / "screenshot.png.part"));
}

TEST_F(SdlLoopTest, AResizedWindowResizesTheWorldAndTheFrame) {
    SdlLoop loop(*video, fonts, kPictures);
    loop.AfterFirstFrame = [this] { SDL_SetWindowSize(video->Window(), 400, 300); };
    SdlLoop::Options o;
    o.Frames = 1;
    ASSERT_EQ(loop.Run(world, o), 0);
    // The display answers in its own time: a few more frames until it has.
    for (int i = 0; i < 100 && !(world.ScreenSize() == Vec2{400, 300}); ++i) {
        // At most 100 tries of 10 ms each, so a display that never answers fails the checks below
        // after about a second of waiting instead of hanging.
        SDL_Delay(10);
        loop.Run(world, o);
    }
    EXPECT_EQ(world.ScreenSize(), (Vec2{400, 300}));
    EXPECT_EQ(video->PixelSize(), (Vec2{400, 300}));
    // The centre has moved with the window: half of 400 by 300 is (200, 150).
    EXPECT_TRUE(testing::Near(Pixel(200, 150), 204, 51, 26)) << "the panel is drawn again, centred";
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

TEST_F(SdlLoopTest, AScriptedFrameAfterUndrawnOnesShowsTheScreenAtRest) {
    // The script driver steps frames without drawing them and draws a
    // command's last: a panel that finished growing in between must look
    // settled there, not like one still growing or on its way.
    Node& n = world.SceneRoot().CreateChild("Sliced");
    n.Rect().Place({0.5f, 0.5f}, {240, 180});
    auto& panel = n.AddComponent<Image>();
    panel.SetSprite("ui/panel");
    panel.SetSliceBorder({24, 24, 24, 24});
    SdlLoop loop(*video, fonts, kPictures);
    SdlLoop::Options one;
    one.Frames = 1;
    // Two drawn frames at different small scales leave the renderer with a history of a growing
    // panel before the steps it does not see.
    for (float s : {0.3f, 0.5f}) {
        n.Rect().SetLocalScale({s, s, 1});
        loop.Run(world, one);
    }
    n.Rect().SetLocalScale({1, 1, 1});
    for (int i = 0; i < 3; ++i) {  // as the driver steps a command's frames
        world.Advance(1.0f / 60);
        world.Update();
        world.EndFrame();
    }
    loop.Run(world, one);
    // Copied now, because the fresh renderer below paints over the same surface.
    const auto shown = Screen();

    SdlRenderer fresh(fonts, kPictures);
    fresh.SetTarget(video->Surface());
    DrawList list;
    world.Draw(list);
    fresh.Render(list);
    EXPECT_EQ(shown, Screen());
}

}  // namespace
}  // namespace torvane
