// A camera away from home (the shake after a loss): its canvas is composed
// once and the picture moved, not every item turned.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/SceneBits.h"
#include "support/WindowFixture.h"

namespace torvane {
namespace {

using testing::Near;

const std::filesystem::path kViewPictures = std::filesystem::path(TORVANE_ASSET_DIR) / "pictures";

class MovedViewTest : public testing::WindowTest {
protected:
    void SetUp() override {
        testing::WindowTest::SetUp();
        if (IsSkipped()) return;
        world.SetScreenSize(video->PixelSize());
        Node& canvasNode = testing::CameraCanvas(world, camera);
        // A grey table, a red square left of centre and a button picture.
        testing::AddImage(canvasNode, "Table", {0, 0, 320, 240}, Color{0.3f, 0.3f, 0.3f, 1});
        testing::AddImage(canvasNode, "Red", {60, 100, 40, 40}, Color{1, 0, 0, 1});
        testing::AddImage(canvasNode, "Button", {180, 60, 100, 100}, Color::White(), "ui/button");
        renderer = std::make_unique<SdlRenderer>(fonts, kViewPictures);
        renderer->SetTarget(video->Surface());
        world.Step(1.0f / 60);
    }
    void TearDown() override {
        renderer.reset();
        testing::WindowTest::TearDown();
    }
    void Frame() {
        world.Step(1.0f / 60);
        world.Draw(list);
        renderer->Render(list);
    }

    World world;
    DrawList list;
    Camera* camera = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(MovedViewTest, AShiftedCameraMovesTheComposedPictureTheOtherWay) {
    Frame();
    ASSERT_TRUE(Near(Pixel(62, 120), 255, 0, 0));
    camera->GetNode().Rect().SetAnchoredPosition({20, -10});  // right and down
    Frame();
    EXPECT_EQ(renderer->GetStats().MovedViews, 1u);
    EXPECT_TRUE(Near(Pixel(62 - 20, 120 + 10), 255, 0, 0)) << "what it shows moves left and up";
    EXPECT_TRUE(Near(Pixel(62 + 30, 120 + 10), 77, 77, 77)) << "the table where the square was";
    // Uncovered on the right and at the bottom: the camera's own clear colour.
    EXPECT_TRUE(Near(Pixel(315, 120), 0, 0, 64));
    EXPECT_TRUE(Near(Pixel(150, 3), 0, 0, 64));
}

TEST_F(MovedViewTest, ATurnedCameraTurnsThePictureAboutTheScreenCentre) {
    Frame();
    camera->GetNode().Rect().SetLocalRotation(90);
    Frame();
    // Turning the camera a quarter anticlockwise turns what it shows clockwise
    // about the centre (160, 120): the square at (80, 120) lands at (160, 200).
    EXPECT_TRUE(Near(Pixel(160, 198), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(80, 120), 77, 77, 77));
    EXPECT_TRUE(Near(Pixel(5, 5), 0, 0, 64)) << "a corner the turned table leaves bare";
}

// A shake as the game's makes it: ten frames of jumps and tilts, then home.
void Jolt(Camera& camera, int frame) {
    RectTransform& rt = camera.GetNode().Rect();
    const float k = static_cast<float>(10 - frame);
    rt.SetAnchoredPosition(frame < 10 ? Vec2{(frame % 2 ? 0.6f : -0.4f) * k, (frame % 3 ? -0.5f : 0.7f) * k} : Vec2{});
    rt.SetLocalRotation(frame < 10 ? (frame % 2 ? k : -k * 0.8f) : 0);
}

TEST_F(MovedViewTest, AShakeMakesNoBitmapsAndLeavesTheScreenAsItWas) {
    for (int i = 0; i < 4; ++i) Frame();
    const auto before = Screen();
    const auto prepared = renderer->GetStats().Prepared;
    const auto pictureLoads = renderer->Pictures().Loads();

    int moved = 0;
    for (int i = 0; i < 14; ++i) {
        Jolt(*camera, i);
        Frame();
        moved += Screen() != before;
    }
    EXPECT_EQ(moved, 10) << "the view jumped around, then came home";
    EXPECT_EQ(renderer->GetStats().MovedViews, 10u);
    EXPECT_EQ(renderer->GetStats().Prepared, prepared) << "no turned bitmap was made for any item";
    EXPECT_EQ(renderer->Pictures().Loads(), pictureLoads);
    EXPECT_EQ(Screen(), before) << "home again, pixel for pixel";
}

TEST_F(MovedViewTest, TheFrameThatComesHomeIsShownWholeThoughNothingInItChanged) {
    Frame();
    for (int i = 0; i < 10; ++i) {
        Jolt(*camera, i);
        Frame();
    }
    Jolt(*camera, 10);
    world.Step(1.0f / 60);
    world.Draw(list);
    const std::vector<SDL_Rect>& damage = renderer->Render(list);
    ASSERT_EQ(damage.size(), 1u) << "the window still shows the view away from home";
    EXPECT_EQ(damage[0].w, 320);
    EXPECT_EQ(damage[0].h, 240);
}

TEST_F(MovedViewTest, WhatChangesDuringAShakeIsStillThereWhenItEnds) {
    Frame();
    for (int i = 0; i < 14; ++i) {
        // A change inside the moved view, while it moves.
        if (i == 3) world.SceneRoot().FindDescendant("Red")->GetComponent<Image>()->SetColor(Color{0, 1, 0, 1});
        Jolt(*camera, i);
        Frame();
    }
    EXPECT_TRUE(Near(Pixel(80, 120), 0, 255, 0));
    const auto after = Screen();
    renderer->Invalidate();
    Frame();
    EXPECT_EQ(Screen(), after) << "the same pixels as a frame drawn from scratch";
}

TEST_F(MovedViewTest, AShakeOverAScrollingPatternEndsAsAFrameDrawnFromScratch) {
    // The theme's layout under a see-through table: a fill, a pattern over it.
    Node& canvasNode = *world.SceneRoot().FindDescendant("HUDCanvas");
    testing::AddImage(canvasNode, "Base", {0, 0, 320, 240}, Color{0.1f, 0.2f, 0.3f, 1});
    testing::AddImage(canvasNode, "Pattern", {0, 0, 320, 240}, Color{1, 1, 1, 0.55f}, "ui/button");
    canvasNode.FindDescendant("Pattern")->SetAsFirstSibling();
    canvasNode.FindDescendant("Base")->SetAsFirstSibling();
    Image& pattern = *canvasNode.FindDescendant("Pattern")->GetComponent<Image>();
    pattern.SetTiling({32, 32});
    // Short of the window's edges, so it is composed with the rest above the pattern.
    Node& table = *canvasNode.FindDescendant("Table");
    table.GetComponent<Image>()->SetColor(Color{0.3f, 0.3f, 0.3f, 0.5f});
    table.Rect().SetSizeDelta({312, 232});
    table.Rect().SetAnchoredPosition({4, 4});
    Vec2 offset{};
    auto beat = [&] {
        offset += Vec2{0.07f, 0.05f};
        pattern.SetTileOffset(offset);
    };
    for (int i = 0; i < 4; ++i) {
        beat();
        Frame();
    }
    for (int i = 0; i < 14; ++i) {
        if (i % 3 == 2) beat();  // the pattern keeps its beat through the shake
        Jolt(*camera, i);
        Frame();
    }
    beat();
    Frame();
    const auto shown = Screen();
    SdlRenderer fresh(fonts, kViewPictures);
    fresh.SetTarget(video->Surface());
    fresh.Render(list);
    const auto drawn = Screen();
    int worst = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(static_cast<int>((shown[i] >> shift) & 0xFF) - static_cast<int>((drawn[i] >> shift) & 0xFF)));
    EXPECT_LE(worst, 2) << "home again, as a renderer that never saw the shake draws it";
}

}  // namespace
}  // namespace torvane
