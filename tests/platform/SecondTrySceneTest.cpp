// The prize machine's second try end to end: the retry button asks for a
// rewarded video, the desktop's video panel plays, and only a video watched
// to the end draws once more, for free.
#include <gtest/gtest.h>

#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "fx/Fader.h"
#include "game/GameHooks.h"
#include "menu/PrizeMachine.h"
#include "menu/support/MenuWorld.h"
#include "platform/AdManager.h"
#include "platform/PlatformServices.h"

namespace torvane::testing {
namespace {

// A prize machine with just enough around it for a second try: the header and coin label its menu
// refers to, the ad manager and the platform services. The constructor leaves the prize screen
// showing.
struct SecondTry {
    MenuWorld w;
    PrizeMachine* machine = nullptr;

    SecondTry() {
        platform_services::Install();
        Node& canvas = w.GetWorld().SceneRoot().CreateChild("Canvas");
        Node& header = canvas.CreateChild("Header");
        header.AddComponent<Fader>();
        Node& coins = header.CreateChild("CoinsText");
        coins.AddComponent<Label>();
        coins.AddComponent<Fader>();
        machine = &BuildPrizeMachine(canvas);
        machine->Menu.Header = &header;
        machine->Menu.CoinsText = &coins;
        w.GetWorld().SceneRoot().CreateChild("AdManager").AddComponent<AdManager>();
        w.Control->TutorialCompleted = true;
        w.Step();
        machine->ShowScreen();
        w.Step();
    }
    // Undoes Install() even when a test fails. The destructor's body runs before the members are
    // destroyed, so the services are uninstalled while the world still exists.
    ~SecondTry() { platform_services::Uninstall(); }
    // A paid draw that found a gift the player had: the retry button shows.
    void KnownGift() {
        // Set by hand because the reveal is started directly here, without a paid draw before it.
        machine->isRevealing = true;
        machine->StartSequence(machine->DoPrizeReveal(false, false, CurrencyManager::PrizeType::Theme));
        w.Run(2.0f);
        // A fatal assertion in a helper leaves only the helper; the calling test runs on.
        ASSERT_TRUE(Retry()->ActiveInHierarchy());
    }
    Node* Retry() { return machine->GetNode().Find("RewardDetailsPanel/PrizeFooter/RetryPrizeButton"); }
    // Null while no video is open, which is how the tests tell that it has closed.
    Node* Video() { return w.GetWorld().PersistentRoot().Find("AdVideoPanel"); }
    void Press(Node* n) { n->GetComponent<Button>()->Press(); }
};

TEST(SecondTry, AVideoWatchedToTheEndDrawsOnceMoreForFree) {
    SecondTry s;
    // With no coins, a draw that succeeds cannot have been paid for.
    s.w.Currency->Coins = 0;
    s.KnownGift();
    // Counted after the known gift, so the later plus one belongs to the second draw alone.
    const int themes = s.w.Currency->CalculateUnlockedThemes();
    s.Press(s.Retry());
    ASSERT_NE(s.Video(), nullptr);
    // The button goes as soon as it is pressed, so a second video cannot be requested during the
    // first.
    EXPECT_FALSE(s.Retry()->ActiveInHierarchy());
    s.w.Run(3.0f);
    EXPECT_EQ(s.w.Currency->CalculateUnlockedThemes(), themes) << "nothing is drawn while the video plays";
    // The video is still running after 3 seconds and gone by 6.5, with the draw done by then.
    s.w.Run(3.5f);
    EXPECT_EQ(s.Video(), nullptr);
    EXPECT_EQ(s.w.Currency->Coins, 0) << "the draw is free";
    EXPECT_EQ(s.w.Currency->CalculateUnlockedThemes(), themes + 1);
    EXPECT_EQ(s.w.Stats->GamesWithoutAdsCount, 0);
}

TEST(SecondTry, AVideoClosedEarlyDrawsNothingAndPaysNothing) {
    SecondTry s;
    // A balance above zero makes both a charge and a payout visible.
    s.w.Currency->Coins = 30;
    s.KnownGift();
    const int themes = s.w.Currency->CalculateUnlockedThemes();
    s.Press(s.Retry());
    s.w.Run(1.0f);
    ASSERT_NE(s.Video(), nullptr);
    s.Press(s.Video()->FindDescendant("CloseVideoButton"));
    // Longer than the 6.5 seconds that see a full video through in the test above, so a reward
    // that was merely delayed would show.
    s.w.Run(7.0f);
    EXPECT_EQ(s.Video(), nullptr);
    EXPECT_EQ(s.w.Currency->CalculateUnlockedThemes(), themes);
    EXPECT_EQ(s.w.Currency->Coins, 30);
}

}  // namespace
}  // namespace torvane::testing
