#include "game/GameResults.h"

#include "game/DungeonRun.h"

namespace torvane {

GameResults ResultsFor(const FinishedGame& game, const DeckTables& tables) {
    GameResults r;
    const bool dungeon = game.Mode == GameControl::GameMode::Dungeon;
    if (game.Victory && dungeon) {
        r.TitleTerm = "Dungeon Floor Complete";
        r.TitleValue = game.DungeonLevel;
    } else {
        r.TitleTerm = game.Victory ? "Victory" : "Game Over";
    }
    r.ScoreTerm = game.Victory && dungeon ? "Current Score Description" : "Final Score Description";
    // The engine has already raised the best to this score, so an equal score
    // shows the badge too; a score of nothing is no best worth a badge.
    r.BestBadge = game.Points > 0 && game.Points >= game.Best;

    r.Lines.push_back({"Cards Captured", game.CardsCaptured, ResultsLineArg::Second, game.DeckSize});
    if (!game.Victory) {
        if (dungeon)
            r.Lines.push_back({"Floors Completed Bonus",
                               FloorsCompletedBonus(game.DungeonLevel, game.DungeonFloorCompletePts)});
        return r;
    }
    r.Lines.push_back({"All Piles Cleared!", game.AllPilesClearedPts});
    r.Lines.push_back({"Remaining Cards Bonus", game.VictoryBonus});
    if (dungeon) {
        // The counts the restart really adds entering the next floor.
        r.Lines.push_back({"Bonus Cards Added", DungeonBonusCardsFor(game.Chain, tables), ResultsLineArg::Accent});
        if (IsCampingFloor(game.DungeonLevel))
            r.Lines.push_back({"Camping Checkpoint Cards Added", CampingCardsShownAfterClearing(game.DungeonLevel),
                               ResultsLineArg::Accent});
        r.NextFloor = game.DungeonLevel + 1;
    }
    return r;
}

}  // namespace torvane
