// The platform layer in the real app, driven as a player would: the menu's
// achievements and leaderboards buttons, and a video watched on the menu.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "game/GameControl.h"
#include "menu/MainMenu.h"
#include "platform/AdManager.h"
#include "platform/PlatformPanel.h"
#include "progress/CurrencyManager.h"
#include "support/AppDriverFixture.h"

namespace torvane {
namespace {

using State = MainMenu::MenuState;

class PlatformMenuTest : public testing::AppDriverTest {
protected:
    void SetUp() override { Launch(); }
    PlatformPanel* Panel() { return PlatformPanel::Current(app->GetWorld()); }
};

TEST_F(PlatformMenuTest, TheMenusButtonsOpenThePanelAndItsBackKeyReturnsToTheSameScreen) {
    ToMenu();
    Script("tap-name Leaderboards\nsettle\n");
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->Shown(), PlatformPanel::Tab::Leaderboards);
    Script("key Escape\nsettle\n");
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(MainMenu::Instance()->GetMenuState(), State::Menu) << "the back key closed only the panel";

    Script("tap-name SettingsButton\nsettle\ntap-name AchievementsButton\nsettle\n");
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->Shown(), PlatformPanel::Tab::Achievements);
    Script("tap-name CloseButton\nsettle\n");
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(MainMenu::Instance()->GetMenuState(), State::Settings);
}

TEST_F(PlatformMenuTest, AVideoWatchedElsewhereOnTheMenuPaysAHundredCoins) {
    ToMenu();
    CurrencyManager& cm = *CurrencyManager::Instance();
    const int before = cm.Coins;
    ASSERT_NE(AdManager::Instance(), nullptr);
    AdManager::Instance()->ShowRewardedAd();
    Script("wait 7\nsettle\n");
    EXPECT_EQ(cm.Coins, before + 100);
}

TEST_F(PlatformMenuTest, TheStoryReadersShareTellsThePlayerWhereItsPictureIs) {
    ToMenu();
    Script("tap Collection\nsettle\ntap-name ReaderButton\nsettle\n");
    ASSERT_EQ(MainMenu::Instance()->GetMenuState(), State::StoryView);
    LogCapture log;
    // The page's controls show after a tap on the page; then the camera.
    MainMenu::Instance()->OnClickCapture();
    Script("wait 0.1\n");
    // The window writes the picture after drawing; the headless run does it here.
    capture.Deliver(app->GetWorld().ScreenSize());
    Script("wait 0.5\n");
    const Node* notice = app->GetWorld().PersistentRoot().Find("ShareNotice");
    ASSERT_NE(notice, nullptr);
    const Label* path = notice->FindDescendant("Path")->GetComponent<Label>();
    EXPECT_EQ(path->Text(), (folder.Path() / "screenshot.png").string());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "screenshot.png"));
    bool logged = false;
    for (const auto& line : log.Lines()) logged |= line.find("text \"#Torvane\"") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace torvane
