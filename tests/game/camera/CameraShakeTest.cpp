/*
 * Steps a small world frame by frame to check that CameraShake moves its node within a shrinking
 * range and brings it back to its starting position and roll. It also checks that either of two
 * world settings keeps the camera still.
 */
#include "game/CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

TEST(CameraShake, ALossShakesForTenFramesAndEndsWhereTheCameraStood) {
    World world;
    world.GetRandom().Seed(3);
    Node& cam = world.SceneRoot().CreateChild("GUI Camera");
    // A start away from zero shows that the shake returns to this place and not to the origin.
    cam.Rect().SetAnchoredPosition({12, -4});
    cam.Rect().SetLocalRotation(2);
    auto& shake = cam.AddComponent<CameraShake>();
    world.Step(1.0f / 60);

    shake.Shake(1, 10);
    int away = 0;
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0f / 60);
        const Vec2 p = cam.Rect().AnchoredPosition();
        const bool moved = p.x != 12 || p.y != -4 || cam.Rect().LocalRotation() != 2;
        away += moved;
        // Within the intensity left: the jump and the roll both shrink.
        EXPECT_LE(std::hypot(p.x - 12, p.y + 4), 10.0f - i);
        EXPECT_LE(std::fabs(cam.Rect().LocalRotation() - 2), 10.0f - i);
    }
    // The tenth frame already stands at home, so at most nine can count.
    EXPECT_GE(away, 8);
    EXPECT_EQ(shake._intensity, 0);
    EXPECT_EQ(cam.Rect().AnchoredPosition().x, 12);
    EXPECT_EQ(cam.Rect().AnchoredPosition().y, -4);
    EXPECT_EQ(cam.Rect().LocalRotation(), 2);

    // Switched off halfway, it goes home at once.
    shake.Shake(1, 10);
    world.Step(1.0f / 60);
    // No step follows, so disabling must itself restore the camera.
    shake.SetEnabled(false);
    EXPECT_EQ(cam.Rect().AnchoredPosition().x, 12);
    EXPECT_EQ(cam.Rect().LocalRotation(), 2);
}

// "Table Shake" off, or reduced motion on: a loss leaves the camera still.
TEST(CameraShake, TheTableShakeSettingAndReducedMotionKeepTheCameraStill) {
    for (const bool reduced : {false, true}) {
        World world;
        // Each pass uses a new world with just one of the two switches set, so each must work
        // alone.
        if (reduced) world.SetReducedMotion(true);
        else world.SetCameraShakeOn(false);
        Node& cam = world.SceneRoot().CreateChild("GUI Camera");
        auto& shake = cam.AddComponent<CameraShake>();
        world.Step(1.0f / 60);
        shake.Shake(1, 10);
        for (int i = 0; i < 3; ++i) {
            world.Step(1.0f / 60);
            EXPECT_EQ(cam.Rect().AnchoredPosition().x, 0) << reduced;
            EXPECT_EQ(cam.Rect().LocalRotation(), 0) << reduced;
        }
    }
}

}  // namespace
}  // namespace torvane
