#include <gtest/gtest.h>

#include <vector>

#include "FxWorld.h"
#include "fx/Scaler.h"

namespace torvane {
namespace {

using testing::FxWorld;

// The button is built at scale 2, so every factor shows multiplied by 2.
struct ScalerTest : FxWorld {
    Node& parent = Element("Menu");
    Node& button = Element("Button", &parent);
    Scaler* scaler = nullptr;

    void SetUp() override {
        button.Rect().SetLocalScale({2, 2, 1});
        scaler = &button.AddComponent<Scaler>();
        scaler->PulseDuration = 0.5f;
    }
    float Scale() const { return button.Rect().LocalScale().x; }
    // Highest scale seen over `frames` frames.
    float PeakOver(int frames) {
        float peak = Scale();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            peak = std::max(peak, Scale());
        }
        return peak;
    }
};

TEST_F(ScalerTest, PulseRisesToMaxScaleAndSettlesBackExactly) {
    EXPECT_EQ(scaler->StartScale(), Vec3(2, 2, 1));
    SequenceHandle h = scaler->Pulse();
    Frames(4);  // half the pulse
    EXPECT_EQ(Scale(), 2 * 1.2f);
    Frames(4);
    EXPECT_EQ(button.Rect().LocalScale(), Vec3(2, 2, 1));
    EXPECT_FALSE(h.Running());
}

// The scale shown at each frame: a smooth step up to 1.2 over a quarter
// second, down over the next, all times the built scale 2. A pulse asked
// again starts over from the bottom the frame after; one asked while hidden
// stops the old, and the element comes back at scale one.
TEST_F(ScalerTest, PulseShowsTheSameScaleAtEveryFrameFreshRestartedOrHidden) {
    const std::vector<float> up = {2.0625f, 2.2f, 2.3375f, 2.4f};
    const std::vector<float> down = {2.3375f, 2.2f, 2.0625f, 2.0f};
    auto frames = [&](int count) {
        std::vector<float> seen;
        for (int i = 0; i < count; ++i) {
            Frames(1);
            seen.push_back(Scale());
        }
        return seen;
    };
    auto expectScales = [](const std::vector<float>& seen, const std::vector<float>& want) {
        ASSERT_EQ(seen.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5f) << "frame " << i;
    };
    std::vector<float> whole = up;
    whole.insert(whole.end(), down.begin(), down.end());
    whole.push_back(2.0f);  // and there it stays

    scaler->Pulse();
    EXPECT_EQ(Scale(), 1.0f);  // as switching on left it, until the next frame
    expectScales(frames(9), whole);

    scaler->Pulse();
    expectScales(frames(3), {2.0625f, 2.2f, 2.3375f});
    scaler->Pulse();  // again, three quarters up
    EXPECT_NEAR(Scale(), 2.3375f, 1e-5f);
    expectScales(frames(9), whole);

    scaler->Pulse();
    Frames(2);
    parent.SetActive(false);
    EXPECT_FALSE(scaler->Pulse().Running());
    expectScales(frames(3), {2.2f, 2.2f, 2.2f});
    parent.SetActive(true);
    expectScales(frames(2), {1.0f, 1.0f});
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST_F(ScalerTest, PulseWithMaxScaleOneEndsAtOnce) {
    scaler->MaxScale = 1;
    EXPECT_FALSE(scaler->Pulse().Running());
}

TEST_F(ScalerTest, PulseOnInactiveElementDoesNothing) {
    parent.SetActive(false);
    const Vec3 before = button.Rect().LocalScale();
    EXPECT_FALSE(scaler->Pulse().Running());
    Frames(8);
    EXPECT_EQ(button.Rect().LocalScale(), before);
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST_F(ScalerTest, SecondBounceKeepsTheRunningOne) {
    SequenceHandle first = scaler->Bounce();
    Frames(3);
    SequenceHandle second = scaler->Bounce();
    EXPECT_TRUE(second.SameAs(first));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(world.GetScheduler().LiveCount(), 1u);
    EXPECT_EQ(PeakOver(16), 2 * 1.2f);  // still pulsing, pulse after pulse
}

TEST_F(ScalerTest, StopLetsTheCurrentPulseFinishAndStartsNoMore) {
    scaler->BounceDelay = 0.125f;
    SequenceHandle h = scaler->Bounce();
    Frames(2);
    scaler->Stop();
    EXPECT_FALSE(scaler->IsBouncing());
    EXPECT_EQ(PeakOver(6), 2 * 1.2f);  // the pulse under way completes
    EXPECT_EQ(Scale(), 2.0f);
    Frames(3);  // the delay after it
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(PeakOver(16), 2.0f);
}

TEST_F(ScalerTest, ReactivatedBouncingElementResetsToOneAndBouncesAfresh) {
    SequenceHandle first = scaler->Bounce();
    Frames(3);
    parent.SetActive(false);
    EXPECT_FALSE(first.Running());
    parent.SetActive(true);
    EXPECT_EQ(button.Rect().LocalScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(scaler->IsBouncing());
    EXPECT_EQ(world.GetScheduler().LiveCount(), 1u);
    EXPECT_EQ(PeakOver(8), 2 * 1.2f);
}

TEST_F(ScalerTest, BounceAskedWhileInactiveStartsOnActivation) {
    parent.SetActive(false);
    scaler->Bounce();
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
    parent.SetActive(true);
    EXPECT_EQ(world.GetScheduler().LiveCount(), 1u);
}

TEST_F(ScalerTest, BounceOnStartBeginsOnTheFirstFrame) {
    Node& icon = Element("Icon");
    Scaler& s = icon.AddComponent<Scaler>();
    s.BounceOnStart = true;
    EXPECT_FALSE(s.IsBouncing());
    Frames(1);
    EXPECT_TRUE(s.IsBouncing());
}

TEST_F(ScalerTest, GrowReplacesABounceAndStaysAtTheNewSize) {
    scaler->Bounce();
    Frames(2);
    SequenceHandle h = scaler->Grow(1.5f, 0.25f);
    EXPECT_EQ(world.GetScheduler().LiveCount(), 1u);
    Frames(4);
    EXPECT_EQ(button.Rect().LocalScale(), Vec3(3, 3, 1.5f));
    EXPECT_FALSE(h.Running());
    Frames(8);
    EXPECT_EQ(button.Rect().LocalScale(), Vec3(3, 3, 1.5f));
}

}  // namespace
}  // namespace torvane
