#include <gtest/gtest.h>

#include <functional>

#include "FxWorld.h"
#include "engine/scene/Image.h"
#include "fx/Fader.h"
#include "fx/Lerper.h"
#include "fx/Scaler.h"
#include "fx/ScreenFader.h"
#include "fx/SlidingPanel.h"

namespace torvane {
namespace {

using testing::FxWorld;
using testing::kFrame;
using testing::Swatch;

// Frames of 1/16 s each motion needs to reach its end: a one-second motion
// and the panels' fixed 0.3 s slide, at every animation speed. Instant ends
// both on the next frame.
struct SpeedCase {
    const char* name;
    MotionSpeed speed;
    int oneSecond;
    int slide;
};

class MotionSpeeds : public FxWorld, public ::testing::WithParamInterface<SpeedCase> {
protected:
    void SetUp() override { world.GetClock().SetSpeed(GetParam().speed); }
    // Frames until `arrived` holds (at most 100).
    int FramesUntil(const std::function<bool()>& arrived) {
        int frames = 0;
        while (!arrived() && frames < 100) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_P(MotionSpeeds, EveryTimedEffectEndsExactlyOnItsTargetSooner) {
    const SpeedCase c = GetParam();

    Node& panel = Element("Panel");
    Swatch& swatch = panel.AddComponent<Swatch>();
    Fader& fader = panel.AddComponent<Fader>();
    fader.Fade(Fader::FadeDirection::In, 1);
    EXPECT_EQ(FramesUntil([&] { return swatch.GetColor().a == 1; }), c.oneSecond) << "fade";

    Node& cover = Element("Cover");
    cover.AddComponent<Image>();
    ScreenFader& screen = cover.AddComponent<ScreenFader>();
    screen.SetColor(Color::Clear());
    screen.FadeTo(Color::White(), 1);
    EXPECT_EQ(FramesUntil([&] { return screen.Color() == Color::White(); }), c.oneSecond) << "screen fade";

    Node& card = Element("Card");
    Lerper& lerper = card.AddComponent<Lerper>();
    lerper.lerpTime = 1;
    lerper.Begin(Lerper::LerpStyle::Smoothstep, {1, 0, 0}, {10, 20, 0}, 100);
    EXPECT_EQ(FramesUntil([&] { return card.Rect().Position() == Vec3(110, 20, 0); }), c.oneSecond) << "move";

    Node& badge = Element("Badge");
    Scaler& scaler = badge.AddComponent<Scaler>();
    Frames(1);  // awake: the scale it grows from is taken
    scaler.Grow(3, 1);
    EXPECT_EQ(FramesUntil([&] { return badge.Rect().LocalScale().x == 3; }), c.oneSecond) << "grow";

    Node& sheet = Element("Sheet");
    sheet.Rect().Place({0.5f, 0.5f}, {400, 300});
    SlidingPanel& slider = sheet.AddComponent<SlidingPanel>();
    slider.StartOpen = false;
    Frames(1);
    slider.SetOpen(true);
    EXPECT_EQ(FramesUntil([&] { return sheet.Rect().Position().xy() == slider.OnScreenLocation(); }), c.slide)
        << "slide";

    // Nothing went past its end on the way or after.
    Frames(3);
    EXPECT_EQ(swatch.GetColor().a, 1);
    EXPECT_EQ(card.Rect().Position(), Vec3(110, 20, 0));
    EXPECT_EQ(badge.Rect().LocalScale().x, 3);
    EXPECT_EQ(sheet.Rect().Position().xy(), slider.OnScreenLocation());
}

INSTANTIATE_TEST_SUITE_P(AllSpeeds, MotionSpeeds,
                         ::testing::Values(SpeedCase{"Normal", MotionSpeed::Normal, 16, 5},
                                           SpeedCase{"OneAndAHalf", MotionSpeed::OneAndAHalf, 11, 4},
                                           SpeedCase{"Double", MotionSpeed::Double, 8, 3},
                                           SpeedCase{"Instant", MotionSpeed::Instant, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The backdrop's endless motions keep their pace at every speed: a bounce's
// pulse takes its full second even when play is instant.
struct AmbientPace : FxWorld {};

TEST_F(AmbientPace, ABounceKeepsItsPaceWhenPlayIsInstant) {
    world.GetClock().SetSpeed(MotionSpeed::Instant);
    Node& button = Element("Button");
    Scaler& scaler = button.AddComponent<Scaler>();
    scaler.PulseDuration = 1;
    scaler.MaxScale = 2;
    Frames(1);
    scaler.Bounce();
    Run(0.5f);
    EXPECT_EQ(button.Rect().LocalScale().x, 2) << "at the top half-way through its pulse";
    Run(0.25f);
    EXPECT_GT(button.Rect().LocalScale().x, 1);
    EXPECT_LT(button.Rect().LocalScale().x, 2);
}

}  // namespace
}  // namespace torvane
