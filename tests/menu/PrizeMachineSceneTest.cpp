/*
 * Runs the prize machine in a real menu scene, from lever pull to reveal, video retry and story
 * dialogue. The menu around it is replaced by callbacks that record what the machine asks for; a
 * requested screen is not opened, so a test calls ShowScreen itself. Reveals and typing are timed
 * sequences, which means the world has to run for a while before a result can be read. Coins,
 * owned themes and story flags live in the shared currency manager, where tests set them up and
 * check them afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "fx/Fader.h"
#include "game/UiBits.h"
#include "engine/scene/ParticleSystem.h"
#include "menu/PrizeMachine.h"
#include "menu/support/MenuWorld.h"

namespace torvane {
namespace {
using testing::MenuWorld;

// The machine under a stand-in menu: a header with the coin count, a back
// button, and a record of the screens the machine asked for.
struct Machine {
    // Declared first and so destroyed last: m and the menu nodes point into this world's scene.
    MenuWorld w;
    PrizeMachine* m = nullptr;
    std::vector<int> screens;
    int tutorials = 0;

    Machine() {
        Node& canvas = w.GetWorld().SceneRoot().CreateChild("Canvas");
        Node& header = canvas.CreateChild("Header");
        header.AddComponent<Fader>();
        Node& coins = header.CreateChild("CoinsText");
        coins.AddComponent<Label>();
        coins.AddComponent<Fader>();
        Node& back = canvas.CreateChild("BackButton");
        back.AddComponent<Fader>();
        m = &BuildPrizeMachine(canvas);
        m->Menu.Header = &header;
        m->Menu.CoinsText = &coins;
        m->Menu.BackButton = &back;
        m->Menu.SwitchToMenuState = [this](int s) { screens.push_back(s); };
        m->Menu.StartGameTutorial = [this] { ++tutorials; };
        // With the tutorial done, ShowScreen opens on the lever. Left unset, it would start the
        // introduction instead.
        w.Control->TutorialCompleted = true;
        w.Step();
    }
    // The ad hook is static and would outlive this machine. Clearing it keeps one test's lambda,
    // which may hold references to that test's locals, from reaching the next test.
    ~Machine() { PrizeMachine::ShowRewardedAd = nullptr; }

    std::string Text(std::string_view path) {
        Node* n = m->GetNode().Find(path);
        Label* l = n ? n->GetComponent<Label>() : nullptr;
        return l ? l->Text() : "<none>";
    }
    // Asks for the whole hierarchy: a button that is active itself still counts as hidden when its
    // panel is off.
    bool Shown(std::string_view path) {
        Node* n = m->GetNode().Find(path);
        return n && n->ActiveInHierarchy();
    }
    std::string Reveal() { return Text("RewardDetailsPanel/PrizeFooter/PrizeDescription"); }
    bool RetryShown() { return Shown("RewardDetailsPanel/PrizeFooter/RetryPrizeButton"); }
    // Two seconds are enough for a reveal to finish. The ASSERT leaves only this helper when it
    // fails; the calling test carries on.
    void Pull(bool free = false) {
        m->PrizeButtonHandler(free);
        w.Run(2.0f);
        ASSERT_FALSE(m->isRevealing);
    }
    // Owns themes and scrolls [0, n).
    void Own(int themes, int scrolls) {
        // Both collections are cleared first, so a call sets the exact state whatever was owned
        // before. The counts are then recalculated, because they do not follow from writing the
        // arrays.
        auto& cm = *w.Currency;
        cm.PatternCollection.assign(CurrencyManager::CollectionSize, 0);
        cm.ScrollCollection.assign(CurrencyManager::CollectionSize, 0);
        for (int i = 0; i < themes; ++i) cm.PatternCollection[i] = 1;
        for (int i = 0; i < scrolls; ++i) cm.ScrollCollection[i] = 1;
        cm.CalculateUnlockedThemes();
        cm.CalculateUnlockedScrolls();
    }
};

TEST(PrizeMachine, TheGuardiansScreenKeepsTheThemesEffectOffUntilItIsLeft) {
    Machine s;
    s.w.Themes->ApplyTheme(4);
    ASSERT_TRUE(s.w.Themes->FireEmbersEffect->IsPlaying());
    s.m->ShowScreen();
    EXPECT_FALSE(s.w.Themes->FireEmbersEffect->IsPlaying());
    // The menu's refresh re-applies the chosen theme; the embers stay out.
    s.w.Themes->RefreshTheme();
    EXPECT_FALSE(s.w.Themes->FireEmbersEffect->IsPlaying());
    EXPECT_EQ(s.w.Themes->CardBack, "CardBacks/CardBack_5");
    // Applying the saved theme is what lifts the hold on special effects, so that is the state
    // checked next.
    s.w.Themes->ApplySavedTheme();
    EXPECT_TRUE(s.w.Themes->SpecialEffectsHeld() == false);
}

TEST(PrizeMachine, ALeverPullNeedsAHundredCoins) {
    Machine s;
    s.m->ShowScreen();
    // One coin short of the price: no reveal may start and no coin may be taken.
    s.w.Currency->Coins = 99;
    LogCapture log;
    s.m->PrizeButtonHandler(false);
    EXPECT_FALSE(s.m->isRevealing);
    EXPECT_EQ(s.w.Currency->Coins, 99);
    EXPECT_TRUE(s.m->Menu.CoinsText->GetComponent<Fader>()->isColorFading()) << "the coin count flashes red";

    // Exactly the price, so the pull goes through and leaves 0. The first draw on this machine
    // gives theme 1, whose card back is numbered one higher.
    s.w.Currency->Coins = 100;
    s.Pull();
    EXPECT_EQ(s.w.Currency->Coins, 0);
    EXPECT_TRUE(log.Contains("prize type: Theme"));
    EXPECT_EQ(s.Reveal(), "New story page unlocked!");
    EXPECT_FALSE(s.RetryShown());
    EXPECT_TRUE(s.Shown("RewardDetailsPanel/PrizeFooter/ContinueButton"));
    // The won theme is on: its card back is the prize picture.
    EXPECT_EQ(s.w.Themes->ThemeID, 1);
    EXPECT_EQ(ui::GetSprite(s.m->GetNode().Find("RewardDetailsPanel/PrizeImage")), "CardBacks/CardBack_2");
    // The reward's sparkles are the shipped burst, not a stand-in emitter.
    auto* sparkles = s.m->GetNode().Find("CardRewardParticles")->GetComponent<ParticleSystem>();
    EXPECT_EQ(sparkles->Settings().sprite, "fx/sparkle");
    EXPECT_FALSE(sparkles->Settings().looping);
}

TEST(PrizeMachine, AChangeOfScreenDuringARevealLeavesTheMenuFree) {
    Machine s;
    bool menuRevealing = false;
    // Follows the machine's reveal state from the menu's side, which must hear of the end as well
    // as the start.
    s.m->Menu.RevealingChanged = [&](bool on) { menuRevealing = on; };
    s.m->ShowScreen();
    s.w.Currency->Coins = 100;
    s.m->PrizeButtonHandler(false);
    ASSERT_TRUE(menuRevealing);
    // The screen changes mid-reveal: the panel goes and its reveal stops.
    s.m->GetNode().SetActive(false);
    s.w.Run(2.0f);
    EXPECT_FALSE(s.m->isRevealing);
    EXPECT_FALSE(menuRevealing) << "the menu's back key and quit would stay dead";
}

// A known gift: the draw rules hand out ids in order, so the reveal is
// started as the lever would start it for one.
TEST(PrizeMachine, AKnownGiftOffersTheVideoRetryOnlyWhenAnAdCanPlayAndNotOnTheFreeTry) {
    struct Case {
        bool ad;
        bool free;
        const char* text;
        bool retry;
    };
    const std::vector<Case> cases{{false, false, "Already found! Try again.", false},
                                  {true, false, "Already found! Watch a short video for a free second try.", true},
                                  {true, true, "Already found! Try again.", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Machine s;
        // The hook does nothing, because its presence alone decides whether the retry is offered.
        if (c.ad) PrizeMachine::ShowRewardedAd = [](std::function<void(bool)>) {};
        s.m->ShowScreen();
        // Set by hand because the lever handler, which would set it, is bypassed. The first
        // argument below, false, says that the gift is not new.
        s.m->isRevealing = true;
        s.m->StartSequence(s.m->DoPrizeReveal(false, c.free, CurrencyManager::PrizeType::Theme));
        s.w.Run(2.0f);
        EXPECT_FALSE(s.m->isRevealing);
        EXPECT_EQ(s.Reveal(), c.text);
        EXPECT_EQ(s.RetryShown(), c.retry);
        EXPECT_FALSE(s.Shown("RewardDetailsPanel/PrizeFooter/ContinueButton"));
        EXPECT_TRUE(s.Shown("PrizePanel")) << "the lever is back for another pull";
    }
}

TEST(PrizeMachine, AFinishedVideoGivesOneFreeDraw) {
    Machine s;
    std::function<void(bool)> pay;
    // Keeps the callback instead of calling it, so the test can look at the panel while the video
    // is still running and finish it later.
    PrizeMachine::ShowRewardedAd = [&](std::function<void(bool)> done) { pay = std::move(done); };
    s.m->ShowScreen();
    // Too few for a paid pull, so a draw that happens and leaves 40 coins must have been free.
    s.w.Currency->Coins = 40;
    s.m->VideoAdSecondChanceHandler();
    EXPECT_FALSE(s.RetryShown());
    ASSERT_TRUE(pay);
    pay(true);
    s.w.Run(2.0f);
    EXPECT_EQ(s.w.Currency->Coins, 40) << "the second try is free";
    EXPECT_EQ(s.w.Currency->PatternCollection[1], 1);
    EXPECT_EQ(s.Reveal(), "New story page unlocked!");
}

TEST(PrizeMachine, AVideoThatDoesNotFinishGivesNoDraw) {
    Machine s;
    s.m->ShowScreen();
    // Reports failure at once, from inside the handler's own call, and the machine must cope with
    // the answer coming that early.
    PrizeMachine::ShowRewardedAd = [](std::function<void(bool)> done) { done(false); };
    s.w.Currency->Coins = 0;
    s.m->VideoAdSecondChanceHandler();
    s.w.Run(1.0f);
    EXPECT_FALSE(s.m->isRevealing);
    EXPECT_EQ(s.w.Currency->PatternCollection[1], 0);
}

// After the continue button: the end of act 1 at 5 themes, act 2 at 11, the
// finale at 16, each once, kept in the save; any other count reads the page.
TEST(PrizeMachine, StoryBeatsPlayAtFiveElevenAndSixteenThemesOnceEach) {
    struct Step {
        int themes;
        int beat;  // -1: the story page instead
        int endsOn;
    };
    // The steps share one machine, so their order matters: the second visit at 5 themes and the
    // second at 16 find the beat already flagged and go to the story page instead.
    const std::vector<Step> steps{{4, -1, PrizeMachine::StoryViewState},
                                  {5, 1, PrizeMachine::GameModesState},
                                  {5, -1, PrizeMachine::StoryViewState},
                                  {11, 2, PrizeMachine::GameModesState},
                                  {16, 3, PrizeMachine::CreditsState},
                                  {16, -1, PrizeMachine::StoryViewState}};
    Machine s;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.themes);
        s.Own(step.themes, 1);
        s.screens.clear();
        s.m->ReturnFromNewPrize();
        if (step.beat < 0) {
            EXPECT_EQ(s.screens, std::vector<int>{PrizeMachine::StoryViewState});
            continue;
        }
        EXPECT_EQ(s.screens, std::vector<int>{PrizeMachine::PrizeMachineState});
        EXPECT_EQ(s.m->ActiveStoryBeatIndex, step.beat);
        // The menu opens the machine on the dialogue; tap through every line.
        s.m->ShowScreen();
        const auto& lines = s.m->Beats.Lines(step.beat);
        // ShowScreen starts the first line, so a beat of n lines takes n taps: n - 1 to move on
        // and a last one to end it.
        for (std::size_t i = 1; i <= lines.size(); ++i) {
            // A tap during typing is ignored, so each line gets eight seconds to finish first.
            s.w.Run(8.0f);
            s.m->StorySequence();
        }
        EXPECT_EQ(s.screens.back(), step.endsOn);
    }
    EXPECT_TRUE(s.w.Currency->StoryBeat2 && s.w.Currency->StoryBeat3 && s.w.Currency->StoryBeat4);
    // The flags came from the save: a fresh load keeps them.
    s.w.Currency->StoryBeat2 = s.w.Currency->StoryBeat3 = s.w.Currency->StoryBeat4 = false;
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_TRUE(s.w.Currency->StoryBeat2 && s.w.Currency->StoryBeat3 && s.w.Currency->StoryBeat4);
}

TEST(PrizeMachine, BeforeTheTutorialTheMachineTellsTheIntroductionLetterByLetter) {
    Machine s;
    s.w.Control->TutorialCompleted = false;
    s.m->ShowScreen();
    EXPECT_TRUE(s.w.Control->ForceReturnToPrizeMachine);
    EXPECT_FALSE(s.Shown("PrizePanel"));
    const std::string first = s.w.Texts().Get("Dialogue/Intro 1");
    // A few steps: long enough for some letters to appear, too short for the whole line.
    s.w.Step(6);
    const std::string partial = s.Text("StoryTextPanel/StoryText");
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), first.size());
    EXPECT_FALSE(s.Shown("StoryTextPanel/NextPip"));
    // A tap while typing does nothing.
    s.m->StorySequence();
    // The index is one ahead of the line on show: it reads 1 while the first line is typed and 2
    // after the tap that starts the second.
    EXPECT_EQ(s.m->_storyStageIndex, 1);
    // About 29 letters a second.
    s.w.Run(first.size() * PrizeMachine::LetterDelay + 0.1f);
    EXPECT_EQ(s.Text("StoryTextPanel/StoryText"), first);
    EXPECT_TRUE(s.Shown("StoryTextPanel/NextPip"));
    s.m->StorySequence();
    EXPECT_EQ(s.m->_storyStageIndex, 2);
    // The rest of the lines, then the tap that ends the beat.
    for (std::size_t i = 2; i <= s.m->Beats.IntroDialogueLines.size(); ++i) {
        // One tap has already been made, so this loop starts at 2 and makes the remaining n - 1.
        s.w.Run(8.0f);
        s.m->StorySequence();
    }
    EXPECT_EQ(s.tutorials, 1) << "the introduction's end starts the tutorial game";
}

TEST(PrizeMachine, TypingKeepsUmlautsWhole) {
    Machine s;
    s.w.Texts().SetLanguage("de");
    s.m->ShowScreen();
    // Picks a beat by hand and starts its first line, since with the tutorial done ShowScreen
    // doesn't open the dialogue.
    s.m->ActiveStoryBeatIndex = 1;
    s.m->StorySequence();
    for (int i = 0; i < 200; ++i) {
        s.w.Step();
        const std::string shown = s.Text("StoryTextPanel/StoryText");
        // In UTF-8 the first byte of a multi-byte letter has its top two bits set. "ü" is C3 BC:
        // text ending in C3 was cut in half and fails, while BC masks to 80 and passes. Checking
        // after each step catches a half letter that would be on show for just a moment.
        ASSERT_TRUE(shown.empty() || (static_cast<unsigned char>(shown.back()) & 0xC0) != 0xC0) << shown;
    }
}

}  // namespace
}  // namespace torvane
