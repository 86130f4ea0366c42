#include <gtest/gtest.h>

#include "engine/scene/Label.h"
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

// The HUD's counters are remembered between refreshes; a new language
// writes them afresh.
TEST_F(GameScreenTest, TheHudsCountersFollowTheLanguage) {
    StartGame();
    Node* hud = Find("HUDCanvas");
    ASSERT_NE(hud, nullptr);
    auto text = [&](const char* name) {
        const Label* label = hud->Find(name) ? hud->Find(name)->GetComponent<Label>() : nullptr;
        return label ? label->Text() : std::string("<none>");
    };
    const std::string points = std::to_string(Arbiter().Points);
    Arbiter().RefreshGUI();
    EXPECT_EQ(text("ScoreText"), points + " pts");
    EXPECT_EQ(text("ChainText"), "1 pt per card");
    ASSERT_TRUE(localization_.SetLanguage("de"));
    Arbiter().RefreshGUI();
    EXPECT_EQ(text("ScoreText"), points + " Pkt.");
    EXPECT_NE(text("ChainText"), "1 pt per card");
    ASSERT_TRUE(localization_.SetLanguage("en"));
    Arbiter().RefreshGUI();
    EXPECT_EQ(text("ScoreText"), points + " pts");
}

}  // namespace
}  // namespace torvane::testing
