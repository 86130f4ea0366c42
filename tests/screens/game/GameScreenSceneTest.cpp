#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/TableTheme.h"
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

// The best score's line is written afresh for a new best, a new look and a
// new language, and only then.
TEST_F(GameScreenTest, TheBestScoreLineFollowsTheBestTheLookAndTheLanguage) {
    StartGame(GameControl::GameMode::Hardcore);
    Node* hud = Find("HUDCanvas");
    ASSERT_NE(hud, nullptr);
    const auto best = [&] { return hud->Find("BestScoreText")->GetComponent<Label>()->Text(); };
    const auto tagged = [](const std::string& word, const std::string& rest) {
        return "<color=#" + HexRGBA(TableTheme::Current().UIAccentColor) + ">" + word + "</color> " + rest;
    };
    Arbiter().BestScoreForMode(GameControl::GameMode::Hardcore) = 40;
    Arbiter().RefreshGUI();
    EXPECT_EQ(best(), tagged("Best", "40 pts"));
    Arbiter().BestScoreForMode(GameControl::GameMode::Hardcore) = 77;
    Arbiter().RefreshGUI();
    EXPECT_EQ(best(), tagged("Best", "77 pts"));
    ThemeManager* themes = ThemeManager::Instance();
    ASSERT_NE(themes, nullptr);
    const Color before = TableTheme::Current().UIAccentColor;
    ASSERT_EQ(themes->ApplyTheme(5), 5);
    ASSERT_NE(TableTheme::Current().UIAccentColor, before);
    Arbiter().RefreshGUI();
    EXPECT_EQ(best(), tagged("Best", "77 pts"));
    ASSERT_TRUE(localization_.SetLanguage("de"));
    Arbiter().RefreshGUI();
    EXPECT_EQ(best(), tagged("Bestwert", "77 Pkt."));
    ASSERT_TRUE(localization_.SetLanguage("en"));
}

}  // namespace
}  // namespace torvane::testing
