// The tutorial game stage by stage, the numbered tips and their markers, and
// the one-time introductions, on the real game screen.
#include <gtest/gtest.h>

#include <map>

#include "app/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/ScreenMaskScript.h"
#include "scene/TooltipWindow.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using MaskPiece = ScreenMaskScript::MaskPiece;

// Walks the guided game from its first banner to its end, then checks the numbered tips and
// first-time introductions. Banner presses, card taps and tip markers move the game manager's
// stage or active tip, while the tests read the result from the banner text, the screen mask, the
// recorded analytics events and save slot 0. Read flags live both in the game control and in the
// save, and starting a game loads them from the save, so the order of clearing, saving and
// starting matters in each test.
class TutorialTest : public GameScreenTest {
protected:
    std::string Banner() const { return Find("MessageText")->GetComponent<Label>()->Text(); }
    bool BannerUp() const { return Find("TutorialBannerPanel")->ActiveSelf(); }
    ScreenMaskScript& Mask() const { return *Find("TutorialScreenMask")->GetComponent<ScreenMaskScript>(); }
    std::string Text(const std::string& term) const { return localization_.Get(term); }
    // Counts by exact name, so a test can tell an event sent once from one sent twice.
    int EventsNamed(const std::string& name) const {
        int n = 0;
        for (const AnalyticsEvent& e : analytics_.Recorded()) n += e.Name == name ? 1 : 0;
        return n;
    }
};

TEST_F(TutorialTest, TheTutorialGuidesThePlayerAndEndsSaved) {
    // Must be set before the game starts, since the first stage and its banner are expected as
    // soon as it is running.
    control_->Tutorial = true;
    StartGame();
    GameManager& gm = Manager();
    const int n = gm.TutorialStageCount();
    // Stages up to 4 are stepped by hand below and the loop covers the rest, so a shorter tutorial
    // would leave the later checks without meaning.
    ASSERT_GE(n, 10);
    EXPECT_EQ(gm.TutorialStage, 0);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(Banner(), Text("Dialogue/TutorialMessage0"));
    // Started is as good as finished: the save already says so.
    EXPECT_TRUE(SaveLoadManager::LoadGameSaveInfo(0).TutorialCompleted);

    Tap("TutorialBanner");
    EXPECT_EQ(gm.TutorialStage, 1);
    EXPECT_TRUE(Mask().ClickBlockerOn());
    EXPECT_FALSE(Mask().PieceShown(MaskPiece::Hand));
    // The blocker takes the press: the hand card is not chosen.
    TapCard(*Hand().Cards.front());
    EXPECT_EQ(Arbiter().HandSelected, nullptr);

    Tap("TutorialBanner");
    ASSERT_EQ(gm.TutorialStage, 2);
    EXPECT_FALSE(Mask().ClickBlockerOn());
    EXPECT_TRUE(Find("TutorialFinger")->ActiveSelf());
    EXPECT_TRUE(Find("TutorialHandArrows")->ActiveSelf());
    // Stage 2 waits for a hand card, whatever the banner is told.
    Tap("TutorialBanner");
    EXPECT_EQ(gm.TutorialStage, 2);
    // The card itself moves the tutorial on, and picking it also makes the hand selection the next
    // stage needs.
    TapCard(*Hand().Cards.back());
    ASSERT_EQ(gm.TutorialStage, 3);
    EXPECT_FALSE(Find("TutorialHandArrows")->ActiveSelf());
    // Stage 3 waits for the pile card.
    Tap("TutorialBanner");
    EXPECT_EQ(gm.TutorialStage, 3);
    TapCard(*Arbiter().GetPile(1)->GetTopCard());
    EXPECT_EQ(gm.TutorialStage, 4);
    Settle();
    // The rigged first pile card is a 2: the first comparison is a win.
    ASSERT_EQ(State(), GameState::PushOrStop);
    EXPECT_TRUE(Mask().ClickBlockerOn());
    // The win has opened the push or cash-in choice, but the blocker swallows the tap, so the
    // state must not change.
    Tap("CashInButton");
    EXPECT_EQ(State(), GameState::PushOrStop);

    // With ten stages this makes five presses, for stages 5 to 9. The press after the loop is the
    // one that finishes the tutorial.
    for (int stage = 5; stage < n; ++stage) {
        Tap("TutorialBanner");
        EXPECT_EQ(gm.TutorialStage, stage);
        EXPECT_EQ(Banner(), Text("Dialogue/TutorialMessage" + std::to_string(stage)));
    }
    EXPECT_FALSE(Mask().ClickBlockerOn());
    EXPECT_TRUE(Find("TipPip")->ActiveSelf()) << "stage 9 shows the tips not seen";

    LogCapture log;
    Tap("TutorialBanner");
    // The logged number equals the stage count, one more than the index of the last stage.
    EXPECT_TRUE(log.Contains("Tutorial Complete, Stage " + std::to_string(n)));
    EXPECT_EQ(EventsNamed("tutorialComplete"), 1);
    EXPECT_EQ(EventsNamed("tutorialStep"), 2);
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(control_->Tutorial);
    EXPECT_TRUE(SaveLoadManager::LoadGameSaveInfo(0).TutorialCompleted);
    // The game goes on: the won card can still be cashed in.
    Tap("CashInButton");
    Settle();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
}

TEST_F(TutorialTest, TheBannerIgnoresPressesDuringTheSetUp) {
    control_->Tutorial = true;
    control_->Mode = GameControl::GameMode::Hardcore;
    world_.GetRandom().Seed(5);
    // The scene is registered and loaded by hand here because StartGame would carry the game past
    // the set-up being tested.
    scenes_->Register(SceneManager::Game, BuildGameScene, "game");
    scenes_->LoadScene(SceneManager::Game);
    scenes_->ApplyPending();
    // A single frame brings the scene up while the set-up is still running; the check after it
    // guards that premise.
    Frames(1);
    ASSERT_EQ(State(), GameState::Initializing);
    const int before = Manager().TutorialStage;
    Manager().TutorialBannerButtonHandler(false);
    EXPECT_EQ(Manager().TutorialStage, before);
}

TEST_F(TutorialTest, APressedTipMarkerShowsItsTipAndChoosesNothing) {
    StartGame();
    // Cleared after StartGame, because starting loads the flags from the save and would overwrite
    // an earlier change.
    control_->TipsCompleted[2] = false;
    Node& pip = *Find("TipPip");
    pip.SetActive(true);
    Tap(pip);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(Banner(), Text("Dialogue/TipMessage2"));
    // Tips are counted from 0 here and in the message names, but from 1 in the save: tip 2 is
    // stored as Tip3Completed.
    EXPECT_EQ(Manager().ActiveTipIndex(), 2);
    EXPECT_FALSE(pip.ActiveSelf());
    EXPECT_TRUE(control_->TipsCompleted[2]);
    EXPECT_TRUE(SaveLoadManager::LoadGameSaveInfo(0).Tip3Completed);
    // The marker's press must not fall through to the die and select it.
    EXPECT_FALSE(Arbiter().DieSelected);
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
}

TEST_F(TutorialTest, TheDieAnswersWithItsTipFirstAndRollsOnlyAfterwards) {
    StartGame();
    control_->TipsCompleted[2] = false;
    Find("TipPip")->SetActive(true);
    // With a hand card already chosen, a press on the die would roll straight away, so it is plain
    // that the tip took the first press.
    TapCard(*Hand().Cards.front());
    Tap("DieFace");
    EXPECT_EQ(Banner(), Text("Dialogue/TipMessage2"));
    EXPECT_EQ(State(), GameState::WaitingForPlayer) << "the press is spent on the tip, not a roll";
    // The chosen card survives the tip, so this second press needs no new choice before it rolls.
    Tap("DieFace");
    EXPECT_EQ(State(), GameState::Comparing);
}

TEST_F(TutorialTest, DismissingTipZeroShowsTipThreeThenTipFour) {
    StartGame();
    Manager().ShowTipMessage(0);
    // Each press closes one tip and opens the next: 0, then 3, then 4, then -1 for none.
    Tap("TutorialBanner");
    EXPECT_EQ(Manager().ActiveTipIndex(), 3);
    EXPECT_EQ(Banner(), Text("Dialogue/TipMessage3"));
    Tap("TutorialBanner");
    EXPECT_EQ(Manager().ActiveTipIndex(), 4);
    Tap("TutorialBanner");
    EXPECT_EQ(Manager().ActiveTipIndex(), -1);
    EXPECT_FALSE(BannerUp());
    // One event for each of the three tips in the chain.
    EXPECT_EQ(EventsNamed("tipPushed"), 3);
}

// A tip the chain brings up is read like one whose marker was pressed: its
// flag is saved, so the next game (which loads the save) keeps its marker away.
TEST_F(TutorialTest, TipsShownByTheChainStayReadAfterARestart) {
    control_->TipsCompleted.fill(false);
    // The cleared flags have to reach the save, or StartGame would load the older ones and the
    // markers might not appear.
    ASSERT_TRUE(SaveLoadManager::Save(0));  // a player who has read no tip yet
    StartGame();
    for (int tip : {0, 3, 4}) ASSERT_TRUE(Manager().TipPipObjects[static_cast<std::size_t>(tip)]->ActiveSelf());
    // True means the marker accepted the press and its tip is up; a tip already read answers
    // false, as checked after the restart.
    ASSERT_TRUE(Manager().PressTipPip(0));
    // Two presses go from tip 0 through 3 to 4, and only the first of these tips had its own
    // marker pressed.
    Tap("TutorialBanner");
    Tap("TutorialBanner");
    ASSERT_EQ(Manager().ActiveTipIndex(), 4);
    Tap("TutorialBanner");
    const GameSaveInfo saved = SaveLoadManager::LoadGameSaveInfo(0);
    EXPECT_TRUE(saved.Tip1Completed);
    EXPECT_TRUE(saved.Tip4Completed);
    EXPECT_TRUE(saved.Tip5Completed);

    control_->TipsCompleted.fill(false);  // forgotten: only the save remembers
    StartGame();
    for (int tip : {0, 3, 4}) {
        EXPECT_FALSE(Manager().TipPipObjects[static_cast<std::size_t>(tip)]->ActiveSelf()) << "tip " << tip;
        EXPECT_FALSE(Manager().PressTipPip(tip)) << "tip " << tip;
    }
    // Tip 1 is outside the chain, so its flag was saved as unread. This rules out a restart that
    // simply hides every marker.
    EXPECT_TRUE(Manager().TipPipObjects[1]->ActiveSelf()) << "a tip never shown keeps its marker";
}

TEST_F(TutorialTest, SaveTipCompletedPastTheFlagsMarksNothingAndStillSaves) {
    StartGame();
    control_->TipsCompleted.fill(false);
    // The old file is removed first, so finding one afterwards proves that the call wrote it.
    std::filesystem::remove(SaveLoadManager::SaveSlotPath(0));
    // There are five flags, 0 to 4, so index 7 must be turned away before it reaches the array.
    Manager().SaveTipCompleted(7);
    EXPECT_EQ(control_->TipsCompleted, (std::array<bool, 5>{}));
    EXPECT_TRUE(SaveLoadManager::SaveFileExists(0));
}

TEST_F(TutorialTest, TheFourthGameShowsThePileBonusTipAndALaterFirstZenGameItsIntroduction) {
    // Three games finished makes the one about to start the fourth.
    StatManager::Instance()->TotalGamesCompleted = 3;
    StartGame(GameControl::GameMode::Hardcore);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(Banner(), Text("Dialogue/TipMessage7"));
    EXPECT_TRUE(control_->PileBonusTipCompleted);

    // The next game, in Zen for the first time: the pile-bonus tip is done.
    StatManager::Instance()->TotalGamesCompleted = 4;
    // Only the introduction of the mode being played is marked as seen; the dungeon's stays
    // pending.
    StartGame(GameControl::GameMode::Zen);
    EXPECT_TRUE(BannerUp());
    // Looks for just the first three characters of the localized mode name, so the rest of the
    // message can be reworded freely.
    EXPECT_NE(Banner().find(localization_.Get("Zen Mode").substr(0, 3)), std::string::npos);
    EXPECT_TRUE(control_->ZenModeIntroTipCompleted);
    EXPECT_FALSE(control_->DungeonRunIntroTipCompleted);

    // Once seen, neither shows again.
    StartGame(GameControl::GameMode::Zen);
    EXPECT_FALSE(BannerUp());
}

TEST_F(TutorialTest, EveryMessageTheScreenNamesExistsInEveryLanguage) {
    StartGame();
    const GameManager& gm = Manager();
    ASSERT_EQ(gm.TipMessages.size(), 6u);
    std::vector<std::string> keys;
    // Messages are stored without their category, so the prefix is added to make a full key.
    for (const std::string& m : gm.TutorialStageMessages) keys.push_back("Dialogue/" + m);
    for (const std::string& m : gm.TipMessages) keys.push_back("Dialogue/" + m);
    // These are shown by the screen but are added by hand because the tip list gathered above is
    // not relied on to hold them.
    for (const char* k : {"Dialogue/TipMessage7", "Dialogue/TipMessageZen", "Dialogue/TipMessageDungeon"})
        keys.emplace_back(k);
    // Tooltips with literal text are skipped, as that text is no key to look up.
    for (Tooltip* tip : world_.SceneRoot().GetComponentsInChildren<Tooltip>(true))
        if (tip->TextIsLocKey && !tip->Text.empty()) keys.push_back(tip->Text);
    std::map<std::string, std::string> english;
    // The English texts are collected before the loop starts switching languages, to serve as the
    // reference.
    for (const std::string& key : keys) english[key] = localization_.Get(key);
    // With English alone the comparison below would never run.
    ASSERT_GE(localization_.Languages().size(), 2u);
    for (const std::string& language : localization_.Languages()) {
        localization_.SetLanguage(language);
        for (const std::string& key : keys) {
            ASSERT_TRUE(localization_.HasTerm(key)) << key;
            // The fallback to English would hide a missing translation.
            if (language != "en") {
                // A translation that happens to be spelled exactly like the English also fails
                // here, so each term needs a distinct wording in each language.
                EXPECT_NE(localization_.Get(key), english[key]) << key << " in " << language;
            }
        }
    }
    // Puts the shared localization back to English once every language has been visited.
    localization_.SetLanguage("en");
}

}  // namespace
}  // namespace torvane::testing
