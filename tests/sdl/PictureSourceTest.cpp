// A picture's source: its root size read by hand, and rasters asked for ahead.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/sdl/PictureCache.h"

namespace torvane {
namespace {

TEST(SvgRootSize, AttributesAreReadWholeAndInAnySpacing) {
    const std::pair<const char*, std::optional<Vec2>> cases[] = {
        // Not the tail of another attribute's name.
        {R"(<svg stroke-width="3" line-height="9" width="20" height="10">)", Vec2{20, 10}},
        {"<svg\nwidth = '30'\theight\n=\"15\">", Vec2{30, 15}},
        // A value left open runs to the next quote and is no number; the view box still counts.
        {R"(<svg width="12" height="8 viewBox="0 0 4 2">)", Vec2{4, 2}},
        {R"(<svg width="12" height='8 viewBox="0 0 4 2">)", Vec2{4, 2}},
        {R"(<svg data-width="7" viewBox="0 0 40 20">)", Vec2{40, 20}},
        {R"(<svg width="" height="5" viewBox="0 0 6 3">)", Vec2{6, 3}},
    };
    for (auto [text, size] : cases) EXPECT_EQ(PictureCache::SvgDesignSize(text), size) << text;
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

const std::filesystem::path kAheadPictures = std::filesystem::path(TORVANE_ASSET_DIR) / "pictures";

TEST(PicturesAskedAhead, AskedAgainEveryFrameWhileOnTheirWayTheyAreMadeOnceAndThereWhenDrawn) {
    CacheBudget budget(64u << 20);
    PictureCache pictures(kAheadPictures, budget);
    // The portrait is made in bands; the button in one piece.
    const std::tuple<const char*, int, int> asked[] = {{"Portraits/Giant_Tree_BG_flat", 1080, 1080}, {"ui/button", 300, 130}};
    for (int frame = 0; frame < 6; ++frame)
        for (const auto& [path, w, h] : asked) pictures.Prefetch(path, w, h);
    for (const auto& [path, w, h] : asked) {
        const Bitmap* drawn = pictures.Get(path, w, h);
        ASSERT_NE(drawn, nullptr) << path;
        EXPECT_EQ(drawn->Width, w);
        EXPECT_TRUE(pictures.Has(path, w, h));
    }
    // A copy made twice would come in later: given the time, and taken in.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const auto& [path, w, h] : asked) pictures.Has(path, w, h);
    EXPECT_EQ(pictures.Loads(), 2u) << "each made once";
    EXPECT_EQ(pictures.Count(), 2u);
}

}  // namespace
}  // namespace torvane
