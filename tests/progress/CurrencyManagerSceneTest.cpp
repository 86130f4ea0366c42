/*
 * Exercises the coin and prize rules of CurrencyManager in a fresh ProgressWorld per test, moving
 * time forward by hand to reach timed gifts. Gifts add coins and advance an index into a schedule
 * of waits; draws spend coins and mark a theme or a scroll as owned. Both save the progress, so
 * several tests read slot 0 back to compare disk with memory. The choice between theme and scroll
 * depends on cached unlock counts, which have to be recalculated after a test edits the
 * collections directly.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "progress/CurrencyManager.h"
#include "progress/support/ProgressWorld.h"

namespace torvane {
namespace {
using testing::ProgressWorld;
using PrizeType = CurrencyManager::PrizeType;

// An entry counts as owned when it is exactly 1; other nonzero values are not counted.
int Owned(const std::vector<std::int32_t>& c) {
    return static_cast<int>(std::count(c.begin(), c.end(), 1));
}

// Owns ids [0, themes) and [0, scrolls), and nothing else.
void Own(CurrencyManager& cm, int themes, int scrolls) {
    // Clears id 0 as well, which a fresh manager owns, so passing 0 leaves that collection empty.
    // Neither count may exceed CollectionSize, since the loops below index without a check.
    cm.PatternCollection.assign(CurrencyManager::CollectionSize, 0);
    cm.ScrollCollection.assign(CurrencyManager::CollectionSize, 0);
    for (int i = 0; i < themes; ++i) cm.PatternCollection[i] = 1;
    for (int i = 0; i < scrolls; ++i) cm.ScrollCollection[i] = 1;
    // Without these two calls the cached counts would still describe the old collections, and the
    // next draw could pick the wrong kind of prize.
    cm.CalculateUnlockedThemes();
    cm.CalculateUnlockedScrolls();
}

TEST(CurrencyManager, FreshManagerOwnsThemeAndScrollZeroAndARewardIsDue) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    ASSERT_EQ(CurrencyManager::Instance(), &cm);
    EXPECT_EQ(cm.PatternCollection.size(), 1000u);
    EXPECT_EQ(cm.ScrollCollection.size(), 1000u);
    EXPECT_EQ(cm.PatternCollection[0], 1);
    EXPECT_EQ(cm.ScrollCollection[0], 1);
    EXPECT_EQ(Owned(cm.PatternCollection) + Owned(cm.ScrollCollection), 2);
    EXPECT_EQ(cm.Coins, 0);
    EXPECT_EQ(cm.ModesPlayed, 1);
    // An exact match needs a clock that stands still between the two readings, which the world's
    // clock does until a test advances it.
    EXPECT_EQ(cm.LastRewardDate, ProgressClock::Now());
    EXPECT_TRUE(cm.RewardCheck());
    EXPECT_EQ(cm.CalculateTimeLeftToNextGift(), 0);
    EXPECT_FALSE(cm.AllPrizesEarned());
    EXPECT_EQ(cm.GetActivePatternName(), "");
}

TEST(ProgressSingletons, ASecondCopyRemovesItselfWithItsOwnName) {
    ProgressWorld w;
    LogCapture log;
    // The world already holds one manager of each kind, so the ones added here are the late copies
    // that must give way.
    Node& spareCoins = w.GetWorld().SceneRoot().CreateChild("More");
    spareCoins.AddComponent<CurrencyManager>();
    Node& spareStats = w.GetWorld().SceneRoot().CreateChild("Stats again");
    spareStats.AddComponent<StatManager>();
    EXPECT_TRUE(log.Contains("A redundant CurrencyManager has been found and destroyed."));
    EXPECT_TRUE(log.Contains("A redundant StatManager has been found and destroyed."));
    // Removal is deferred, so the nodes can still be inspected here.
    EXPECT_TRUE(spareCoins.PendingDestroy());
    EXPECT_TRUE(spareStats.PendingDestroy());
    EXPECT_EQ(CurrencyManager::Instance(), w.Currency);
    EXPECT_EQ(StatManager::Instance(), w.Stats);
    // The live ones moved to the persistent root, away from scene loads.
    EXPECT_TRUE(w.Currency->GetNode().IsDescendantOf(w.GetWorld().PersistentRoot()));
    EXPECT_TRUE(w.Stats->GetNode().IsDescendantOf(w.GetWorld().PersistentRoot()));
}

TEST(CurrencyManager, GiftsFollowTheScheduleThenHoldAtSixHours) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    const auto& schedule = CurrencyManager::DefaultRewardTimeSchedule;
    // Thirteen gifts run past the schedule's last index, 10, so gifts 10, 11 and 12 all use that
    // last wait.
    for (int gift = 0; gift < 13; ++gift) {
        const int wait = schedule[std::min(gift, 10)];
        if (wait > 0) {
            // Stopping half a minute short checks the near side of the limit, and the other half
            // lands exactly on it, where the gift must be due.
            w.AdvanceMinutes(wait - 0.5);
            EXPECT_FALSE(cm.RewardCheck()) << gift;
            w.AdvanceMinutes(0.5);
        }
        EXPECT_TRUE(cm.RewardCheck()) << gift;
        LogCapture log;
        cm.GiveGift(150);
        EXPECT_TRUE(log.Contains("New Coin Reward!"));
        EXPECT_EQ(cm.Coins, 150 * (gift + 1));
        EXPECT_FALSE(cm.RewardCheck()) << gift;
    }
    // Every gift saved. A gift moves the index past the end; once the due
    // check has held it, the next save writes 10.
    GameSaveInfo saved = SaveLoadManager::LoadGameSaveInfo(0);
    EXPECT_EQ(saved.Coins, 150 * 13);
    // The twelfth gift moved the index from 10 to 11 and the due check in the loop held it at 10.
    // The thirteenth moved it to 11 again and saved that before the next check ran.
    EXPECT_EQ(saved.RewardScheduleIndex, 11);
    EXPECT_EQ(saved.LastRewardDate, cm.LastRewardDate);
    cm.RewardCheck();
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).RewardScheduleIndex, 10);
}

TEST(CurrencyManager, IndexAboveTheScheduleIsHeldByTheDueCheck) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    cm.RewardScheduleIndex = 25;
    w.AdvanceMinutes(359);
    // Index 25 is held at 10, whose wait is 360 minutes; 359 have passed, so 1 is left.
    EXPECT_EQ(cm.CalculateTimeLeftToNextGift(), 1);
    EXPECT_EQ(cm.RewardScheduleIndex, 10);
    cm.RewardScheduleIndex = -3;  // only a damaged file does this
    // An index of -3 is raised to 0, where the wait is zero, so a reward is due at once.
    EXPECT_TRUE(cm.RewardCheck());
    EXPECT_EQ(cm.RewardScheduleIndex, 0);
}

TEST(CurrencyManager, TextsComeFromTheTerms) {
    ProgressWorld w;
    Localization terms;
    ASSERT_TRUE(terms.MergeTerms(
        "en", R"({"Coins In:": "Coins in", "Pages Found Description": "{0} of {1} pages"})", "test"));
    w.GetWorld().GetServices().localization = &terms;
    CurrencyManager& cm = *w.Currency;
    cm.RewardScheduleIndex = 3;  // 60 minutes
    EXPECT_EQ(cm.GetTimeUntilNextRewardString(), "Coins in\n1 h 0 m");
    w.AdvanceMinutes(1);
    // Once less than an hour is left, the hour part is dropped instead of showing 0 h.
    EXPECT_EQ(cm.GetTimeUntilNextRewardString(), "Coins in\n59 m");
    Own(cm, 7, 2);
    // Seven is the number of themes; the two scrolls are not added to it.
    EXPECT_EQ(cm.GetCollectionProgressString(), "7 of 16 pages");
    // `terms` is destroyed before the world, being declared after it, so the world must not keep
    // the pointer during its teardown.
    w.GetWorld().GetServices().localization = nullptr;
}

TEST(CurrencyManager, DrawsGiveThemesInOrderThenTheFirstScroll) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    cm.Coins = 1000;
    cm.CalculateUnlockedThemes();
    cm.CalculateUnlockedScrolls();
    for (int id = 1; id <= 4; ++id) {
        // Starts as a kind that is not expected, to show that the draw writes the parameter.
        PrizeType type = PrizeType::Dice;
        EXPECT_TRUE(cm.GiveRandomPrize(100, type)) << id;
        EXPECT_EQ(type, PrizeType::Theme);
        EXPECT_EQ(cm.ActivePattern, id);
        EXPECT_FALSE(cm.CheckIfThemeIsLocked(id));
    }
    // Themes 0 to 4 are owned against scroll 0 alone, and this lead of the themes turns the next
    // draw to the scroll side.
    EXPECT_EQ(cm.UnlockedThemes, 5);
    EXPECT_EQ(cm.TotalScrollsUnlocked, 1);

    LogCapture log;
    PrizeType type = PrizeType::Theme;
    EXPECT_TRUE(cm.GiveRandomPrize(100, type));
    EXPECT_EQ(type, PrizeType::StoryScroll);
    // The field holds the id of the latest prize of either kind, so a scroll draw changes it from
    // theme 4 to scroll 1.
    EXPECT_EQ(cm.ActivePattern, 1);
    EXPECT_FALSE(cm.CheckIfScrollIsLocked(1));
    EXPECT_TRUE(log.Contains("Choosing a Story Scroll Prize In Order, missed prizes is 0"));
    EXPECT_TRUE(log.Contains("Prize Earned index: 1 StoryScroll"));
    // Five draws at 100 each, from 1000.
    EXPECT_EQ(cm.Coins, 500);
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).Coins, 500);
}

TEST(CurrencyManager, ThemesTenAndFifteenBringTheirScroll) {
    for (int id : {10, 15}) {
        ProgressWorld w;
        CurrencyManager& cm = *w.Currency;
        // Ids 0 to id - 1 are owned, so the first free theme is the one under test.
        Own(cm, id, id);  // equal counts: the next draw is a theme
        cm.Coins = 100;
        PrizeType type;
        EXPECT_TRUE(cm.GiveRandomPrize(100, type));
        EXPECT_EQ(type, PrizeType::Theme);
        EXPECT_EQ(cm.ActivePattern, id);
        EXPECT_FALSE(cm.CheckIfScrollIsLocked(id));
        // One more than Own gave: the theme brought its scroll along, and the cached count was
        // updated with it.
        EXPECT_EQ(cm.TotalScrollsUnlocked, id + 1);
    }
}

// The rules send a draw with everything owned to the theme side (equal
// counts); it repeats id 1, brings nothing new and counts a miss.
TEST(CurrencyManager, DrawWithEverythingOwnedRepeatsIdOneAndCountsAMiss) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    // Sixteen of each is the full set, although the collections have room for 1000 entries.
    Own(cm, 16, 16);
    EXPECT_TRUE(cm.AllPrizesEarned());
    cm.Coins = 300;
    for (int miss = 1; miss <= 2; ++miss) {
        PrizeType type;
        EXPECT_FALSE(cm.GiveRandomPrize(100, type));
        EXPECT_EQ(cm.ActivePattern, 1);
        EXPECT_EQ(cm.MissedPrizeCount, miss);
    }
    // Opens a gap below the highest owned id. The draw must find 6 again, and a new prize sets the
    // miss count back to zero.
    cm.PatternCollection[6] = 0;
    PrizeType type;
    EXPECT_TRUE(cm.GiveRandomPrize(100, type));
    EXPECT_EQ(cm.ActivePattern, 6);
    EXPECT_EQ(cm.MissedPrizeCount, 0);
}

TEST(CurrencyManager, ADrawThePlayerCannotPayForChangesNothing) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    cm.Coins = 99;
    const GameSaveInfo before = ProgressWorld::Snapshot();
    PrizeType type = PrizeType::StoryScroll;
    EXPECT_FALSE(cm.GiveRandomPrize(100, type));
    // The parameter is overwritten even when the draw is refused, so a caller must look at the
    // return value first.
    EXPECT_EQ(type, PrizeType::Theme);
    EXPECT_EQ(ProgressWorld::Snapshot(), before);
    EXPECT_FALSE(SaveLoadManager::SaveFileExists(0));
}

// A loaded collection holds 232 entries, a damaged one fewer: draws and
// lookups stay inside it.
TEST(CurrencyManager, ShortCollectionsAreGrownNotOverrun) {
    ProgressWorld w;
    CurrencyManager& cm = *w.Currency;
    cm.PatternCollection = {1};
    cm.ScrollCollection = {};
    cm.Coins = 100;
    PrizeType type;
    EXPECT_TRUE(cm.GiveRandomPrize(100, type));
    EXPECT_EQ(cm.ActivePattern, 1);
    // The collection grows just far enough to hold id 1, not to its full size.
    EXPECT_EQ(cm.PatternCollection, (std::vector<std::int32_t>{1, 1}));
    // Ids past the end or below zero are reported as locked instead of being looked up.
    EXPECT_TRUE(cm.CheckIfThemeIsLocked(500));
    EXPECT_TRUE(cm.CheckIfScrollIsLocked(-1));
    EXPECT_EQ(cm.CalculateUnlockedScrolls(), 0);
}

}  // namespace
}  // namespace torvane
