/*
 * Feeds finished games to ResultsFor and checks what the results screen is told to show: the title
 * and score terms, the list of bonus lines and the next dungeon floor. Game builds each finished
 * game with fixed figures, so a row states just the mode, the outcome, the level and the chain. A
 * second test overrides the points and the best score to pin down when the best-score badge
 * appears.
 */
#include "game/GameResults.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

using M = GameControl::GameMode;
using A = ResultsLineArg;

// Level and chain matter to the Dungeon rows alone, so the other rows leave them at 1. Tests that
// need other points set them on the returned copy.
FinishedGame Game(M mode, bool victory, int level = 1, int chain = 1) {
    FinishedGame g;
    g.Mode = mode;
    g.Victory = victory;
    g.DungeonLevel = level;
    g.Chain = chain;
    g.Points = 300;
    g.Best = 300;
    g.CardsCaptured = 40;
    g.DeckSize = 54;
    g.VictoryBonus = 81;
    return g;
}

TEST(GameResults, TitleScoreLinesAndNextFloorPerModeAndEnd) {
    const DeckTables tables = DeckTables::Defaults();
    struct Row {
        const char* what;
        FinishedGame game;
        std::string_view title;
        int titleValue;
        std::string_view score;
        std::vector<ResultsLine> lines;
        // Stays 0 unless a Dungeon floor was won; then it is the level plus one, as in 4 to 5 and
        // 6 to 7.
        int nextFloor;
    };
    // Heads the lines of each row, since Game always reports 40 captured cards out of a deck of
    // 54.
    const ResultsLine captured{"Cards Captured", 40, A::Second, 54};
    const Row rows[] = {
        {"cleared board", Game(M::Hardcore, true), "Victory", 0, "Final Score Description",
         {captured, {"All Piles Cleared!", 100}, {"Remaining Cards Bonus", 81}}, 0},
        {"lost Zen game", Game(M::Zen, false), "Game Over", 0, "Final Score Description", {captured}, 0},
        {"Dungeon game over on floor 4", Game(M::Dungeon, false, 4), "Game Over", 0, "Final Score Description",
         {captured, {"Floors Completed Bonus", 600}}, 0},
        {"Dungeon floor 6 cleared at chain 5", Game(M::Dungeon, true, 6, 5), "Dungeon Floor Complete", 6,
         "Current Score Description",
         {captured,
          {"All Piles Cleared!", 100},
          {"Remaining Cards Bonus", 81},
          {"Bonus Cards Added", 5, A::Accent},
          {"Camping Checkpoint Cards Added", 8, A::Accent}},
         7},
        // Only thirteen bonus cards exist, so a longer chain adds thirteen.
        {"Dungeon floor 4 cleared at chain 20", Game(M::Dungeon, true, 4, 20), "Dungeon Floor Complete", 4,
         "Current Score Description",
         {captured, {"All Piles Cleared!", 100}, {"Remaining Cards Bonus", 81}, {"Bonus Cards Added", 13, A::Accent}},
         5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const GameResults results = ResultsFor(r.game, tables);
        EXPECT_EQ(results.TitleTerm, r.title);
        EXPECT_EQ(results.TitleValue, r.titleValue);
        EXPECT_EQ(results.ScoreTerm, r.score);
        // Comparing whole vectors also pins the order of the lines and rejects any extra one.
        EXPECT_EQ(results.Lines, r.lines);
        EXPECT_EQ(results.NextFloor, r.nextFloor);
    }
}

// Equal points and best earn the badge, as with 120 against 120, but 0 against 0 does not, so a
// game without points never celebrates.
TEST(GameResults, TheBadgeShowsForANewOrEqualBestButNotForNothing) {
    const DeckTables tables = DeckTables::Defaults();
    struct Row {
        int points, best;
        bool badge;
    };
    const Row rows[] = {{120, 120, true}, {121, 121, true}, {100, 150, false}, {0, 0, false}};
    for (const Row& r : rows) {
        FinishedGame g = Game(M::Boost, false);
        g.Points = r.points;
        g.Best = r.best;
        EXPECT_EQ(ResultsFor(g, tables).BestBadge, r.badge) << r.points << " against " << r.best;
    }
}

}  // namespace
}  // namespace torvane
