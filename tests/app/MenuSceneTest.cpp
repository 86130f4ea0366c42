// The game around the table, played as a player would: the real app on the
// headless backend, driven through the script driver.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/services/Analytics.h"
#include "engine/services/Display.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "game/Deals.h"
#include "game/GameArbiter.h"
#include "game/GameControl.h"
#include "game/UiBits.h"
#include "menu/DealsMenu.h"
#include "menu/HowToPlayOverlay.h"
#include "menu/MainMenu.h"
#include "menu/MusicManager.h"
#include "menu/SettingsMenu.h"
#include "menu/SoundEffectsController.h"
#include "progress/CurrencyManager.h"
#include "progress/PlayRecords.h"
#include "progress/SaveLoadManager.h"
#include "scene/GameManager.h"
#include "support/AppDriverFixture.h"
#include "support/TempFiles.h"

namespace torvane {
namespace {

using nlohmann::json;
using State = MainMenu::MenuState;

class MenuTest : public testing::AppDriverTest {
protected:
    // Asks the driver directly instead of running a "dump" line, so the state can be read without
    // going through a script.
    json Dump() const { return driver->Dump(); }
    // The text a player reads on an element (its first label).
    // "A/B": the child "B" of the element "A".
    std::string TextOf(const std::string& path) const {
        // Without a slash the position is npos and substr(0, npos) keeps the whole name. The
        // parent form is needed where two elements share a name, as the two "Body Text" labels do.
        // A missing element or label gives a text that names the path, so a failed comparison says
        // what was not found.
        const auto slash = path.find('/');
        const Node* node = app->GetWorld().FindAnywhere(path.substr(0, slash));
        if (node && slash != std::string::npos) node = node->Find(path.substr(slash + 1));
        const Label* label = node ? node->GetComponentInChildren<Label>(true) : nullptr;
        return label ? label->PlainText() : "<no label on " + path + ">";
    }
};

// A desktop display that records what it was asked.
struct FakeDisplay : Display {
    bool fullscreen = false;
    // What the resolution list offers; a test that picks a size by its text needs that size in
    // here.
    std::vector<Mode> sizes{{1920, 1080}, {1280, 720}, {800, 600}};
    // The sizes requested, in order, so a test can check both the number of requests and their
    // values.
    std::vector<Mode> asked;
    bool IsFullscreen() const override { return fullscreen; }
    bool SetFullscreen(bool on) override {
        fullscreen = on;
        return true;
    }
    std::vector<Mode> Modes() const override { return sizes; }
    bool SetWindowSize(int width, int height) override {
        asked.push_back({width, height});
        // Choosing a window size leaves full screen, and the button's label is expected to follow.
        fullscreen = false;
        return true;
    }
};

TEST_F(MenuTest, AFirstStartOpensOnTheTitleAndWritesASaveWithAHundredCoinsAndFiveClearTips) {
    LogCapture log;
    Launch();
    EXPECT_EQ(Dump()["scene"], "menu");
    EXPECT_EQ(Screen(), State::Title);
    EXPECT_TRUE(log.Contains("No Save File Exists, Creating."));
    ASSERT_TRUE(SaveLoadManager::SaveFileExists(0));
    int version = 0;
    // Read back from disk, not from the running game, so this checks what was really written.
    const GameSaveInfo saved = SaveLoadManager::LoadGameSaveInfo(0, &version);
    EXPECT_EQ(saved.Coins, 100);
    for (bool tip : {saved.Tip1Completed, saved.Tip2Completed, saved.Tip3Completed, saved.Tip4Completed,
                     saved.Tip5Completed})
        EXPECT_FALSE(tip);
}

TEST_F(MenuTest, TwoTapsWithinHalfASecondChangeTheScreenOnce) {
    Launch();
    ToMenu();
    // Settings, then How to Play a tenth of a second later: the second is refused.
    Script("tap Settings\nwait 0.1\n");
    // A tenth of a second after the tap the change is still under way, and the state says so
    // instead of naming either screen.
    EXPECT_EQ(Screen(), State::Transitioning);
    // Asked of the menu itself, so it is the menu that has to refuse and not a button that could
    // not be reached.
    MainMenu::Instance()->SwitchToMenuState(State::HowToPlay);
    Script("settle\n");
    EXPECT_EQ(Screen(), State::Settings);
}

TEST_F(MenuTest, TheWayBackFromEachScreen) {
    Launch();
    ToMenu();
    struct Case {
        State from, to;
    };
    const Case cases[] = {{State::StoryView, State::Collection}, {State::Credits, State::Settings},
                          {State::Languages, State::Settings},   {State::BoostSelect, State::GameModes},
                          {State::GameModes, State::Menu},       {State::PrizeMachine, State::Collection},
                          {State::HowToPlay, State::Menu},       {State::CustomAd, State::Menu}};
    for (const Case& c : cases) {
        // Jumps straight to the screen, so each case stands alone and needs no path of taps to get
        // there.
        MainMenu::Instance()->SwitchToMenuState(c.from);
        // The first settle lets the screen arrive before Escape is pressed, because a change asked
        // for during another one is refused.
        Script("settle\nkey Escape\nsettle\n");
        EXPECT_EQ(Screen(), c.to) << MainMenu::MenuStateName(c.from);
    }
    // Escape on these screens only goes back; none of the eight presses may reach the quit that
    // the menu itself answers with.
    EXPECT_EQ(quits, 0);
}

TEST_F(MenuTest, EscapeQuitsOnTheMenuAndDoesNothingOnTheTitle) {
    LogCapture log;
    Launch();
    Script("key Escape\nsettle\n");
    EXPECT_EQ(Screen(), State::Title);
    EXPECT_EQ(quits, 0);
    ToMenu();
    Script("key Escape\n");
    // The fixture counts the request to quit and the app stays alive, so the test can go on
    // looking at it.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(log.Contains("Exiting Application"));
}

TEST_F(MenuTest, TheGiftButtonCountsDownToTheNextGift) {
    Launch();
    ToMenu();
    CurrencyManager::Instance()->Coins = 37;
    // The coins were set from outside the menu, so it is told to redraw before its text is read.
    MainMenu::Instance()->RefreshUI();
    const Localization& texts = *app->GetWorld().GetServices().localization;
    // A gift takes 100 coins, so with 37 the button must ask for 100 - 37 = 63. The line below
    // checks the same label against the plain English words, which would catch a wrong term with
    // the right number.
    EXPECT_EQ(TextOf("HeaderPanel/GoToPrizeMachineButton"), texts.Format("Next Gift Difference", 63));
    EXPECT_EQ(TextOf("HeaderPanel/GoToPrizeMachineButton"), "63 more for a gift");
    CurrencyManager::Instance()->Coins = 100;
    MainMenu::Instance()->RefreshUI();
    EXPECT_EQ(TextOf("HeaderPanel/GoToPrizeMachineButton"), "Get a Gift!");
}

TEST_F(MenuTest, TheTimedRewardCountsUpExactlyAHundredAndFiftyCoins) {
    Launch();
    ToMenu();
    CurrencyManager& wallet = *CurrencyManager::Instance();
    wallet.Coins = 40;
    // With the last reward at the earliest date the next one is due, which the check below
    // confirms before the button is pressed.
    wallet.LastRewardDate = EarliestDate;
    ASSERT_TRUE(wallet.RewardCheck());
    // Drops the sounds made on the way here, so that only those of the count remain to be counted.
    audio.ClearEffects();
    Script("tap-name NoAdsButton\nsettle\n");
    // 40 + 150 = 190. The same number must be in the wallet, in the dump and on the label once the
    // count has ended.
    EXPECT_EQ(wallet.Coins, 190);
    EXPECT_EQ(Dump()["coins"], 190);
    EXPECT_EQ(TextOf("CoinsText"), "190");
    // One sound for each coin counted up.
    EXPECT_EQ(audio.CountEffects("Money1"), 150);
    // Taking the reward starts the wait anew, so it can't be taken twice in a row.
    EXPECT_FALSE(wallet.RewardCheck());
}

TEST_F(MenuTest, TheTimedRewardWaitsForTheTutorial) {
    LogCapture log;
    Launch();
    // Passing false arrives at the menu with the tutorial still to be done.
    ToMenu(false);
    // The handler is called directly, so the refusal must come from the handler itself and not
    // from a hidden button.
    MainMenu::Instance()->RewardButtonHandler();
    EXPECT_TRUE(log.Contains("Can't get reward yet because you haven't finished the tutorial"));
    // Still the 100 coins of a new save.
    EXPECT_EQ(CurrencyManager::Instance()->Coins, 100);
}

TEST_F(MenuTest, PlayBeforeTheTutorialLeadsToTheGuardianWhoseStoryStartsTheTutorialGame) {
    Launch();
    ToMenu(false);
    Script("tap Play\nsettle\n");
    EXPECT_EQ(Screen(), State::PrizeMachine);
    // The guardian's introduction, line by line; its end deals the tutorial.
    std::string taps;
    // One tap for each line, with the number taken from the menu's own list so that the script
    // keeps up when lines are added or removed. The four seconds before a tap give the line time
    // to play.
    for (std::size_t i = 0; i < MainMenu::Instance()->IntroDialogueLines.size(); ++i)
        taps += "wait 4\ntap-name StoryTextPanel\n";
    Script(taps + "wait 1\n");
    const json state = Dump();
    // No mode was chosen on the way: the tutorial game is a Hardcore one.
    EXPECT_EQ(state["scene"], "game");
    EXPECT_EQ(state["mode"], "Hardcore");
    EXPECT_TRUE(GameControl::Instance()->Tutorial);
}

TEST_F(MenuTest, EveryModeStartsItsGame) {
    struct Case {
        const char* button;
        const char* mode;
    };
    const Case cases[] = {{"PlayButton_Hardcore", "Hardcore"},
                          {"PlayButton_Zen", "Zen"},
                          {"PlayButton_Dungeon", "Dungeon"},
                          {"PlayButton_Jumbo", "JumboDeck"}};
    for (const Case& c : cases) {
        // Each case starts a new run, because the one before ended inside a game. Boost is not in
        // the list as it passes through a further screen, which the next test covers.
        Launch();
        ToMenu();
        Script(std::string("tap Play\nsettle\ntap-name ") + c.button + "\nwait 1\n");
        EXPECT_EQ(Dump()["scene"], "game") << c.button;
        EXPECT_EQ(Dump()["mode"], c.mode) << c.button;
    }
}

TEST_F(MenuTest, BoostWithoutBoostsWarnsAndThenPlaysWithoutThem) {
    Launch();
    ToMenu();
    Script("tap Play\nsettle\ntap-name PlayButton_Boost\nsettle\n");
    EXPECT_EQ(Screen(), State::BoostSelect);
    GameControl& gc = *GameControl::Instance();
    // All three are cleared, since a single active boost would let the game start without the
    // warning under test.
    gc.boostOption1Active = gc.boostOption2Active = gc.boostOption3Active = false;
    Script("tap-name PlayBoostButton\nsettle\n");
    // The first press must only warn; the scene stays "menu" until the warning's own button is
    // pressed.
    EXPECT_EQ(Dump()["scene"], "menu");
    // The panels are searched as text, so the check holds whatever other panels are open beside
    // the warning.
    EXPECT_NE(Dump()["panels"].dump().find("BoostWarningMessagePanel"), std::string::npos);
    Script("tap-name WarningPlayButton\nwait 1\n");
    EXPECT_EQ(Dump()["scene"], "game");
    EXPECT_EQ(Dump()["mode"], "Boost");
}

TEST_F(MenuTest, LeavingAGameLandsInTheMenuAndThePrizeButtonOnTheMachine) {
    CommandLineOptions options;
    // Starting with a mode goes straight into a game, without passing the menu.
    options.Mode = GameControl::GameMode::Hardcore;
    Launch(options);
    ASSERT_EQ(Dump()["scene"], "game");
    GameControl::Instance()->TutorialCompleted = true;
    // Left set for the menu to find when it loads: it opens on the prize machine and clears the
    // flag, so the visit after that starts as usual.
    GameControl::Instance()->MenuPrize = true;
    app->Manager().LoadScene(SceneManager::MainMenu);
    Script("settle\n");
    EXPECT_EQ(Dump()["scene"], "menu");
    EXPECT_EQ(Screen(), State::PrizeMachine);
    EXPECT_FALSE(GameControl::Instance()->MenuPrize);
}

TEST_F(MenuTest, HowToPlayAndCreditsTurnTheirPagesRound) {
    Launch();
    ToMenu();
    Script("tap-name HowToPlayButton\nsettle\n");
    EXPECT_EQ(TextOf("NavigationText"), "1 / 6");
    Script("tap-name PreviousPageButton\n");
    // The page number counts from 0 and the label from 1. Going back from page 0 wraps to 5, which
    // reads "6 / 6".
    EXPECT_EQ(GameControl::Instance()->HowToPlayPageNumber, 5);
    EXPECT_EQ(TextOf("NavigationText"), "6 / 6");
    // The boost page names the three boosts with their descriptions.
    Script("tap-name PreviousPageButton\n");
    for (const char* boost : {"Bomb", "Guardian", "Phoenix"})
        EXPECT_NE(TextOf("Body Text").find(boost), std::string::npos) << TextOf("Body Text");
    // From page 4 the two presses go to 5 and then wrap to 0.
    Script("tap-name NextPageButton\ntap-name NextPageButton\n");
    EXPECT_EQ(GameControl::Instance()->HowToPlayPageNumber, 0);
    Script("key Escape\nsettle\n");
    // Leaving the screen empties the body text, so no old page is left behind on the hidden panel.
    EXPECT_EQ(TextOf("Body Text"), "");

    MainMenu::Instance()->SwitchToMenuState(State::Credits);
    Script("settle\n");
    EXPECT_EQ(TextOf("CreditsNavigationText"), "1 / 3");
    // Three credits pages, numbered 0 to 2: back from 0 gives 2, shown as "3 / 3", and next from
    // there returns to 0.
    MainMenu::Instance()->GoToPreviousPageCredits();
    EXPECT_EQ(TextOf("CreditsNavigationText"), "3 / 3");
    MainMenu::Instance()->GoToNextPageCredits();
    EXPECT_EQ(GameControl::Instance()->CreditsPageNumber, 0);
}

// Both readers of the pages (the menu's screen and the overlay over any screen)
// must fill every placeholder of every page, in every language: an argument
// short makes the format fail and shows its raw braces.
TEST_F(MenuTest, EveryHowToPlayPageReadsTheSameFilledInTextOnTheMenuAndInTheOverlay) {
    LogCapture log;
    Launch();
    ToMenu();
    Script("tap-name HowToPlayButton\nsettle\n");
    GameControl& gc = *GameControl::Instance();
    for (const char* language : {"en", "de"}) {
        ASSERT_TRUE(app->GetWorld().GetServices().localization->SetLanguage(language));
        // The last index is included, so a page added together with a higher maximum is checked
        // here without a change to the test.
        for (int page = 0; page <= gc.HowToPlayMaxPageIndex; ++page) {
            gc.HowToPlayPageNumber = page;
            MainMenu::Instance()->SetHowToPlayPage();
            // The panel is named because the overlay has a "Body Text" of its own.
            const std::string menuText = TextOf("HowToPlayPanel/Body Text");
            HowToPlayOverlay* overlay = HowToPlayOverlay::Open(app->GetWorld());
            ASSERT_NE(overlay, nullptr);
            // Searched below the overlay's own node, so that the menu's label of the same name
            // can't be found by mistake.
            const Label* overlayLabel = overlay->GetNode().FindDescendant("Body Text")->GetComponent<Label>();
            const std::string overlayText = overlayLabel->PlainText();
            overlay->GetNode().SetActive(false);  // Close would also turn back to page 0

            SCOPED_TRACE(std::string(language) + " page " + std::to_string(page + 1));
            // Two empty texts would be equal and free of braces, so a minimum length is needed for
            // the checks below to mean something.
            EXPECT_GT(menuText.size(), 40u);
            EXPECT_EQ(menuText.find_first_of("{}"), std::string::npos) << menuText;
            EXPECT_EQ(overlayText, menuText);
        }
    }
    // Holds for the whole run over both languages, so a page that logs an error fails here even if
    // its text looks right.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0) << ::testing::PrintToString(log.Lines());
}

TEST_F(MenuTest, TheStoryReaderOpensSubPagesOnlyBehindOwnedThemesAndLocksTheRest) {
    Launch();
    ToMenu();
    CurrencyManager& wallet = *CurrencyManager::Instance();
    GameControl& gc = *GameControl::Instance();
    wallet.PatternCollection[4] = 1;  // theme 4 owned, its scroll not
    MainMenu& menu = *MainMenu::Instance();
    Script("tap Collection\nsettle\ntap-name ReaderButton\nsettle\n");
    ASSERT_EQ(Screen(), State::StoryView);
    // Placed directly on the page and sub-page, so the steps below start from a known point.
    gc.StoryViewPageNumber = 4;
    gc.ReaderModeSubPage = 0;
    // Theme 4 is owned, so next opens sub-page 1 of page 4 first and only the press after it moves
    // to page 5.
    menu.GoToNextPageStoryView();
    EXPECT_EQ(gc.StoryViewPageNumber, 4);
    EXPECT_EQ(gc.ReaderModeSubPage, 1);  // the guardian's end of act one
    EXPECT_NE(TextOf("StoryViewScrollTextPanel/StoryText").find("Five pages found"), std::string::npos) << TextOf("StoryViewScrollTextPanel/StoryText");
    menu.GoToNextPageStoryView();
    EXPECT_EQ(gc.StoryViewPageNumber, 5);
    EXPECT_EQ(gc.ReaderModeSubPage, 0);
    // Theme 5 is not owned: the lock shows and the story hides.
    EXPECT_TRUE(ui::IsVisible(app->GetWorld().FindAnywhere("PageLockedIcon")));
    // The lock and the story text must swap together; checking one alone would miss a page that
    // shows both.
    EXPECT_FALSE(ui::IsVisible(app->GetWorld().FindAnywhere("StoryViewScrollTextPanel")));
    // Back from 5 reaches the sub-page again, from the other side.
    menu.GoToPreviousPageStoryView();
    EXPECT_EQ(gc.StoryViewPageNumber, 4);
    EXPECT_EQ(gc.ReaderModeSubPage, 1);
    // An owned theme whose scroll is not owned reads "??????".
    menu.GoToPreviousPageStoryView();
    EXPECT_EQ(gc.ReaderModeSubPage, 0);
    // Called by hand to redraw the page: theme 4 is owned and so not locked, but without its
    // scroll the words stay hidden.
    menu.CheckForStoryViewLockedIconVisibility(true);
    EXPECT_EQ(TextOf("StoryViewScrollTextPanel/StoryText"), "??????");
    // Without theme 9, next on page 9 goes straight to 10.
    gc.StoryViewPageNumber = 9;
    // Only theme 4 was given in this test, so page 9 has no sub-page to stop at.
    menu.GoToNextPageStoryView();
    EXPECT_EQ(gc.StoryViewPageNumber, 10);
    EXPECT_EQ(gc.ReaderModeSubPage, 0);
    // Page 15 wraps to page 0.
    gc.StoryViewPageNumber = 15;
    menu.GoToNextPageStoryView();
    // The pages run from 0 to 15, the same sixteen that the text check further down goes through.
    EXPECT_EQ(gc.StoryViewPageNumber, 0);
}

TEST_F(MenuTest, EscapeOnAStoryPageWithItsControlsHiddenBringsThemBackThenLeaves) {
    Launch();
    ToMenu();
    Script("tap Collection\nsettle\ntap-name ReaderButton\nsettle\n");
    ASSERT_EQ(Screen(), State::StoryView);
    // Hides the controls, the back button among them, which is how the test can tell the two
    // states apart.
    MainMenu::Instance()->ToggleStoryViewControls();
    Script("settle\n");
    ASSERT_FALSE(ui::IsVisible(app->GetWorld().FindAnywhere("BackButton")));
    // With the controls hidden Escape only brings them back; it takes a second press to leave the
    // page.
    Script("key Escape\nsettle\n");
    EXPECT_EQ(Screen(), State::StoryView);
    EXPECT_TRUE(ui::IsVisible(app->GetWorld().FindAnywhere("BackButton")));
    Script("key Escape\nsettle\n");
    EXPECT_EQ(Screen(), State::Collection);
    EXPECT_EQ(quits, 0);
}

TEST_F(MenuTest, EveryStoryPageHasItsTextInEveryLanguage) {
    Launch();
    Localization& texts = *app->GetWorld().GetServices().localization;
    MainMenu& menu = *MainMenu::Instance();
    for (const std::string& code : texts.Languages()) {
        texts.SetLanguage(code);
        // Sixteen story texts, one for each page of the reader.
        for (int id = 0; id < 16; ++id) EXPECT_TRUE(texts.HasTerm(MainMenu::StoryTextKey(id))) << code << " " << id;
        // The dialogue lists hold short keys; the text itself is stored under "Dialogue/" and the
        // key.
        for (const auto* lines : {&menu.IntroDialogueLines, &menu.EndOfAct1DialogueLines,
                                  &menu.EndOfAct2DialogueLines, &menu.FinaleDialogueLines})
            for (const std::string& line : *lines) EXPECT_TRUE(texts.HasTerm("Dialogue/" + line)) << code << " " << line;
    }
}

TEST_F(MenuTest, SettingsStartAtTheirDefaultsAndTheSoundButtonSilencesEverything) {
    Launch();
    EXPECT_EQ(SettingsMenu::SfxVolume(), 1.0f);
    EXPECT_TRUE(SettingsMenu::MessyPiles());
    EXPECT_TRUE(SettingsMenu::BackgroundAnimation());
    EXPECT_TRUE(SettingsMenu::NightMode());
    EXPECT_TRUE(SettingsMenu::UseCameraEffects());  // on the desktop
    ToMenu();
    Script("tap Settings\nsettle\n");
    EXPECT_EQ(TextOf("SoundButton"), "Sound On");
    // The label tells the present state, so tapping "Sound On" turns the sound off and the label
    // then reads "Sound Off".
    Script("tap Sound On\n");
    const SettingsStore& store = *app->GetWorld().GetServices().settings;
    // The fallback of -1 is never a volume, so a setting that was not stored can't pass for one
    // stored as 0.
    EXPECT_EQ(store.GetFloat("Sfx Volume", -1), 0.0f);
    EXPECT_EQ(MusicManager::Volume(), 0.0f);
    EXPECT_EQ(TextOf("SoundButton"), "Sound Off");
    Script("tap Sound Off\n");
    EXPECT_EQ(store.GetFloat("Sfx Volume", -1), 1.0f);
    // Music at full is 0.55, while the effects return to 1.
    EXPECT_FLOAT_EQ(MusicManager::Volume(), 0.55f);
    Script("tap Messy Piles\n");
    EXPECT_EQ(store.GetInt("Messy Piles", -1), 0);
    EXPECT_EQ(TextOf("MessyPilesButton"), "Neat Piles");
}

TEST_F(MenuTest, TheDesktopSwitchesFullScreenAndWindowSizeWhileRunning) {
    FakeDisplay screen;
    // Set before Launch, so that the app starts with this display.
    display = &screen;
    Launch();
    ToMenu();
    Script("tap Settings\nsettle\n");
    // Unlike the sound button, this label names what a press leads to: it reads "Full Screen"
    // while the game is in a window.
    EXPECT_EQ(TextOf("WindowedButton"), "Full Screen");
    Script("tap-name WindowedButton\n");
    EXPECT_TRUE(screen.fullscreen);
    EXPECT_EQ(TextOf("WindowedButton"), "Windowed");
    Script("tap-name ResolutionDropDown\nsettle\ntap 1280 x 720\n");
    // Exactly one request for one choice in the list, and the size must be the one whose text was
    // tapped.
    ASSERT_EQ(screen.asked.size(), 1u);
    EXPECT_EQ(screen.asked[0], (Display::Mode{1280, 720}));
    EXPECT_EQ(TextOf("WindowedButton"), "Full Screen");
    EXPECT_EQ(Dump()["panels"], json({"SettingsGroup"}));  // the list closed
}

// The second page holds how things move: the speed goes round 1x, 1.5x, 2x,
// instant; each press is stored and reaches the clock at once, and the next
// run starts with it. The general page's analytics switch turns the service off.
TEST_F(MenuTest, TheMotionPageAndTheAnalyticsSwitchStoreAndApplyAtOnce) {
    Launch();
    World& world = app->GetWorld();
    // The defaults are checked before the first press, as the round of speeds below starts from
    // 1x.
    EXPECT_EQ(world.GetClock().Speed(), MotionSpeed::Normal);
    EXPECT_FALSE(world.ReducedMotion());
    ToMenu();
    Script("tap Settings\nsettle\n");
    EXPECT_EQ(TextOf("SettingsPageText"), "General");
    const SettingsStore& store = *world.GetServices().settings;
    ASSERT_TRUE(world.GetServices().analytics->Enabled());
    Script("tap Analytics\n");
    EXPECT_EQ(store.GetInt("Analytics", -1), 0);
    // Both sides are checked: the stored value for the next run and the service that is running
    // now.
    EXPECT_FALSE(world.GetServices().analytics->Enabled());

    Script("tap-name SettingsNextPage\nsettle\n");
    EXPECT_EQ(TextOf("SettingsPageText"), "Motion");
    EXPECT_FALSE(app->GetWorld().FindAnywhere("SettingsButtonPanel")->ActiveSelf());
    EXPECT_TRUE(app->GetWorld().FindAnywhere("MotionButtonPanel")->ActiveSelf());
    struct Step {
        const char* shown;  // before the press
        float stored;       // after it
        MotionSpeed speed;
    };
    // Each row gives the label before the press and the values after it. Instant is stored as 0,
    // and the fourth press returns to 1, so the loop ends where it began.
    const Step round[] = {{"Speed 1×", 1.5f, MotionSpeed::OneAndAHalf},
                          {"Speed 1.5×", 2, MotionSpeed::Double},
                          {"Speed 2×", 0, MotionSpeed::Instant},
                          {"Instant Moves", 1, MotionSpeed::Normal}};
    for (const Step& step : round) {
        EXPECT_EQ(TextOf("AnimationSpeedButton"), step.shown);
        Script("tap-name AnimationSpeedButton\n");
        EXPECT_EQ(store.GetFloat("Animation Speed", -1), step.stored) << step.shown;
        EXPECT_EQ(world.GetClock().Speed(), step.speed) << step.shown;
    }
    // A fifth press leaves the speed at 1.5x, a value other than the default, so the second launch
    // below can show that it was read back.
    Script("tap-name AnimationSpeedButton\ntap Reduced Motion\n");
    EXPECT_EQ(store.GetInt("Reduced Motion", -1), 1);
    EXPECT_TRUE(world.ReducedMotion());
    // Shake and backdrop moved here with them.
    EXPECT_EQ(TextOf("CameraEffectsButton"), "Table Shake");
    EXPECT_EQ(TextOf("BackgroundAnimationButton"), "Moving Backdrop");
    // Reduced motion goes off first; the shake must be on here for the next press to have
    // something to turn off.
    Script("tap Reduced Motion\n");
    ASSERT_TRUE(world.CameraShakeOn());
    Script("tap-name CameraEffectsButton\n");
    EXPECT_EQ(store.GetInt("Camera Effects On", -1), 0);
    EXPECT_FALSE(world.CameraShakeOn());
    // On again, so that the next run has a stored value to start from.
    Script("tap Reduced Motion\n");

    // A second run over the same stored settings: each one must reach the clock, the world and the
    // service without a visit to the settings screen.
    Launch();
    EXPECT_EQ(app->GetWorld().GetClock().Speed(), MotionSpeed::OneAndAHalf);
    EXPECT_TRUE(app->GetWorld().ReducedMotion());
    EXPECT_FALSE(app->GetWorld().CameraShakeOn());
    EXPECT_FALSE(app->GetWorld().GetServices().analytics->Enabled());
}

// A stored speed or reduced motion the game never writes reads as the default,
// with a warning that names it; the stored value is left as it is.
TEST_F(MenuTest, AStoredMotionSettingOutOfRangePlaysAtTheDefaults) {
    struct Case {
        const char* json;
        MotionSpeed speed;
        bool reduced;
        const char* warning;  // empty: none
    };
    // A bad speed must not spoil a good reduced motion next to it, nor the other way round, so the
    // second and third cases mix the two. The last one is valid throughout and must stay silent.
    const Case cases[] = {
        {R"({"Animation Speed": 3})", MotionSpeed::Normal, false,
         "The stored animation speed 3 is not 1, 1.5, 2 or 0 (instant); playing at 1x"},
        {R"({"Animation Speed": -1.5, "Reduced Motion": 1})", MotionSpeed::Normal, true,
         "The stored animation speed -1.5 is not 1, 1.5, 2 or 0 (instant); playing at 1x"},
        {R"({"Animation Speed": 0, "Reduced Motion": 0.5})", MotionSpeed::Instant, false,
         "The stored reduced motion 0.5 is not 0 or 1; leaving it off"},
        {R"({"Reduced Motion": 7})", MotionSpeed::Normal, false,
         "The stored reduced motion 7 is not 0 or 1; leaving it off"},
        {R"({"Animation Speed": 2, "Reduced Motion": 0})", MotionSpeed::Double, false, ""},
    };
    for (const Case& c : cases) {
        // Written before the launch, since the settings are to be read as the app starts. The call
        // gives a false result when the write worked.
        ASSERT_FALSE(Files::WriteFileAtomic(folder / "settings.json", c.json));
        // A new capture for each case, made before the launch so that it also gets the warnings
        // given during the start.
        LogCapture log;
        Launch();
        EXPECT_EQ(app->GetWorld().GetClock().Speed(), c.speed) << c.json;
        EXPECT_EQ(app->GetWorld().ReducedMotion(), c.reduced) << c.json;
        if (*c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.json;
        } else {
            // An empty warning asks for more than the absence of one message: nothing at warning
            // level or above may be logged.
            EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0) << c.json;
        }
        // The value stays as it was: a mistyped file is the player's to mend.
        const json kept = json::parse(Files::ReadFile(folder / "settings.json").Bytes);
        const json given = json::parse(c.json);
        // A key missing from a file gives null on both sides, so this also fails if the game adds
        // a default that the player's file did not have.
        for (const char* key : {"Animation Speed", "Reduced Motion"})
            EXPECT_EQ(kept.value(key, json()), given.value(key, json())) << key << " in " << c.json;
    }
}

TEST_F(MenuTest, TheMenuFadesItsMusicInAndAGamePlaysItsOwnTrack) {
    Launch();
    // Long enough for the fade to end, so the volume below is the final one and not a value on the
    // way.
    Script("wait 6\n");
    const HeadlessAudio::MusicVoice* menu = audio.CurrentMusic();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Clip, "MenuMusic");
    EXPECT_FLOAT_EQ(menu->Volume, 0.55f);
    ToMenu();
    Script("tap Play\nsettle\ntap-name PlayButton_Zen\nwait 4\n");
    ASSERT_EQ(Dump()["scene"], "game");
    int playing = 0;
    for (const auto& voice : audio.Voices())
        if (voice.Playing && voice.Clip == "GameMusic") ++playing;
    // Exactly one voice: two copies of the track playing over each other would pass a check that
    // only asks whether it plays.
    EXPECT_EQ(playing, 1);
    for (const auto& voice : audio.Voices()) {
        if (voice.Clip == "MenuMusic" && voice.Playing) {
            // The menu's voice may still be running during the game, but it must have faded to
            // nothing.
            EXPECT_EQ(voice.Volume, 0.0f);
        }
    }
    app->Manager().LoadScene(SceneManager::MainMenu);
    Script("settle\n");
    for (const auto& voice : audio.Voices()) {
        if (voice.Clip == "GameMusic") {
            // Back in the menu the game's track has to be stopped, not just turned down.
            EXPECT_FALSE(voice.Playing);
        }
    }
}

TEST_F(MenuTest, ResettingTheTutorialSendsPlayBackToTheGuardian) {
    Launch();
    ToMenu();
    Script("tap Settings\nsettle\ntap Replay Tutorial\n");
    EXPECT_FALSE(GameControl::Instance()->TutorialCompleted);
    // The change is written to the save at once and does not wait for the player to leave the
    // settings.
    EXPECT_FALSE(SaveLoadManager::LoadGameSaveInfo(0).TutorialCompleted);
    // Play now leads to the guardian again, as it does for a player who has not done the tutorial.
    Script("key Escape\nsettle\ntap Play\nsettle\n");
    EXPECT_EQ(Screen(), State::PrizeMachine);
}

TEST_F(MenuTest, ALanguageSwitchRedrawsTheScreensAlreadyBuiltAndIsKeptForTheNextRun) {
    Launch();
    ToMenu();
    Script("tap Settings\nsettle\ntap Language\nsettle\ntap Deutsch\n");
    EXPECT_EQ(Dump()["language"], "de");
    EXPECT_EQ(TextOf("LanguagesHeader"), "Sprache");
    // Hidden screens were built in English and follow too.
    EXPECT_EQ(TextOf("PlayButton"), "Spielen");
    EXPECT_EQ(TextOf("SoundButton"), "Ton an");
    // The taps go by the new words, so they only work if the buttons carry the German text.
    Script("key Escape\nsettle\nkey Escape\nsettle\ntap Spielen\nsettle\n");
    EXPECT_EQ(Screen(), State::GameModes);
    // The same data folder is read again, so the language must come from what the first run
    // stored.
    Launch();
    EXPECT_EQ(Dump()["language"], "de");
}

TEST_F(MenuTest, ADamagedSaveIsKeptAsideAndOffersAFreshStartOrQuitting) {
    LogCapture log;
    testing::WriteText(folder / "SavedGame0.obsave", "not a save at all");
    Launch();
    const json notice = Dump();
    // The menu is not loaded yet: the start stops at the notice until the player has chosen.
    EXPECT_EQ(notice["scene"], "boot");
    EXPECT_EQ(notice["panels"], json({"DamagedSavePanel"}));
    EXPECT_EQ(testing::ReadText(folder / "SavedGame0.obsave"), "not a save at all");  // nothing written over it
    // The back key and the Quit button both quit, and say so.
    Script("key Escape\n");
    EXPECT_EQ(quits, 1);
    Script("tap Quit\n");
    EXPECT_EQ(quits, 2);
    // Two quits, two messages: the back key and the button must both pass through the code that
    // writes the log.
    EXPECT_EQ(log.Count("Exiting Application"), 2);
    Script("tap Start Fresh\nsettle\n");
    EXPECT_EQ(Dump()["scene"], "menu");
    // The new start moves the old bytes to a second file beside the save, so they can still be
    // looked at afterwards.
    EXPECT_EQ(testing::ReadText(folder / "SavedGame0.obsave.damaged"), "not a save at all");
    EXPECT_EQ(CurrencyManager::Instance()->Coins, 100);
    // The slot itself now holds a save that loads.
    EXPECT_TRUE(SaveLoadManager::Load(0));
}

TEST_F(MenuTest, AGameStartedOnADamagedSaveNeverWritesOverIt) {
    CommandLineOptions options;
    // A start with a mode goes past the menu, so the damaged save has to be kept on this path as
    // well.
    options.Mode = GameControl::GameMode::Zen;
    testing::WriteText(folder / "SavedGame0.obsave", "damaged");
    Launch(options);
    Script("wait 1\n");
    // Wherever the run went, what the player had is still on disk.
    const bool untouched = testing::ReadText(folder / "SavedGame0.obsave") == "damaged";
    const bool keptAside = testing::ReadText(folder / "SavedGame0.obsave.damaged") == "damaged";
    // Either result is accepted: the file left where it was, or its bytes moved to the ".damaged"
    // name.
    EXPECT_TRUE(untouched || keptAside);
}

TEST_F(MenuTest, ADealTypedOnTheKeypadIsDealtAndTodaysDealCountsAsPlayed) {
    Launch();
    ToMenu();
    Script("tap Play\nsettle\ntap-name PlayDealButton\nsettle\n");
    ASSERT_NE(DealsPanel::Current(app->GetWorld()), nullptr);
    // Eleven nines are more than a deal number holds: refused, nothing starts.
    Script("tap-name KeyErase\n");
    for (int i = 0; i < 11; ++i) Script("tap-name Key9\n");
    // Ten digits are the most the field takes: the eleventh press changes nothing.
    EXPECT_EQ(DealsPanel::Current(app->GetWorld())->Typed(), "9999999999");
    Script("tap-name KeyPlay\nsettle\n");
    // A refused number must leave the player on the keypad with a message, not start some other
    // deal.
    EXPECT_EQ(Dump()["scene"], "menu");
    EXPECT_EQ(TextOf("NumberDisplay/Text"), "Not a deal number");
    // One erase for each of the ten digits, so that 707 is typed into an empty field.
    for (int i = 0; i < 10; ++i) Script("tap-name KeyErase\n");
    Script("tap-name Key7\ntap-name Key0\ntap-name Key7\ntap-name DealsTab_zen\ntap-name KeyPlay\nwait 1\n");
    EXPECT_EQ(Dump()["scene"], "game");
    EXPECT_EQ(Dump()["mode"], "Zen");
    EXPECT_EQ(Dump()["deal"], 707);

    // Today's deal, played to its end, is done for today in its mode only.
    Launch();
    ToMenu();
    Script("tap Play\nsettle\n");
    // One daily deal for each of the five modes, and none played yet: the game of deal 707 above
    // was typed in and does not count.
    EXPECT_EQ(TextOf("DailyDealStatus"), "Today: 0 of 5 played");
    Script("tap-name DailyDealButton\nsettle\ntap-name PlayTodayButton\nwait 1\nsettle\n");
    ASSERT_EQ(Dump()["scene"], "game");
    // The number follows from the date and the mode, so it can be worked out here and compared. No
    // tab was pressed in this run, and the panel deals for Hardcore.
    EXPECT_EQ(Dump()["deal"], DailyDealNumber(PlayRecords::Today(), GameControl::GameMode::Hardcore));
    // Ends the game without playing it out: the next player turn finds the flag set. It is cleared
    // again once the end has run its course.
    GameControl::Instance()->QuickEnd = true;
    GameManager::Instance()->GameBoard->BeginPlayerTurn();
    Script("settle\n");
    GameControl::Instance()->QuickEnd = false;
    ASSERT_NE(PlayRecords::Instance(), nullptr);
    EXPECT_TRUE(PlayRecords::Instance()->DailyDone(GameControl::GameMode::Hardcore));
    // The record is kept by mode, so finishing the Hardcore deal leaves the Zen one open for
    // today.
    EXPECT_FALSE(PlayRecords::Instance()->DailyDone(GameControl::GameMode::Zen));
    EXPECT_TRUE(std::filesystem::exists(folder / "deals.json"));
}

}  // namespace
}  // namespace torvane
