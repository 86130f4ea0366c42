/*
 * Takes a sliding panel through opening, closing and turning back, and checks where its centre is,
 * whether its node is active and which events it raised. The first frame puts the panel in its
 * starting state, so tests that need a settled panel run one frame before they ask for a change. A
 * frame is 1/16 s and a slide lasts 0.3 s, or 4.8 frames, so it ends on the fifth.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FxWorld.h"
#include "engine/scene/Camera.h"
#include "fx/SlidingPanel.h"

namespace torvane {
namespace {

using testing::FxWorld;

// A 400 x 300 panel centred on the default 1280 x 720 screen, no GUI camera:
// its corners are (440, 210) and (840, 510).
struct SlidingPanelTest : FxWorld {
    Node& panel = Element("Panel");
    SlidingPanel* slider = nullptr;
    std::vector<bool> events;

    // Everything is set before the first frame applies it. The listener is connected by then too,
    // so an event raised while the panel takes its starting state would also land in events.
    SlidingPanel& Make(SlideDirection direction, bool startOpen, bool openOnStart = false) {
        panel.Rect().Place({0.5f, 0.5f}, {400, 300});
        slider = &panel.AddComponent<SlidingPanel>();
        slider->SlideDirection = direction;
        slider->StartOpen = startOpen;
        slider->OpenOnStart = openOnStart;
        slider->OpenChanged.Connect([this](bool open) { events.push_back(open); });
        return *slider;
    }
    Vec2 Where() const { return panel.Rect().Position().xy(); }
};

struct OffScreenCase {
    const char* name;
    SlideDirection direction;
    Vec2 offScreen;
};

class SlidingPanelEdges : public SlidingPanelTest, public ::testing::WithParamInterface<OffScreenCase> {};

// Closed, the panel's far edge lies exactly on the screen edge it left by.
TEST_P(SlidingPanelEdges, StartsHiddenJustBeyondItsEdge) {
    const OffScreenCase c = GetParam();
    Make(c.direction, false);
    Frames(1);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(slider->OnScreenLocation(), Vec2(640, 360));
    EXPECT_EQ(slider->OffScreenLocation(), c.offScreen);
    EXPECT_EQ(Where(), c.offScreen);
    EXPECT_TRUE(events.empty());
}

// Half the panel is 200 x 150, so its centre ends that far past the edge: 0 - 200 = -200 on the
// left, 720 + 150 = 870 at the top, 1280 + 200 = 1480 on the right and 0 - 150 = -150 at the
// bottom.
INSTANTIATE_TEST_SUITE_P(Directions, SlidingPanelEdges,
                         ::testing::Values(OffScreenCase{"Left", SlideDirection::Left, {-200, 360}},
                                           OffScreenCase{"Up", SlideDirection::Up, {640, 870}},
                                           OffScreenCase{"Right", SlideDirection::Right, {1480, 360}},
                                           OffScreenCase{"Down", SlideDirection::Down, {640, -150}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlidingPanelTest, OpeningActivatesRaisesTrueAtOnceAndSlidesInOverPoint3s) {
    Make(SlideDirection::Right, false);
    Frames(1);
    SequenceHandle h = slider->SetOpen(true);
    EXPECT_TRUE(slider->Open());
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(events, std::vector<bool>{true});
    Frames(2);
    EXPECT_LT(Where().x, 1480);
    EXPECT_GT(Where().x, 640);
    Frames(3);  // 0.3125 s
    EXPECT_EQ(Where(), Vec2(640, 360));
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(events, std::vector<bool>{true});
}

TEST_F(SlidingPanelTest, ClosingRaisesFalseOnlyWhenTheSlideEndsAndHides) {
    Make(SlideDirection::Down, true);
    Frames(1);
    ASSERT_TRUE(panel.ActiveSelf());
    slider->ToggleOpen();
    // Four frames are 0.25 s, still inside the slide, so the panel must stay active and silent
    // until the fifth.
    Frames(4);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(Where(), Vec2(640, -150));
    EXPECT_EQ(events, std::vector<bool>{false});
}

TEST_F(SlidingPanelTest, CloseWithoutAnimationHidesAtOnceSilently) {
    Make(SlideDirection::Left, true);
    Frames(1);
    EXPECT_FALSE(slider->SetOpen(false, false).Held());
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(Where(), Vec2(-200, 360));
    Frames(8);
    EXPECT_TRUE(events.empty());
}

TEST_F(SlidingPanelTest, AskingForTheCurrentStateChangesNothing) {
    Make(SlideDirection::Right, false);
    Frames(1);
    SequenceHandle sliding = slider->SetOpen(true);
    Frames(2);
    const Vec2 mid = Where();
    // A repeated request hands back the handle of the slide under way instead of starting a new
    // one.
    EXPECT_TRUE(slider->SetOpen(true).SameAs(sliding));
    EXPECT_TRUE(sliding.Running());
    EXPECT_EQ(Where(), mid);
    EXPECT_EQ(events, std::vector<bool>{true});
}

TEST_F(SlidingPanelTest, ReversedMidSlideGoesBackFromWhereItIs) {
    Make(SlideDirection::Up, false);
    Frames(1);
    SequenceHandle in = slider->SetOpen(true);
    Frames(2);
    const float mid = Where().y;
    slider->SetOpen(false);
    EXPECT_FALSE(in.Running());
    Frames(1);
    // Up hides the panel at y = 870, beyond its open place at 360, so a growing y shows that it
    // has turned back.
    EXPECT_GT(Where().y, mid);
    Frames(5);
    EXPECT_EQ(Where(), Vec2(640, 870));
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(SlidingPanelTest, OpenOnStartHidesThenSlidesIn) {
    Make(SlideDirection::Right, false, true);
    // This one frame both applies the hidden start and opens the panel, so it is active again here
    // with its slide still to finish.
    Frames(1);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(events, std::vector<bool>{true});
    Frames(5);
    EXPECT_EQ(Where(), Vec2(640, 360));
}

// A screen that shows its panel in the frame it builds it must not see the
// first frame hide it again.
TEST_F(SlidingPanelTest, RequestBeforeTheFirstFrameStands) {
    Make(SlideDirection::Right, false);
    slider->SetOpen(true);
    Frames(6);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(Where(), Vec2(640, 360));

    Node& other = Element("Other");
    other.Rect().Place({0.5f, 0.5f}, {400, 300});
    SlidingPanel& closing = other.AddComponent<SlidingPanel>();
    closing.StartOpen = true;
    closing.SetOpen(false);
    Frames(6);
    EXPECT_FALSE(other.ActiveSelf());
    // No direction is set on this panel, so 1480 also pins Right as the default.
    EXPECT_EQ(other.Rect().Position().xy(), Vec2(1480, 360));
}

// The screen edges come from the interface camera when there is one: looking
// 100 pixels further right, its screen spans x = 100 to 1380.
TEST_F(SlidingPanelTest, ScreenEdgesComeFromTheGuiCamera) {
    Node& view = Element("GUI Camera");
    view.AddComponent<Camera>();
    view.Rect().SetPosition({740, 360, 0});
    Make(SlideDirection::Right, false);
    Frames(1);
    // The right edge is at 740 + 640 = 1380, and half the panel's width takes the centre to 1580.
    EXPECT_EQ(slider->OffScreenLocation(), Vec2(1580, 360));
}

}  // namespace
}  // namespace torvane
