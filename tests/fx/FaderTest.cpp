/*
 * Checks how a fader changes the alpha and colour of a panel's graphics, and of a camera
 * background, over stepped frames. Fades, one-shot pulses and looping bounces paint the same
 * targets, so much of this is about which one gives way when another starts, stops or is cut short
 * by hiding. Calls paint their first value at once, and later values come from sequences run by
 * the world's scheduler. A live count of zero shows that no sequence was left behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FxWorld.h"
#include "engine/scene/Camera.h"
#include "fx/Fader.h"

namespace torvane {
namespace {

using testing::FxWorld;
using testing::Swatch;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
// Also the colour of an untouched swatch, so a swatch outside the fader's reach must still equal
// it.
constexpr Color kWhite{1, 1, 1, 1};

// A panel with a label, the label's icon, a hidden child, and a child added
// after the fader: only the first three swatches (panel, label, icon) are faded.
struct FaderTest : FxWorld {
    // Members are built in the order written, so a parent has to be declared before the children
    // made from it.
    Node& parent = Element("Canvas");
    Node& panel = Element("Panel", &parent);
    Swatch& back = panel.AddComponent<Swatch>();
    Node& label = Element("Label", &panel);
    Swatch& text = label.AddComponent<Swatch>();
    Swatch& icon = Element("Icon", &label).AddComponent<Swatch>();
    Node& hidden = Element("Hidden", &panel);
    Swatch& hiddenSwatch = hidden.AddComponent<Swatch>();
    Fader* fader = nullptr;
    Swatch* late = nullptr;

    void SetUp() override {
        // The order here decides what is faded: hidden is switched off before the fader is added
        // and Late comes after it. The panel is off by then too, yet its label and icon count, so
        // it is a child's own switch that leaves it out.
        hidden.SetActive(false);
        panel.SetActive(false);  // built hidden, as most faded panels are
        fader = &panel.AddComponent<Fader>();
        late = &Element("Late", &panel).AddComponent<Swatch>();
    }
    std::vector<Swatch*> Faded() { return {&back, &text, &icon}; }
    void ExpectAlpha(float alpha) {
        for (Swatch* s : Faded()) EXPECT_FLOAT_EQ(s->GetColor().a, alpha);
    }
};

TEST_F(FaderTest, FadeInOnInactiveElementActivatesAndReachesMaxEndAlpha) {
    fader->MaxEndAlpha = 0.8f;
    // 0.25 s is four frames of 0.0625, so two frames give half of 0.8 and four give the whole.
    SequenceHandle h = fader->Fade(Fader::FadeDirection::In, 0.25f);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(h.Running());
    ExpectAlpha(0);
    Frames(2);
    ExpectAlpha(0.4f);
    Frames(2);
    ExpectAlpha(0.8f);
    // The end alpha is painted on the fourth frame; one more lets the sequence finish.
    Frames(1);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(fader->GraphicCount(), 3u);
    EXPECT_EQ(hiddenSwatch.GetColor(), kWhite);
    EXPECT_EQ(late->GetColor(), kWhite);
}

TEST_F(FaderTest, FadeOnElementInactiveInTreeDoesNothing) {
    panel.SetActive(true);
    // The panel's own switch stays on while its parent is off. Fading in can switch on the panel
    // itself but not its parent, so both directions return an empty handle and leave alpha at 1.
    parent.SetActive(false);
    for (auto direction : {Fader::FadeDirection::Out, Fader::FadeDirection::In}) {
        SequenceHandle h = fader->Fade(direction, 0.25f);
        EXPECT_FALSE(h.Held());
        Frames(2);
        ExpectAlpha(1);
    }
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST_F(FaderTest, FadeOutLeavesElementActiveAtZero) {
    panel.SetActive(true);
    fader->MaxEndAlpha = 0.7f;
    SequenceHandle h = fader->Fade(Fader::FadeDirection::Out, 0.25f);
    // Fading out starts from MaxEndAlpha, not from the alpha of 1 the swatches had.
    ExpectAlpha(0.7f);
    Run(0.5f);
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(panel.ActiveSelf());
    ExpectAlpha(0);
}

TEST_F(FaderTest, AFadeCutShortByHidingLandsOnItsEnd) {
    // Hidden by the element itself or by a parent, half way in: shown again
    // later it is whole, never stuck at the alpha it was hidden at.
    for (Node* hider : {&panel, &parent}) {
        fader->MaxEndAlpha = 0.8f;
        fader->Fade(Fader::FadeDirection::In, 0.25f);
        Frames(2);
        ExpectAlpha(0.4f);
        // No frame is stepped between hiding and showing, so the jump to the end alpha must come
        // from the switch and not from a later step.
        hider->SetActive(false);
        hider->SetActive(true);
        panel.SetActive(true);
        ExpectAlpha(0.8f);
    }
    // A tint started over a fade replaces it: nothing to land on.
    fader->Fade(Fader::FadeDirection::Out, 0.25f);
    Frames(2);
    fader->PulseColor(0.25f, kBlack, kRed, 0.3f);
    panel.SetActive(false);
    // Landing on the end of the replaced fade would give 0 here.
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.3f);
}

TEST_F(FaderTest, FadeStopsARunningBounce) {
    // With an alpha of -1 the tint carries the alpha of its colours; 0.5 or 0.3 would hold alpha
    // there instead.
    fader->BounceColor(0.25f, kBlack, kRed, -1);
    Frames(2);
    ASSERT_TRUE(fader->isColorFading());
    SequenceHandle h = fader->Fade(Fader::FadeDirection::Out, 0.25f);
    EXPECT_FALSE(fader->isColorFading());
    // Read after the fade has begun: a bounce still running would change the red during the next
    // second.
    const float red = text.GetColor().r;
    Run(1);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(text.GetColor().r, red);
    EXPECT_EQ(text.GetColor().a, 0.0f);
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST_F(FaderTest, PulseWithAlphaTintsColourOnlyAndHoldsAlpha) {
    fader->PulseColor(0.25f, kBlack, Color{1, 0, 0, 0.1f}, 0.5f);
    float peak = 0;
    // The pulse takes four frames to red and four back, so 12 frames cover it with some to spare.
    // The 0.1 in the red's own alpha must not show.
    for (int i = 0; i < 12; ++i) {
        ExpectAlpha(0.5f);
        peak = std::max(peak, text.GetColor().r);
        Frames(1);
    }
    EXPECT_EQ(peak, 1.0f);
    EXPECT_EQ(text.GetColor(), (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
    EXPECT_TRUE(fader->isColorFading());  // the handle stays held after a one-shot pulse
}

TEST_F(FaderTest, StopColorLerpPaintsWhiteAtOnceButTheCycleRunsOn) {
    fader->BounceColor(0.25f, kBlack, kRed, -1);
    Frames(2);
    fader->StopColorLerp();
    for (Swatch* s : Faded()) EXPECT_EQ(s->GetColor(), kWhite);
    // This tells whether the colour handle is held, not whether painting goes on: it is false here
    // with a cycle still running, and true after a finished pulse.
    EXPECT_FALSE(fader->isColorFading());
    EXPECT_FALSE(fader->LoopColorLerp);
    Frames(1);
    EXPECT_NE(text.GetColor(), kWhite);  // the current cycle keeps painting...
    Run(1);
    EXPECT_EQ(text.GetColor(), kBlack);  // ...to its end, and no next cycle starts
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST_F(FaderTest, StopColorLerpWithStoppedSequencesStaysWhite) {
    fader->BounceColor(0.25f, kBlack, kRed, -1);
    Frames(2);
    fader->StopColorLerp();
    // Ends the cycle that StopColorLerp leaves running, which would otherwise paint over the white
    // on the next frame.
    fader->StopAllSequences();
    Run(1);
    EXPECT_EQ(text.GetColor(), kWhite);
}

// Colours painted frame by frame, with repeats dropped.
std::vector<Color> Watch(FxWorld& w, const Swatch& s, int frames) {
    // Starts with the colour painted by the call itself, before a frame is stepped.
    std::vector<Color> seen{s.GetColor()};
    for (int i = 0; i < frames; ++i) {
        w.Frames(1);
        if (s.GetColor() != seen.back()) seen.push_back(s.GetColor());
    }
    return seen;
}

TEST_F(FaderTest, RainbowVisitsEachColourThroughWhiteAndLoops) {
    fader->BounceColorRainbow(0.125f, -1);
    // Nine legs join the ten colours in order. A leg of 0.125 s is two frames; three are allowed
    // for each, and two more at the end.
    const std::vector<Color> seen = Watch(*this, text, 9 * 3 + 2);
    const Color magenta{1, 0, 1, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, green{0, 1, 0, 1},
        cyan{0, 1, 1, 1};
    const std::vector<Color> order{kWhite, magenta, kWhite, yellow, kWhite,
                                   green,  kWhite,  cyan,   kWhite, magenta};
    // Walks through the expected colours in order and passes over the blends between them.
    // Reaching the second magenta proves that the cycle started again.
    std::size_t next = 0;
    for (const Color& c : seen)
        if (next < order.size() && c == order[next]) ++next;
    EXPECT_EQ(next, order.size());
}

TEST_F(FaderTest, RandomBounceKeepsAlphaAndDrawsFromOneTo255) {
    fader->BounceColorRandom(0.125f, 0.3f);
    const std::vector<Color> seen = Watch(*this, text, 40);
    // Makes sure that the loop below has real colours to check. Blends lie between two drawn
    // colours, so they keep to the same range.
    EXPECT_GT(seen.size(), 20u);
    for (const Color& c : seen) {
        EXPECT_EQ(c.a, 0.3f);
        for (float v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 1.0f / 255.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

// 0.7 + (0.1 - 0.7) is not 0.1 in floats: a tint must still end.
TEST_F(FaderTest, TintEndsEvenWhereAPlainLerpMissesTheEndColour) {
    const Color from{0.7f, 0.7f, 0.7f, 0.7f}, to{0.1f, 0.1f, 0.1f, 0.1f};
    // The pulse goes from its first colour to the second and back, so the return leg is the one
    // from 0.7 down to 0.1.
    fader->PulseColor(0.125f, to, from, -1);
    Run(1);
    EXPECT_EQ(text.GetColor(), to);
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST_F(FaderTest, ChildDestroyedMidFadeIsSkipped) {
    SequenceHandle h = fader->Fade(Fader::FadeDirection::In, 0.25f);
    Frames(1);
    label.Destroy();  // takes the label's and the icon's swatches with it
    Run(0.5f);
    EXPECT_FALSE(h.Running());
    // The references to the label's and icon's swatches are dead by now, so only the panel's own
    // may be read; ExpectAlpha would touch all three.
    EXPECT_EQ(back.GetColor().a, 1.0f);
    fader->SetAlpha(0.2f);
    EXPECT_EQ(back.GetColor().a, 0.2f);
}

TEST_F(FaderTest, CameraBackgroundIsFadedAndTintedToo) {
    Node& view = Element("Main Camera");
    Camera& camera = view.AddComponent<Camera>();
    camera.SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
    Fader& cameraFader = view.AddComponent<Fader>();
    EXPECT_EQ(cameraFader.CameraCount(), 1u);
    cameraFader.SetAlpha(0.5f);
    // The alpha changes and the background keeps its own colour.
    EXPECT_EQ(camera.BackgroundColor(), (Color{0.2f, 0.3f, 0.4f, 0.5f}));
    cameraFader.BounceColor(0.25f, kBlack, kRed, -1);
    Frames(4);
    EXPECT_EQ(camera.BackgroundColor(), kRed);
    cameraFader.StopColorLerp();
    EXPECT_EQ(camera.BackgroundColor(), kWhite);
}

}  // namespace
}  // namespace torvane
