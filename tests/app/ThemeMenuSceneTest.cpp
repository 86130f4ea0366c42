// The theme layer inside the real menu, driven as a player would: a gift
// from the machine re-skins the menu, and the theme's effect is off only
// while the guardian is up.
#include <gtest/gtest.h>

#include "engine/scene/ParticleSystem.h"
#include "game/GameControl.h"
#include "menu/MainMenu.h"
#include "menu/ThemeManager.h"
#include "progress/CurrencyManager.h"
#include "support/AppDriverFixture.h"

namespace torvane {
namespace {

using State = MainMenu::MenuState;

class ThemeMenuTest : public testing::AppDriverTest {
protected:
    void SetUp() override {
        Launch();
        ToMenu();
    }
    bool EffectPlaying() const {
        for (auto* p : ThemeManager::Instance()->GetNode().GetComponentsInChildren<ParticleSystem>(true))
            if (p->IsPlaying()) return true;
        return false;
    }
};

TEST_F(ThemeMenuTest, AGiftReSkinsTheMenuAndTheEffectRestsOnlyWhileTheGuardianIsUp) {
    EXPECT_TRUE(EffectPlaying()) << "theme 0's leaves";
    CurrencyManager::Instance()->Coins = 150;
    Script("tap Collection\nsettle\ntap-name GoToPrizeMachineButton\nsettle\n");
    ASSERT_EQ(Screen(), State::PrizeMachine);
    EXPECT_FALSE(EffectPlaying());
    Script("tap-name PrizeLeverButton\nwait 2\n");
    EXPECT_EQ(CurrencyManager::Instance()->Coins, 50);
    EXPECT_EQ(ThemeManager::Instance()->ThemeID, 1);
    EXPECT_EQ(TableTheme::Current().CardBack, "CardBacks/CardBack_2");
    EXPECT_FALSE(EffectPlaying());
    // Continue: the new page in the reader, in its theme, effect and all.
    Script("tap-name ContinueButton\nsettle\n");
    EXPECT_EQ(Screen(), State::StoryView);
    Script("key Escape\nsettle\n");
    EXPECT_EQ(Screen(), State::Collection);
    EXPECT_TRUE(EffectPlaying()) << "theme 1's stars";
    EXPECT_EQ(CurrencyManager::Instance()->ActivePattern, 1);

    // The guardian between pages 4 and 5 of the reader rests the effect too,
    // until the reader is left.
    CurrencyManager::Instance()->PatternCollection[4] = 1;
    Script("tap-name ReaderButton\nsettle\n");
    ASSERT_EQ(Screen(), State::StoryView);
    GameControl::Instance()->StoryViewPageNumber = 4;
    GameControl::Instance()->ReaderModeSubPage = 0;
    MainMenu::Instance()->GoToNextPageStoryView();
    ASSERT_EQ(GameControl::Instance()->ReaderModeSubPage, 1);
    EXPECT_FALSE(EffectPlaying());
    Script("key Escape\nsettle\n");
    EXPECT_EQ(Screen(), State::Collection);
    EXPECT_TRUE(EffectPlaying());
}

}  // namespace
}  // namespace torvane
