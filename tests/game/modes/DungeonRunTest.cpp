/*
 * Checks how a Dungeon run moves from one floor to the next and what a refill costs on the way.
 * Two tests call CarryToNextFloor on fresh runs and compare the carried list value by value, so
 * the order of its parts is pinned as well as its size. The other two feed rows to plain
 * functions: one plans the refill of an empty hand and passes the result to the turn decision, the
 * other picks a floor label.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/DungeonRun.h"
#include "game/ModeRules.h"
#include "game/ScreenShape.h"

namespace torvane {
namespace {

using M = GameControl::GameMode;

TEST(DungeonRun, ClearedFloorCarriesHandDeckAndBonusCardsInOrder) {
    const DeckTables t = DeckTables::Defaults();
    DungeonRun run;
    const std::vector<int> hand = {13, 4, 9};
    const std::vector<int> deck = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The arguments are points, hand, undealt deck, chain and tables. The stored hand size of 3 is
    // what tells the old hand from the deck behind it in the single list.
    run.CarryToNextFloor(412, hand, deck, 9, t);

    EXPECT_EQ(run.DungeonLevel, 2);
    EXPECT_EQ(run.PointsRunningTotal, 412);
    ASSERT_EQ(run.DungeonDeckAndHandRemaining.size(), 3u + 10u + 9u);
    EXPECT_EQ(run.DungeonDeckRemainingHandSize, 3);

    // The old hand in its order, the undealt deck, then one bonus card per
    // point of chain from the front of the bonus table.
    const std::vector<int>& carried = run.DungeonDeckAndHandRemaining;
    EXPECT_EQ(std::vector<int>(carried.begin(), carried.begin() + 3), hand);
    EXPECT_EQ(std::vector<int>(carried.begin() + 3, carried.begin() + 13), deck);
    EXPECT_EQ(std::vector<int>(carried.begin() + 13, carried.end()),
              (std::vector<int>{11, 12, 13, 14, 15, 10, 2, 14, 15}));

    run.Reset();
    EXPECT_EQ(run.DungeonLevel, 1);
    EXPECT_EQ(run.PointsRunningTotal, 0);
    EXPECT_TRUE(run.DungeonDeckAndHandRemaining.empty());
    EXPECT_EQ(run.DungeonDeckRemainingHandSize, 0);
}

TEST(DungeonRun, CampingCardsEnterEveryThirdFloorAndTheLineShowsThatCount) {
    const DeckTables t = DeckTables::Defaults();
    struct Row {
        int cleared, added;
    };
    // In these rows the camping cards shrink by three from camp to camp, 11, 8, 5, 2, and then
    // hold at 1, where another step down would give -1.
    const Row rows[] = {{1, 0}, {2, 0}, {3, 11}, {4, 0}, {6, 8}, {9, 5}, {12, 2}, {15, 1}, {18, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cleared);
        DungeonRun run;
        // Set to the floor just cleared, since the carry itself moves the level on by one.
        run.DungeonLevel = r.cleared;
        LogCapture log;
        run.CarryToNextFloor(0, {}, {}, 1, t);
        // One bonus card for chain 1, then the camping cards from the front.
        ASSERT_EQ(run.DungeonDeckAndHandRemaining.size(), 1u + static_cast<std::size_t>(r.added));
        EXPECT_EQ(log.Contains("Adding Camping Cards"), r.added > 0);
        EXPECT_EQ(IsCampingFloor(r.cleared), r.added > 0);
    }

    // Entering floor 4: the eleven camping cards follow the bonus card.
    DungeonRun run;
    run.DungeonLevel = 3;
    run.CarryToNextFloor(0, {}, {}, 1, t);
    EXPECT_EQ(run.DungeonDeckAndHandRemaining, (std::vector<int>{11, 14, 8, 15, 7, 13, 6, 12, 9, 11, 2, 10}));
}

TEST(DungeonRun, EmptyHandRefillDrawsWhatIsLeftAndAlwaysPays) {
    struct Row {
        M mode;
        int hand, deck, points;
        bool applies;
        int draws, emptyDraws, pointsAfter;
        TurnStart start;  // with piles left on the board
    };
    // A refill plans three draws and costs 25 points, with the total held at zero: 100 becomes 75,
    // but 10 becomes 0. With no deck left the cost still falls due, 30 to 5, and the game ends
    // because the hand stays empty.
    const Row rows[] = {
        {M::Dungeon, 0, 2, 100, true, 2, 1, 75, TurnStart::Play},
        {M::Dungeon, 0, 2, 10, true, 2, 1, 0, TurnStart::Play},
        {M::Dungeon, 0, 0, 30, true, 0, 3, 5, TurnStart::GameOver},
        {M::Dungeon, 0, 9, 40, true, 3, 0, 15, TurnStart::Play},
        {M::Dungeon, 1, 0, 40, false, 0, 0, 40, TurnStart::Play},
        {M::Hardcore, 0, 9, 40, false, 0, 0, 40, TurnStart::GameOver},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.hand << " in hand, " << r.deck << " in deck");
        const HandRefill refill = PlanHandRefill(r.mode, r.hand, r.deck, r.points);
        EXPECT_EQ(refill.Applies, r.applies);
        EXPECT_EQ(refill.Draws, r.draws);
        EXPECT_EQ(refill.EmptyDeckDraws, r.emptyDraws);
        EXPECT_EQ(refill.PointsAfter, r.pointsAfter);
        EXPECT_EQ(DecideTurnStart(12, r.hand + refill.Draws, false), r.start);
    }
}

TEST(DungeonRun, FloorLabelPicksItsPairByRoundedAspect) {
    struct Row {
        int level, width, height;
        bool small, campfire;
    };
    // Small labels go with a rounded width-to-height ratio below 1. A height of zero has no ratio
    // and must yield the large ones. The campfire follows the level: 3 and 6 have it, 1, 2, 4 and
    // 7 do not.
    const Row rows[] = {
        {1, 1920, 1080, false, false}, {3, 1920, 1080, false, true},
        {4, 1080, 1920, true, false},  {6, 1079, 1080, false, true},  // 0.999 rounds up to 1.00
        {7, 1070, 1080, true, false},                                 // 0.99
        {2, 800, 0, false, false},
    };
    for (const auto& r : rows) {
        const FloorLabel label = FloorLabelFor(r.level, r.width, r.height);
        EXPECT_EQ(label.Text, std::to_string(r.level));
        EXPECT_EQ(label.UseSmallLabels, r.small) << r.width << "x" << r.height;
        EXPECT_EQ(label.Campfire, r.campfire) << r.level;
    }
}

}  // namespace
}  // namespace torvane
