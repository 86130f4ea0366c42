/*
 * Drives the pause menu through one game: refused during the set-up, opened once it is done,
 * closed by the back key, and left through Exit. The scene is loaded by hand so that the test can
 * act while the state is still Initializing. The steps build on each other, as the same menu and
 * event counter serve throughout.
 */
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "app/GameSceneBuilder.h"
#include "scene/PauseMenu.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

TEST_F(GameScreenTest, ThePauseMenuOpensOutsideTheSetUpAndNamesTheMode) {
    world_.GetRandom().Seed(3);
    control_->Mode = GameControl::GameMode::Hardcore;
    control_->TipsCompleted.fill(true);
    scenes_->Register(SceneManager::Game, BuildGameScene, "game");
    scenes_->LoadScene(SceneManager::Game);
    scenes_->ApplyPending();
    // A single frame builds the screen but leaves the set-up running, which the state check below
    // relies on.
    Frames(1);
    PauseMenu& menu = *Find("PauseMenu")->GetComponent<PauseMenu>();
    int opened = 0;
    menu.OpenChanged.Connect([&](bool open) { opened += open ? 1 : 0; });
    ASSERT_EQ(State(), GameState::Initializing);
    Tap("PauseButton");
    InputEvent back;
    back.type = InputEvent::Type::KeyDown;
    back.key = Key::Back;
    world_.Dispatch(back);
    Frames(1);
    EXPECT_FALSE(menu.Open());

    StepUntil([this] { return Arbiter().SetupDone(); });
    Settle();
    Tap("PauseButton");
    // The second tap finds the menu already open and must not raise OpenChanged(true) again, so
    // the counter stays at 1.
    Tap("PauseButton");
    EXPECT_TRUE(menu.Open());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Find("ModeLabelText")->GetComponent<Label>()->Text(), "Vardel Mode");
    world_.Dispatch(back);
    Frames(20);
    EXPECT_FALSE(menu.Open());
    EXPECT_FALSE(Find("PauseMenu")->ActiveSelf());

    // With no menu scene to go back to, leaving keeps the game on screen.
    menu.Show();
    Tap("Exit");
    Frames(40);
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_FALSE(control_->boostOption1Active);
}

}  // namespace
}  // namespace torvane::testing
