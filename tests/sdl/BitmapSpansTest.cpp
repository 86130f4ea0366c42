// The spans the renderer copies by: kept true after drawing into part of a
// bitmap (the cover over the scrolling pattern is redrawn piece by piece).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sdl/Bitmap.h"

namespace torvane {
namespace {

constexpr std::uint32_t kOpaque = 0xFF336699u, kHalf = 0x80112233u;

// One row of pixels from a picture: '#' opaque, '+' translucent, '.' clear.
Bitmap Row(const std::string& s) {
    Bitmap b;
    b.Width = static_cast<int>(s.size());
    b.Height = 1;
    for (char c : s) b.Pixels.push_back(c == '#' ? kOpaque : c == '+' ? kHalf : 0u);
    b.Analyse();
    return b;
}

void Paint(Bitmap& b, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) b.Pixels[i] = s[i] == '#' ? kOpaque : s[i] == '+' ? kHalf : 0u;
}

TEST(BitmapSpansTest, SpansAfterDrawingIntoARectangleStayTrueAndRejoinWhatTheyCan) {
    struct Case {
        const char* name;
        std::string before, after;
        int x, w;             // the rectangle drawn into
        int longestAtLeast;   // the opaque stretch found, at least this long
    };
    const std::vector<Case> cases = {
        {"a hole in the middle of the stretch", "..####################################..",
         "..##########++++######################..", 12, 4, 22},
        {"the hole filled again joins the side the old stretch was on", "..##########++++######################..",
         "..####################################..", 12, 4, 26},
        {"cleared at the left edge", "..####################################..",
         "......################################..", 0, 6, 32},
        {"a stretch apart from the rectangle is kept", "..####################..................",
         "..####################......++..........", 26, 6, 20},
        {"a longer stretch inside the rectangle wins", "..####..................................",
         "..####....##########################....", 8, 30, 26},
        {"the stretch wholly inside is redrawn translucent", "..........######..........................",
         "..........++++++..........................", 8, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.before.size(), c.after.size());
        Bitmap b = Row(c.before);
        Paint(b, c.after);
        b.AnalyseRect({c.x, 0, c.w, 1});
        const Bitmap::Span sp = b.Rows[0];
        for (int x = sp.OpaqueBegin; x < sp.OpaqueEnd; ++x) EXPECT_EQ(c.after[x], '#') << "not opaque at " << x;
        for (int x = 0; x < b.Width; ++x)
            if (c.after[x] != '.') {
                EXPECT_TRUE(x >= sp.Begin && x < sp.End) << "drawn pixel outside the span at " << x;
            }
        EXPECT_GE(sp.OpaqueEnd - sp.OpaqueBegin, c.longestAtLeast);
    }
}

TEST(BitmapSpansTest, ACoverOverTilesIsTheCoverBlendedOverTheRepeatedTile) {
    Bitmap tile;
    tile.Width = 2;
    tile.Height = 1;
    tile.Pixels = {0xFF0000FFu, 0xFFFF0000u};  // blue, red
    tile.Analyse();
    Bitmap cover = Row("#+..");
    Bitmap target = Row("....");
    target.Pixels.assign(4, 0xFF00FF00u);
    PixelTarget t = PixelTarget::Of(target);
    ComposeOverTiles(t, cover, tile, 1, 0, false);  // a tile starts at x = 1: red, blue, red, blue
    EXPECT_EQ(target.Pixels[0], kOpaque);
    EXPECT_EQ(target.Pixels[2], 0xFFFF0000u);
    EXPECT_EQ(target.Pixels[3], 0xFF0000FFu);
    // Half the blue tile shows through the translucent cover pixel.
    EXPECT_NEAR(static_cast<int>(target.Pixels[1] & 0xFF), 0x33 + 0xFF * 0x7F / 0xFF, 2);
    // Keeping the cover's opaque stretch leaves that pixel as it was.
    target.Pixels[0] = 0xFF00FF00u;
    ComposeOverTiles(t, cover, tile, 1, 0, true);
    EXPECT_EQ(target.Pixels[0], 0xFF00FF00u);
    EXPECT_EQ(target.Pixels[2], 0xFFFF0000u);
}

}  // namespace
}  // namespace torvane
