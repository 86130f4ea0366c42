#include <gtest/gtest.h>

#include "menu/ThemeManager.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

TEST_F(GameScreenTest, DealsTheBoardAndTheHand) {
    StartGame();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    int board = 0;
    for (int i = 1; i <= 8; ++i) board += BoardPile(i).GetCount();
    EXPECT_EQ(board + Arbiter().Discard->GetCount(), 36);
    EXPECT_GE(Hand().GetCount(), 7);
    EXPECT_EQ(ConservationFault(), "");
    // Once the deal has settled and the banner has gone, nothing asks for
    // frames: the window's loop may sleep until the player acts. (The theme's
    // ambient particles move a few times a second while the background
    // animation is on; with it off they stop too.)
    if (ThemeManager* themes = ThemeManager::Instance(); themes && themes->BackgroundAnimationOn())
        themes->ToggleBackgroundAnimation();
    Frames(200);
    if (!Arbiter().Die->HighlightOn()) {
        EXPECT_FALSE(world_.SecondsUntilWake().has_value());
    }
}

}  // namespace
}  // namespace torvane::testing
