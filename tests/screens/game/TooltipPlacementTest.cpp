// Where the tooltip popup lands beside its target, kept inside the view.
#include <gtest/gtest.h>

#include "scene/TooltipWindow.h"

namespace torvane {
namespace {

// Feeds fixed rectangles to the tooltip placement and compares the centre it returns, with y
// growing upwards.
struct PlacementCase {
    const char* what;
    Rect target;
    float xOffset;
    Vec2 centre;
};

TEST(TooltipPlacement, AboveWhenItFitsElseBesideAndAlwaysInsideTheView) {
    const Rect view{0, 0, 1000, 600};
    const Vec2 size{200, 100};
    const float gap = 10;
    // Above a target at y 250 and 100 high, the centre is 250 + 100 + 10 + 50 = 410. At y 520 the
    // popup would reach 690, past 600, so it goes beside: x is 450 - 10 - 100 = 340. By the right
    // edge, x 950 is held to 1000 - 100 = 900.
    const PlacementCase cases[] = {
        {"mid-screen: above, centred", {450, 250, 100, 100}, 0, {500, 410}},
        {"by the right edge: above, slid left", {900, 250, 100, 100}, 0, {900, 410}},
        {"by the left edge: above, slid right", {0, 250, 60, 100}, 0, {100, 410}},
        {"at the top: beside, on the left", {450, 520, 100, 60}, 0, {340, 550}},
        {"at the top-left: beside, on the right", {20, 520, 60, 60}, 0, {190, 550}},
        {"touching the top: beside, slid down", {450, 570, 100, 30}, 0, {340, 550}},
        {"an offset shifts it right", {450, 250, 100, 100}, 15, {515, 410}},
    };
    for (const PlacementCase& c : cases) {
        const Vec2 got = PlaceTooltip(view, size, c.target, gap, c.xOffset);
        EXPECT_FLOAT_EQ(got.x, c.centre.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.centre.y) << c.what;
    }
}

}  // namespace
}  // namespace torvane
