// Where an unlock notice shows over the real game screen: at the top right,
// but never over the tip banner or the table's figures there, which it once
// hid for its three seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/scene/Node.h"
#include "platform/PlatformPanel.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

// A node's rectangle on screen, y up, as its corners lie.
Rect OnScreen(const Node& n) {
    const auto c = n.Rect().WorldCorners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class NoticeTest : public GameScreenTest {
protected:
    Rect Notice() {
        PlatformPanel::ShowUnlocked(&world_, Platform::Achievement::ACH_CLEAR_8_STACKS);
        Frames(3);
        Node* box = world_.PersistentRoot().Find("AchievementNotice/Box");
        EXPECT_NE(box, nullptr);
        return box ? OnScreen(*box) : Rect{};
    }
};

TEST_F(NoticeTest, TheNoticeStaysInTheTopRightCornerWhenNothingIsThere) {
    StartGame();
    const Rect n = Notice();
    // The corner of a 1920 x 1080 screen, 30 in from both edges.
    EXPECT_NEAR(n.x + n.w, 1890, 2);
    EXPECT_NEAR(n.y + n.h, 1050, 2);
}

TEST_F(NoticeTest, TheNoticeMovesUnderTheTipBannerItWouldCover) {
    control_->Tutorial = true;  // the tutorial's first words stand in the banner
    StartGame();
    Node* banner = Find("TutorialBanner");
    ASSERT_TRUE(banner && banner->ActiveInHierarchy());
    const Rect b = OnScreen(*banner);
    const Rect n = Notice();
    EXPECT_FALSE(Overlap(n, b)) << "notice " << n.x << "," << n.y << " " << n.w << "x" << n.h << " banner " << b.x
                                << "," << b.y << " " << b.w << "x" << b.h;
    EXPECT_LT(n.y + n.h, b.y) << "under the banner, not above it";
    EXPECT_GE(n.y, 0) << "and still on the screen";
    EXPECT_NEAR(n.x + n.w, 1890, 2) << "at the right";
}

}  // namespace
}  // namespace torvane::testing
