// The selector, the base platform's check and the mirror the save keeps.
#include <gtest/gtest.h>

#include "platform/PlatformSelector.h"
#include "platform/StubPlatforms.h"
#include "platform/support/PlatformWorld.h"
#include "progress/SaveLoadManager.h"

namespace torvane::testing {
namespace {

using A = Platform::Achievement;

// Records every unlock it is offered and marks none, so each check offers again.
class RecordingPlatform : public Platform {
public:
    // Kept in the order of the offers, which the tests compare as a whole.
    std::vector<A> Offered;

protected:
    void Created() override { ClaimInstance(); }
    void UnlockAchievement(A ach) override { Offered.push_back(ach); }
};

// BuildTarget is static and outlives a test. Resetting it in the destructor puts Steam back even
// when an assertion ends a test early, so a test that picks Web cannot change the ones after it.
class SelectorTarget : public ::testing::Test {
protected:
    ~SelectorTarget() override { PlatformSelector::BuildTarget = PlatformSelector::Target::Steam; }
};

TEST_F(SelectorTarget, TheFirstSelectorSwitchesOnTheTargetAndASecondOneSwitchesOffItsCopies) {
    PlatformWorld w;
    LogCapture log;
    // The choice is made while the selector is being built; no frame runs before the checks below.
    Node& first = BuildPlatformSelector(w.GetWorld().SceneRoot());
    Platform* chosen = Platform::Instance();
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(dynamic_cast<SteamPlatform*>(chosen), nullptr);
    EXPECT_TRUE(w.Control->PlatformActivated);
    EXPECT_TRUE(log.Contains("Selecting Platform"));
    EXPECT_TRUE(log.Contains("PLATFORM: STEAM"));
    // The chosen one now lives on the persistent root; the rest stay off.
    EXPECT_TRUE(chosen->GetNode().IsDescendantOf(w.GetWorld().PersistentRoot()));
    // SteamPlatform is missing from this list because its node has moved away from the first
    // selector. The second selector below keeps all five, as none of its copies is chosen.
    for (const char* name : {"iOSPlatform", "AndroidPlatform", "WebPlatform", "SwitchPlatform"})
        EXPECT_FALSE(first.Find(name)->ActiveSelf()) << name;

    // Cleared so that the message checked next can only come from the second selector.
    log.Clear();
    Node& second = BuildPlatformSelector(w.GetWorld().SceneRoot());
    EXPECT_TRUE(log.Contains("Platform Already Selected, deactivating duplicates"));
    EXPECT_EQ(Platform::Instance(), chosen);
    for (const char* name : {"SteamPlatform", "iOSPlatform", "AndroidPlatform", "WebPlatform", "SwitchPlatform"})
        EXPECT_FALSE(second.Find(name)->ActiveSelf()) << name;
}

TEST_F(SelectorTarget, AnotherStoresPlatformThatWakesLaterRemovesItself) {
    PlatformWorld w;
    BuildPlatformSelector(w.GetWorld().SceneRoot());
    Platform* chosen = Platform::Instance();
    // Created() claims the instance while the Steam platform already holds it, so this one loses.
    // Its node is gone after the next frame, and the reference must not be used from then on.
    auto& late = w.MakePlatform<RecordingPlatform>([](auto&) {});
    w.Frames(1);
    EXPECT_EQ(Platform::Instance(), chosen);
    EXPECT_EQ(w.GetWorld().FindAnywhere("Platform"), nullptr);
    (void)late;
}

TEST_F(SelectorTarget, TheWebStubKeepsTheGameRunningWithoutAnInstance) {
    // Has to be set before the selector is built, as the target is read during the build.
    PlatformSelector::BuildTarget = PlatformSelector::Target::Web;
    PlatformWorld w;
    LogCapture log;
    Node& selector = BuildPlatformSelector(w.GetWorld().SceneRoot());
    EXPECT_TRUE(log.Contains("PLATFORM: WEB"));
    EXPECT_TRUE(log.Contains("In Web Platform Awake"));
    // The Web stub does wake, as its log line shows, yet it leaves the instance empty and its node
    // switched off. Code that uses Platform::Instance() must therefore cope with null.
    EXPECT_EQ(Platform::Instance(), nullptr);
    EXPECT_FALSE(selector.Find("WebPlatform")->ActiveSelf());

    // The component can still be reached on the inactive node, so its answers are checked
    // directly.
    auto* web = selector.Find("WebPlatform")->GetComponent<WebPlatform>();
    EXPECT_FALSE(web->IsAuthenticated());
    web->ShowLeaderboards();
    web->ShowAchievements();
    EXPECT_TRUE(log.Contains("Web Leaderboards not authenticated, can't show"));
    EXPECT_TRUE(log.Contains("GPGS not authenticated, can't show"));
    // Without an instance the buttons do nothing.
    PlatformSelector::ShowAchievementsUI();
}

TEST(PlatformCheck, OffersWhatHoldsInTableOrderAndAgainUntilMarked) {
    PlatformWorld w;
    auto& p = w.MakePlatform<RecordingPlatform>([](auto&) {});
    p.CheckAchievementConditions();
    EXPECT_TRUE(p.Offered.empty()) << "a fresh install unlocks nothing";

    // One clear and three rolls meet one condition each, while 600 in ScoreBoost adds no offer.
    // The result follows the enum: entry 0 comes before entry 15, whatever order the figures were
    // set in.
    p.Clears = 1;
    p.DiceRolled = 3;
    p.ScoreBoost = 600;
    p.CheckAchievementConditions();
    EXPECT_EQ(p.Offered, (std::vector<A>{A::ACH_CLEAR_8_STACKS, A::ACH_ROLL_THE_DICE}));

    // Marking the entry is what ends the offers. The dice entry stays unmarked and is offered
    // again although its figure has not changed.
    p.Entry(A::ACH_CLEAR_8_STACKS).m_bAchieved = true;
    p.Offered.clear();
    p.CheckAchievementConditions();
    EXPECT_EQ(p.Offered, (std::vector<A>{A::ACH_ROLL_THE_DICE}));
}

TEST(PlatformCheck, PrizeAchievementsCountThemesWonFromThePrizeMachine) {
    PlatformWorld w;
    auto& p = w.MakePlatform<RecordingPlatform>([](auto&) {});
    p.CheckAchievementConditions();
    EXPECT_TRUE(p.Offered.empty());
    // A single owned pattern is enough for the first prize achievement. The empty check above
    // shows that the starting collection does not count.
    w.Currency->PatternCollection[3] = 1;
    p.CheckAchievementConditions();
    EXPECT_EQ(p.Offered, (std::vector<A>{A::ACH_PRIZE_MACHINE}));
}

TEST(PlatformSave, ALoadMirrorsTheRecordsFiguresAndASaveRefreshesThemFromTheStatistics) {
    PlatformWorld w;
    auto& p = w.MakePlatform<RecordingPlatform>([](auto&) {});
    // The statistics number their modes differently from the platform's field names, so the values
    // are all distinct: a swapped pair would show up after the load.
    w.Stats->BestScoreMode3 = 300;  // Boost
    w.Stats->BestScoreMode2 = 100;  // JumboDeck
    w.Stats->BestScore = 75;
    w.Stats->TotalClears = 4;
    w.Stats->TotalGamesCompleted = 9;
    w.Stats->ScoutedDemon = true;
    w.Currency->ModesPlayed = 2;
    LogCapture log;
    // Saving refreshes the platform's figures from the statistics as a side effect, so they are
    // checked before anything is loaded.
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_TRUE(log.Contains("platform variables set 4"));
    EXPECT_EQ(p.GamesPlayed, 9);
    // A bool in the statistics becomes 1 in the platform's figures.
    EXPECT_EQ(p.ScoutedDemon, 1);
    EXPECT_EQ(p.ModesPlayed, 2);

    // Wipes what the save has just filled in, so the values below can only come from the loaded
    // record.
    p.Figures = {};
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_TRUE(log.Contains("Platform variables set in Load 4"));
    EXPECT_EQ(p.ScoreBoost, 300);
    EXPECT_EQ(p.ScoreJumbo, 100);
    EXPECT_EQ(p.Score, 75);
    EXPECT_EQ(p.Clears, 4);
    EXPECT_EQ(p.GamesPlayed, 9);
}

TEST(PlatformSave, ModesOutsideTheTableSelectNoBest) {
    PlatformWorld w;
    auto& p = w.MakePlatform<RecordingPlatform>([](auto&) {});
    w.Control->Mode = GameControl::GameMode::Zen;
    // The result is the address of the platform's own field, not of a copy.
    EXPECT_EQ(p.CurrentModeBest(), &p.ScoreZen);
    // A value without a best of its own gives null, so callers must check before they read through
    // the pointer.
    w.Control->Mode = static_cast<GameControl::GameMode>(7);
    EXPECT_EQ(p.CurrentModeBest(), nullptr);
}

}  // namespace
}  // namespace torvane::testing
