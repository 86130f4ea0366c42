/*
 * Steps the world frame by frame and checks the colour a fade leaves on an Image. The fixture adds
 * the image before the fader, since a fader on an element without one has nothing to fade. A fade
 * returns a handle, which the tests use to tell a running fade from one that has ended or been
 * replaced.
 */
#include <gtest/gtest.h>

#include "FxWorld.h"
#include "engine/scene/Image.h"
#include "fx/ScreenFader.h"

namespace torvane {
namespace {

using testing::FxWorld;

constexpr Color kScreenWhite{1, 1, 1, 1};
constexpr Color kClear{1, 1, 1, 0};

struct ScreenFaderTest : FxWorld {
    Node& cover = Element("ScreenFader");
    Image& image = MakeImage(cover);
    ScreenFader& fader = cover.AddComponent<ScreenFader>();

    static Image& MakeImage(Node& n) {
        Image& image = n.AddComponent<Image>();
        image.SetSprite("icons/exit_icon");
        return image;
    }
};

TEST_F(ScreenFaderTest, ItsImageBecomesAPlainFill) {
    EXPECT_EQ(image.Sprite(), "");
}

TEST_F(ScreenFaderTest, FadeKeepsTheFirstFrameThenReachesTheTarget) {
    fader.SetColor(kClear);
    SequenceHandle h = fader.FadeTo(kScreenWhite, 0.25f);
    EXPECT_EQ(image.GetColor(), kClear);
    Frames(1);
    // A frame is 1/16 s, so a 0.25 s fade takes four of them and the first covers a quarter of the
    // alpha.
    EXPECT_FLOAT_EQ(fader.Color().a, 0.25f);
    Frames(3);
    EXPECT_EQ(fader.Color(), kScreenWhite);
    EXPECT_FALSE(h.Running());
}

TEST_F(ScreenFaderTest, NewFadeReplacesTheRunningOne) {
    fader.SetColor(kClear);
    SequenceHandle toWhite = fader.FadeTo(kScreenWhite, 0.25f);
    Frames(2);
    SequenceHandle toBlack = fader.FadeTo(Color{0, 0, 0, 1}, 0.25f);
    EXPECT_FALSE(toWhite.Running());
    Run(0.5f);
    EXPECT_EQ(fader.Color(), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(toBlack.Running());
}

TEST_F(ScreenFaderTest, WithoutAnImageFadingDoesNothing) {
    Node& bare = Element("Bare");
    ScreenFader& f = bare.AddComponent<ScreenFader>();
    SequenceHandle h = f.FadeTo(kScreenWhite, 0.25f);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(f.Color(), Color::Clear());
}

}  // namespace
}  // namespace torvane
