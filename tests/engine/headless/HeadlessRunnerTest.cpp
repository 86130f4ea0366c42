/*
 * Runs a World frame by frame without a window and checks the results: clock progress, draw lists
 * and screenshot files. The runner steps the world and draws it; a capture installed in the
 * world's services takes a request, and the next drawn frame turns it into a PNG and a Captured
 * signal. The capture tests work in a temporary folder and read the picture's size back from the
 * file.
 */
#include "engine/headless/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/headless/HeadlessCapture.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include "support/TempFiles.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

using TempDir = testing::TempFolder;

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // In a PNG the width and height fields end at byte 24, so a shorter file has no size to read;
    // 0 x 0 tells the caller so.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG stores numbers with the highest byte first. The cast to unsigned char keeps bytes above
    // 127 from being sign-extended over the upper bits. Bytes 00 00 02 80 give 640.
    auto be = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

struct Marker : Component {
    void Draw(DrawList& out) const override {
        DrawItem item;
        item.source = this;
        out.Add(item);
    }
};

TEST(HeadlessRunner, StepsRealFramesAtTheGivenDelta) {
    World world;
    world.SceneRoot().CreateChild("Marker").AddComponent<Marker>();
    HeadlessRunner runner(world, {800, 600});
    EXPECT_EQ(world.ScreenSize(), (Vec2{800, 600}));
    runner.Run(30, 0.1f);
    EXPECT_EQ(world.GetClock().FrameCount(), 30u);
    EXPECT_NEAR(world.GetClock().Time(), 3.0, 1e-4);
    EXPECT_EQ(runner.FramesRun(), 30);
    EXPECT_EQ(runner.LastDrawList().Size(), 1u) << "frames are drawn, though nobody sees them";

    runner.SetDrawing(false);
    runner.Frame();
    EXPECT_EQ(runner.LastDrawList().Size(), 1u) << "the last drawn frame stays";
}

TEST(HeadlessRunner, StepUntilStopsWhenTheConditionHoldsOrTheFramesRunOut) {
    World world;
    HeadlessRunner runner(world);
    EXPECT_TRUE(runner.StepUntil([] { return true; }, 10));
    EXPECT_EQ(runner.FramesRun(), 0) << "a condition that already holds steps nothing";
    // The clock reaches 5 before the limit of 10, so only five frames run. The next call never
    // succeeds and uses up its 7, which makes 12.
    EXPECT_TRUE(runner.StepUntil([&] { return world.GetClock().FrameCount() >= 5; }, 10));
    EXPECT_EQ(runner.FramesRun(), 5);
    EXPECT_FALSE(runner.StepUntil([] { return false; }, 7));
    EXPECT_EQ(runner.FramesRun(), 12);
}

TEST(HeadlessCapture, ARequestLandsAfterTheNextDrawnFrameAtItsSize) {
    TempDir dir;
    World world;
    HeadlessCapture capture;
    world.GetServices().capture = &capture;
    HeadlessRunner runner(world, {320, 180});
    int reports = 0;
    capture.Captured.Connect([&](const fs::path&, bool ok) { reports += ok; });

    // The factor multiplies the screen size: 320 x 180 at 2 gives a picture of 640 x 360.
    ASSERT_TRUE(capture.Request(dir / "screenshot.png", 2));
    EXPECT_FALSE(fs::exists(dir / "screenshot.png")) << "not before the frame is drawn";
    runner.Frame();
    EXPECT_EQ(PngSize(dir / "screenshot.png"), (std::pair<std::uint32_t, std::uint32_t>{640, 360}));
    EXPECT_EQ(reports, 1);
    runner.Frame();
    EXPECT_EQ(capture.Delivered(), 1) << "one request, one picture";
}

TEST(HeadlessCapture, AFailingCaptureReportsAndWritesNothing) {
    TempDir dir;
    World world;
    HeadlessCapture capture;
    capture.SetFailing(true);
    world.GetServices().capture = &capture;
    HeadlessRunner runner(world);
    bool failed = false;
    // The flag starts false and is set only by a report with ok false, so a report that never
    // comes fails the test as well.
    capture.Captured.Connect([&](const fs::path&, bool ok) { failed = !ok; });
    LogCapture log;
    ASSERT_TRUE(capture.Request(dir / "shot.png"));
    runner.Frame();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

TEST(ScreenCapture, RefusesRequestsItCouldNeverDeliver) {
    TempDir dir;
    HeadlessCapture capture;
    LogCapture log;
    // No path, a factor of zero, a factor one above the limit and a folder that does not exist:
    // the request itself is refused, with four errors logged in all.
    const std::pair<fs::path, int> bad[] = {
        {fs::path(), 1},
        {dir / "shot.png", 0},
        {dir / "shot.png", ScreenCapture::kMaxSizeFactor + 1},
        {dir / "missing" / "shot.png", 1},
    };
    for (const auto& [file, factor] : bad) {
        EXPECT_FALSE(capture.Request(file, factor)) << file << " x" << factor;
        EXPECT_FALSE(capture.Pending());
    }
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 4);
}

}  // namespace
}  // namespace torvane
