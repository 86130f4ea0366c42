/*
 * Checks the mover that carries an element along a line from a start position, shaping its
 * progress by a chosen curve. Begin places the element at the start and resets the elapsed time;
 * later frames add to that time, turn its share of lerpTime into t and place the element by it.
 * The tests cover the curves, starting by itself, restarting in mid-move and the slide in, hold
 * and slide out.
 */
#include <gtest/gtest.h>

#include "FxWorld.h"
#include "fx/Lerper.h"

namespace torvane {
namespace {

using testing::FxWorld;
using Style = Lerper::LerpStyle;

struct LerperTest : FxWorld {
    Node& element = Element("Overlay");
    Lerper& lerper = element.AddComponent<Lerper>();
    float X() const { return element.Rect().Position().x; }
};

// Curve values worked out by hand from the curve definitions, at r = 0.4, 0.8, 1.
struct CurveCase {
    Style style;
    float at04, at08, at1;
};

// FxWorld is already a googletest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LerperCurves : public LerperTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(LerperCurves, FrameOf04PlacesAtCurveValuesThenStops) {
    const CurveCase c = GetParam();
    lerper.lerpTime = 1;
    lerper.Begin(c.style, {1, 0, 0}, {10, 20, 0}, 100);
    EXPECT_EQ(element.Rect().Position(), Vec3(10, 20, 0));

    // Steps of 0.4 add up to 0.4, 0.8 and 1.2, and the last is held at the lerpTime of 1.
    const float expected[] = {c.at04, c.at08, c.at1};
    for (float value : expected) {
        Frames(1, 0.4f);
        EXPECT_NEAR(lerper.t, value, 1e-5f);
        EXPECT_NEAR(X(), 10 + 100 * std::clamp(value, 0.0f, 1.0f), 1e-3f);
    }
    EXPECT_FALSE(lerper.IsMoving());
    EXPECT_EQ(lerper.currentLerpTime, 1.0f);
    const Vec3 landed = element.Rect().Position();
    // EaseIn falls from 1 to 0, so its last frame puts the element back at the start; the others
    // end 100 further on.
    EXPECT_EQ(landed, c.style == Style::EaseIn ? Vec3(10, 20, 0) : Vec3(110, 20, 0));
    Frames(3, 0.4f);
    EXPECT_EQ(element.Rect().Position(), landed);
}

// EaseOut and EaseIn are the sine and cosine of a quarter turn times r, Exponential is r squared,
// and Smoothstep at 0.4 is 0.16 * (3 - 0.8) = 0.352. SmoothDash feeds that 0.352 to Smootherstep
// and gets 0.238.
INSTANTIATE_TEST_SUITE_P(
    EveryStyle, LerperCurves,
    ::testing::Values(CurveCase{Style::EaseOut, 0.58778525f, 0.95105652f, 1},
                      CurveCase{Style::EaseIn, 0.80901699f, 0.30901699f, 0},  // ends back at the start
                      CurveCase{Style::Exponential, 0.16f, 0.64f, 1},
                      CurveCase{Style::Smoothstep, 0.352f, 0.896f, 1},
                      CurveCase{Style::Smootherstep, 0.31744f, 0.94208f, 1},
                      CurveCase{Style::SmoothDash, 0.23828291f, 0.99043315f, 1},
                      CurveCase{static_cast<Style>(9), 0.4f, 0.8f, 1}));  // unknown: the raw ratio

TEST_F(LerperTest, SmoothDashIsSmootherstepOfSmoothstep) {
    lerper.Style = Style::SmoothDash;
    lerper.lerpTime = 1;
    lerper.currentLerpTime = 0.5f;
    // One half maps to itself in both curves, so it cannot show their order. At 0.25 the opposite
    // order would give about 0.02993, which the tolerance below tells apart.
    EXPECT_EQ(lerper.GetNextLerpPosition(), 0.5f);
    lerper.currentLerpTime = 0.25f;  // smoothstep(0.25) = 0.15625
    EXPECT_NEAR(lerper.GetNextLerpPosition(), 0.0297650695f, 1e-7f);
}

TEST_F(LerperTest, LerpOnStartMovesFromWhereTheElementStands) {
    element.Rect().SetPosition({5, 7, 0});
    lerper.LerpOnStart = true;
    lerper.moveDistance = 40;
    lerper.direction = {0, 1, 0};
    lerper.lerpTime = 0.5f;
    // The settings above must be in place before this first frame, which reads the position and
    // starts the move: 7 + 40 = 47.
    Frames(1);
    EXPECT_TRUE(lerper.IsMoving());
    EXPECT_EQ(lerper.startPos, Vec3(5, 7, 0));
    EXPECT_EQ(lerper.endPos, Vec3(5, 47, 0));
    Run(1);
    EXPECT_EQ(element.Rect().Position(), Vec3(5, 47, 0));
}

TEST_F(LerperTest, BeginRestartsFromTheNewStart) {
    lerper.Begin(Style::Smoothstep, {1, 0, 0}, {0, 0, 0}, 100);
    Run(0.5f);
    // Begun in mid-move: time carried over from the first move would start the second part of the
    // way along.
    lerper.Begin(Style::Smoothstep, {0, -1, 0}, {300, 300, 0}, 50);
    EXPECT_EQ(element.Rect().Position(), Vec3(300, 300, 0));
    EXPECT_EQ(lerper.currentLerpTime, 0.0f);
    Run(1.25f);
    EXPECT_EQ(element.Rect().Position(), Vec3(300, 250, 0));
}

// In from beyond the left edge, a 2-second hold at the entry point, then out to
// the right. The custom entry ignores its waitTime: the hold stays 2 seconds.
struct InThenOutCase {
    const char* name;
    bool custom;
    float entryX, entryY;
};

class LerperInThenOut : public LerperTest, public ::testing::WithParamInterface<InThenOutCase> {};

TEST_P(LerperInThenOut, SlidesInHoldsTwoSecondsAndSlidesOut) {
    const InThenOutCase c = GetParam();
    lerper.lerpTime = 1;
    if (c.custom)
        lerper.InThenOutLerpCustom(c.entryX, c.entryY, 5);
    else
        lerper.InThenOutLerp();
    // The slide starts at minus the entry x and covers twice that distance each way: for 640 it
    // runs from -640 to 640, then to 1920.
    EXPECT_EQ(element.Rect().Position(), Vec3(-c.entryX, c.entryY, 0));
    Run(1);
    EXPECT_EQ(element.Rect().Position(), Vec3(c.entryX, c.entryY, 0));
    Run(2);  // 3 s: still holding
    EXPECT_EQ(element.Rect().Position(), Vec3(c.entryX, c.entryY, 0));
    // Now at 3.5 s: 1 s in, 2 s held and half of the way out. A hold of the 5 s passed in would
    // still have the element at the entry point.
    Run(0.5f);  // on its way out
    EXPECT_GT(X(), c.entryX);
    EXPECT_LT(X(), 3 * c.entryX);
    Run(1);
    EXPECT_EQ(element.Rect().Position(), Vec3(3 * c.entryX, c.entryY, 0));
}

// The names become part of the test names, where googletest takes letters, digits and underscores
// but no spaces.
INSTANTIATE_TEST_SUITE_P(Entries, LerperInThenOut,
                         ::testing::Values(InThenOutCase{"ScreenCentre", false, 640, 360},
                                           InThenOutCase{"CustomIgnoresWait", true, 300, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
