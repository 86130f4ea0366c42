/*
 * Steps small scenes through game time and checks the looping background effects: pulsing light,
 * glint, eye, scrolling pattern and rotation, plus the back key. Several tests run the same effect
 * at different frame rates and compare the outcome, since the effects must follow elapsed time and
 * not the number of frames. Scripts are added and set up first, then a frame is stepped to start
 * them, and after that they are driven or measured. What a test lends to the world or to a static
 * hook it takes back at its end.
 */
#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/services/SettingsStore.h"
#include "fx/AnimatedTexture.h"
#include "fx/EyeScript.h"
#include "fx/GlintScript.h"
#include "fx/LanternScript.h"
#include "fx/Lerper.h"
#include "fx/QuitScript.h"
#include "fx/RotaterScript.h"
#include "fx/FxWorld.h"

namespace torvane {
namespace {
using testing::FxWorld;

using AmbientScripts = FxWorld;

// Seconds from one pulse's start to the next, stepping at `fps`.
double LanternPeriod(float fps) {
    World world;
    Node& n = world.SceneRoot().CreateChild("LanternLight");
    n.AddComponent<Image>().SetSprite("fx/glow");
    auto& lantern = n.AddComponent<LanternScript>();
    const float dt = 1.0f / fps;
    world.Step(dt);  // Start: the first pulse begins
    // -1 means not reached yet. If the pulse does not come back within 10 s of frames, -1 is
    // returned and the check against 2.7 fails.
    double rose = -1, back = -1;
    float peak = 0;
    for (int i = 0; i < static_cast<int>(10 * fps) && back < 0; ++i) {
        world.Step(dt);
        peak = std::max(peak, lantern.Intensity());
        if (rose < 0 && lantern.Intensity() >= LanternScript::MaxIntensity) rose = world.GetClock().Time();
        // Asking for the peak first keeps the low intensity at the start of the pulse from being
        // taken for its end.
        if (rose > 0 && lantern.Intensity() <= LanternScript::MinIntensity) back = world.GetClock().Time();
    }
    EXPECT_FLOAT_EQ(peak, 2.5f);
    return back;
}

TEST(LanternScript, APulseTakesTheSameTimeAtThirtyAndSixtyFrames) {
    // 1.5 up at 0.02 a 60th of a second, 0.2 s held, 1.5 down: 2.7 s.
    const double at60 = LanternPeriod(60), at30 = LanternPeriod(30), at144 = LanternPeriod(144);
    // The rise is 1.5 / 0.02 = 75 sixtieths, or 1.25 s, and the fall the same: 1.25 + 0.2 + 1.25 =
    // 2.7.
    EXPECT_NEAR(at60, 2.7, 0.2);
    // The turning points are seen on whole frames, so two rates may differ by one frame of the
    // slower; 1e-6 covers rounding.
    EXPECT_NEAR(at30, at60, 1.0 / 30 + 1e-6);
    EXPECT_NEAR(at144, at60, 1.0 / 30 + 1e-6);
}

TEST_F(AmbientScripts, ALanternRestartedDuringItsFallStartsFromOne) {
    Node& n = Element("LanternLight");
    auto& glow = n.AddComponent<Image>();
    auto& lantern = n.AddComponent<LanternScript>();
    Run(3.0f);  // past the peak and the hold: falling
    // Makes sure there is something to reset. No frame is stepped after the restart, so intensity
    // and alpha must both change within the call.
    ASSERT_GT(lantern.Intensity(), 1.0f);
    lantern.StartPulsate();
    EXPECT_FLOAT_EQ(lantern.Intensity(), 1.0f);
    // Alpha follows intensity as a share of its peak: 1 of 2.5.
    EXPECT_FLOAT_EQ(glow.GetColor().a, lantern.MaxAlpha / 2.5f);
}

TEST_F(AmbientScripts, AGlintIsCutAtItsParentsEdges) {
    Node& button = Element("PrizeLeverButton");
    button.Rect().Place({0.5f, 0.5f}, {300, 100});
    Node& glint = Element("Glint", &button);
    glint.Rect().SetAnchors({0, 0}, {0, 1});
    glint.Rect().SetSizeDelta({60, 0});
    glint.AddComponent<Image>().SetSprite("ui/glint");
    glint.AddComponent<Lerper>().lerpTime = 1;
    auto& shine = glint.AddComponent<GlintScript>();
    Frames(1);
    shine.Begin(-400, 1600);
    // Half of the one-second sweep, so the glint is drawn while it is still moving.
    Run(0.5f);
    DrawList list;
    world.Draw(list);
    const DrawItem* item = nullptr;
    for (const auto& i : list.Items())
        if (i.source == glint.GetComponent<Image>()) item = &i;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->clipped);
    // The clip is the button's own rectangle in world space, not the glint's.
    EXPECT_EQ(item->clip, button.Rect().WorldCorners());
}

TEST_F(AmbientScripts, AGlintStoppedMidSweepFinishesItAndDoesNotStartAgain) {
    Node& button = Element("Button");
    button.Rect().Place({0.5f, 0.5f}, {300, 100});
    Node& glint = Element("Glint", &button);
    glint.AddComponent<Image>();
    auto& lerper = glint.AddComponent<Lerper>();
    lerper.lerpTime = 1;
    auto& shine = glint.AddComponent<GlintScript>();
    Frames(1);
    shine.LoopGlint(0, 500, 2.5f);
    Run(0.5f);
    shine.Stop();
    EXPECT_TRUE(lerper.IsMoving());
    Run(1.0f);
    EXPECT_FALSE(lerper.IsMoving());
    const float x = glint.Rect().Position().x;
    // Two whole loop periods of 2.5 s, long enough for a loop still alive to move the glint again.
    Run(5.0f);
    EXPECT_FLOAT_EQ(glint.Rect().Position().x, x);
    EXPECT_FALSE(shine.IsLooping());
}

// The menu's buttons measure their glint on the button: a third of its width
// before its left edge to its right edge, re-measured at every pass.
TEST_F(AmbientScripts, AGlintLoopedAcrossItsParentFollowsTheParentFromPassToPass) {
    Node& button = Element("NoAdsButton");
    button.Rect().Place({0.5f, 0.5f}, {300, 100});
    Node& glint = Element("Glint", &button);
    glint.Rect().SetAnchors({0, 0}, {0, 1});
    glint.AddComponent<Image>();
    auto& lerper = glint.AddComponent<Lerper>();
    lerper.lerpTime = 0.5f;
    auto& shine = glint.AddComponent<GlintScript>();
    Frames(1);
    // Takes the smaller x of two opposite corners, so it does not depend on which corner comes
    // first. It measures anew at each call and so follows the button when it is moved.
    auto left = [&button] { return std::min(button.Rect().WorldCorners()[0].x, button.Rect().WorldCorners()[2].x); };

    shine.LoopAcrossParent(-1.0f / 3.0f, 1.0f, 2.5f);
    // A third of 300 is 100, so the pass starts 100 before the left edge. The glint is placed
    // there by the call itself, before a frame is stepped.
    EXPECT_NEAR(glint.Rect().Position().x, left() - 100, 1e-3f);
    EXPECT_TRUE(glint.GetComponent<Image>()->Enabled());
    Run(1.0f);
    EXPECT_NEAR(glint.Rect().Position().x, left() + 300, 1e-3f);

    // Moved between two passes: end points kept from the first pass would leave the glint 200
    // short of the new right edge.
    button.Rect().SetAnchoredPosition(button.Rect().AnchoredPosition() + Vec2{200, 0});
    Run(1.5f);  // the next pass begins
    EXPECT_TRUE(lerper.IsMoving());
    // The pass takes 0.5 s and the next is due 2.5 s after this one began, so the glint is at rest
    // at its end here.
    Run(1.0f);
    EXPECT_NEAR(glint.Rect().Position().x, left() + 300, 1e-3f);
    EXPECT_TRUE(shine.IsLooping());
}

TEST_F(AmbientScripts, AnEyeWithoutBlinkingStillBobs) {
    Node& eye = Element("Eye");
    auto& script = eye.AddComponent<EyeScript>();
    script.isBlinkOn = false;
    float lowest = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        world.Step(1.0f / 60.0f);
        // Y falls below zero as the eye sinks, so the smallest value is the depth of the bob.
        lowest = std::min(lowest, eye.Rect().AnchoredPosition().y);
        EXPECT_FLOAT_EQ(eye.Rect().LocalScale().y, 1.0f);
    }
    // About 0.126 units down at 60 frames per second, in 100-pixel units.
    EXPECT_NEAR(lowest, -12.6f, 0.5f);
}

TEST_F(AmbientScripts, AnEyeBobsAndBlinksAlikeAtThirtyAndSixtyFrames) {
    auto trace = [](float fps) {
        World w;
        Node& eye = w.SceneRoot().CreateChild("Eye");
        // A delay of 1 puts blinks inside the six seconds traced. Each run has a world of its own,
        // so both clocks start from zero.
        eye.AddComponent<EyeScript>().BlinkDelay = 1;
        std::vector<Vec2> samples;  // position y and scale y every half second
        // 30 steps at 60 frames and 15 at 30, so sample i is taken at the same moment in both
        // runs, 12 samples in each.
        const int perSample = static_cast<int>(fps / 2);
        for (int i = 1; i <= static_cast<int>(fps * 6); ++i) {
            w.Step(1.0f / fps);
            if (i % perSample == 0) samples.push_back({eye.Rect().AnchoredPosition().y, eye.Rect().LocalScale().y});
        }
        return samples;
    };
    const auto a = trace(60), b = trace(30);
    // Fatal on a mismatch, because the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-3f) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3f) << i;
    }
}

TEST_F(AmbientScripts, ThePatternStandsStillWhileTheSettingIsOffAndToggleOnStartsIt) {
    SettingsStore settings;
    settings.SetInt("Background Animation", 0);
    // Set before the first frame, so that the script finds the setting off when it starts.
    world.GetServices().settings = &settings;
    Node& pattern = Element("Pattern");
    Node& surface = Element("Surface", &pattern);
    auto& tiles = surface.AddComponent<Image>();
    tiles.SetSprite("Customizers/Pattern_1");
    tiles.SetTiling({256, 256});
    auto& a = pattern.AddComponent<AnimatedTexture>();
    Run(3.0f);
    EXPECT_FALSE(a.IsOn());
    EXPECT_EQ(tiles.TileOffset(), (Vec2{0, 0}));
    EXPECT_TRUE(a.ToggleOn());
    EXPECT_EQ(settings.GetInt("Background Animation", 0), 1);
    // In 6 s x falls by 6 / 20 = 0.3 from 0 and wraps round to 0.7, while y rises by 0.2.
    Run(6.0f);
    // One tile width every 20 s to the right (offset falls), one height every 30 s.
    EXPECT_NEAR(tiles.TileOffset().x, 1 - 6.0f / 20, 0.01f);
    EXPECT_NEAR(tiles.TileOffset().y, 6.0f / 30, 0.01f);
    // The world belongs to the fixture and outlives the local store, so the pointer must not stay
    // behind.
    world.GetServices().settings = nullptr;
}

TEST_F(AmbientScripts, TheRotaterKeepsItsPaceAtAnyFrameRate) {
    Node& a = Element("A");
    auto& ra = a.AddComponent<RotaterScript>();
    ra.RotationAxis = {0, 0, 1};
    Frames(16, 1.0f / 60.0f);
    // 1.5 degrees a 60th of a second.
    EXPECT_NEAR(ra.Angle(), 24.0f, 1e-3f);
    // Eight frames of a 30th are 16 sixtieths, the same time as before, so another 24 degrees.
    Frames(8, 1.0f / 30.0f);
    EXPECT_NEAR(ra.Angle(), 48.0f, 1e-3f);
}

TEST_F(AmbientScripts, TheBackKeyQuits) {
    int quits = 0;
    // The hook is static and this lambda refers to a local counter, so it has to be cleared before
    // the test returns.
    QuitScript::QuitApplication = [&] { ++quits; };
    Element("Quit").AddComponent<QuitScript>();
    Frames(1);
    world.BackPressed.Emit();
    EXPECT_EQ(quits, 1);
    QuitScript::QuitApplication = nullptr;
}

}  // namespace
}  // namespace torvane
