// A duration of 0 is not something the screens pass, but it must not leave an
// effect spinning on a NaN that never equals its target: each one lands on its
// end value and stops.
#include <gtest/gtest.h>

#include <functional>

#include "FxWorld.h"
#include "engine/scene/Image.h"
#include "fx/Fader.h"
#include "fx/Lerper.h"
#include "fx/Scaler.h"
#include "fx/ScreenFader.h"

namespace torvane {
namespace {

using testing::FxWorld;
using testing::Swatch;

// One effect started with a duration of zero. The start function runs before any frame and hands
// back a check to be called later, so that check has to refer to the live components, not to
// values copied at the start.
struct ZeroCase {
    const char* name;
    // Starts the effect on a fresh element with a swatch; returns whether it
    // shows its end value.
    std::function<std::function<bool()>(Node&, Swatch&)> start;
};

class ZeroDuration : public FxWorld, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroDuration, EndsOnItsEndValue) {
    Node& element = Element("Element");
    Swatch& swatch = element.AddComponent<Swatch>();
    auto landed = GetParam().start(element, swatch);
    // Three frames leave room to begin, land and be dropped by the scheduler; a sequence still
    // live after them means an effect that did not stop.
    Frames(3);
    EXPECT_TRUE(landed());
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

// Each channel is exact in binary, so a landing can be compared with == and no tolerance.
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

INSTANTIATE_TEST_SUITE_P(
    Effects, ZeroDuration,
    ::testing::Values(
        ZeroCase{"FadeOut",
                 [](Node& e, Swatch& s) {
                     e.AddComponent<Fader>().Fade(Fader::FadeDirection::Out, 0);
                     return std::function<bool()>([&s] { return s.GetColor().a == 0; });
                 }},
        ZeroCase{"PulseColor",
                 [](Node& e, Swatch& s) {
                     // The pulse must come to rest on the first colour it is given, not on the
                     // red.
                     e.AddComponent<Fader>().PulseColor(0, kGrey, Color{1, 0, 0, 1}, -1);
                     return std::function<bool()>([&s] { return s.GetColor() == kGrey; });
                 }},
        ZeroCase{"ScreenFade",
                 [](Node& e, Swatch&) {
                     // The image has to be there before the fade is asked for, as a fader without
                     // one does nothing.
                     Image& image = e.AddComponent<Image>();
                     e.AddComponent<ScreenFader>().FadeTo(kGrey, 0);
                     return std::function<bool()>([&image] { return image.GetColor() == kGrey; });
                 }},
        ZeroCase{"ScalePulse",
                 [](Node& e, Swatch&) {
                     Scaler& scaler = e.AddComponent<Scaler>();
                     scaler.PulseDuration = 0;
                     scaler.Pulse();
                     return std::function<bool()>([&e] { return e.Rect().LocalScale() == Vec3(1, 1, 1); });
                 }},
        ZeroCase{"Grow",
                 [](Node& e, Swatch&) {
                     // Grow multiplies all three axes, so a factor of 2 takes (1, 1, 1) to (2, 2,
                     // 2).
                     e.AddComponent<Scaler>().Grow(2, 0);
                     return std::function<bool()>([&e] { return e.Rect().LocalScale() == Vec3(2, 2, 2); });
                 }},
        ZeroCase{"Move",
                 [](Node& e, Swatch&) {
                     Lerper& lerper = e.AddComponent<Lerper>();
                     lerper.lerpTime = 0;
                     // The end is the start point plus direction times distance: (0, 0, 0) + (1,
                     // 0, 0) x 30 = (30, 0, 0).
                     lerper.Begin(Lerper::LerpStyle::Exponential, {1, 0, 0}, {0, 0, 0}, 30);
                     return std::function<bool()>([&e, &lerper] {
                         return !lerper.IsMoving() && e.Rect().Position() == Vec3(30, 0, 0);
                     });
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
