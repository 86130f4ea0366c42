// The root element's size read by hand: the cases a hand parser gets wrong.
#include <gtest/gtest.h>

#include <optional>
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
