#include "game/DungeonRun.h"

#include <algorithm>
#include <cmath>

#include "game/Scoring.h"

namespace torvane {

DungeonRun DungeonRun::FromControl(const GameControl& control) {
    DungeonRun run;
    run.DungeonLevel = control.DungeonLevel;
    run.PointsRunningTotal = control.PointsRunningTotal;
    run.DungeonDeckAndHandRemaining = control.DungeonDeckAndHandRemaining;
    run.DungeonDeckRemainingHandSize = control.DungeonDeckRemainingHandSize;
    return run;
}

void DungeonRun::StoreIn(GameControl& control) const {
    control.DungeonLevel = DungeonLevel;
    control.PointsRunningTotal = PointsRunningTotal;
    control.DungeonDeckAndHandRemaining = DungeonDeckAndHandRemaining;
    control.DungeonDeckRemainingHandSize = DungeonDeckRemainingHandSize;
}

void DungeonRun::Reset() {
    *this = DungeonRun{};
}

void DungeonRun::CarryToNextFloor(int points, const std::vector<int>& handValues,
                                  const std::vector<int>& deckValues, int chain, const DeckTables& tables) {
    PointsRunningTotal = std::max(points, 0);
    DungeonLevel += 1;
    DungeonDeckAndHandRemaining = BuildDungeonCarryOver(handValues, deckValues, chain, DungeonLevel, tables);
    DungeonDeckRemainingHandSize = static_cast<int>(handValues.size());
}

DungeonFloorDeal PlanFloorDeal(const DungeonRun& run, const DeckTables& tables) {
    DungeonFloorDeal deal;
    deal.StartingPoints = std::max(run.PointsRunningTotal, 0);
    if (run.DungeonLevel < 2) {
        deal.BoardTable = &tables.DungeonDeck1;
        return deal;
    }
    deal.BoardTable = &tables.DungeonDeck2;
    deal.Carried = run.DungeonDeckAndHandRemaining;
    deal.HandSize = run.DungeonDeckRemainingHandSize;
    return deal;
}

HandRefill PlanHandRefill(GameControl::GameMode mode, int handCount, int cardsLeftInDeck, int points,
                          int handRefreshPenaltyPts) {
    HandRefill refill;
    refill.PointsAfter = points;
    if (mode != GameControl::GameMode::Dungeon || handCount > 0) return refill;
    refill.Applies = true;
    refill.Draws = std::clamp(cardsLeftInDeck, 0, kRefillDraws);
    refill.EmptyDeckDraws = kRefillDraws - refill.Draws;
    refill.PointsAfter = AddFloored(points, handRefreshPenaltyPts);
    return refill;
}

FloorLabel FloorLabelFor(int dungeonLevel, int screenWidth, int screenHeight) {
    FloorLabel label;
    label.Text = std::to_string(dungeonLevel);
    // A zero height (a minimised window) counts as wide rather than dividing by zero.
    const double aspect = screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 1.0;
    label.UseSmallLabels = std::round(aspect * 100.0) / 100.0 < 1.0;
    label.Campfire = IsCampingFloor(dungeonLevel);
    return label;
}

bool IsCampingFloor(int dungeonLevel) {
    return dungeonLevel > 0 && dungeonLevel % 3 == 0;
}

int FloorsCompletedBonus(int dungeonLevel, int dungeonFloorCompletePts) {
    return dungeonFloorCompletePts * std::max(dungeonLevel - 1, 0);
}

int CampingCardsShownAfterClearing(int clearedLevel) {
    return CampingCardsEntering(clearedLevel + 1);
}

DungeonResults DungeonResultsFor(bool victory, int dungeonLevel, int chain, int dungeonFloorCompletePts) {
    DungeonResults results;
    if (!victory) {
        results.TitleTerm = "Game Over";
        results.ScoreTerm = "Final Score Description";
        results.Lines.push_back(
            {"Floors Completed Bonus", FloorsCompletedBonus(dungeonLevel, dungeonFloorCompletePts)});
        return results;
    }
    results.TitleTerm = "Dungeon Floor Complete";
    results.ScoreTerm = "Current Score Description";
    // The chain is the number of bonus cards carried: at most 9 in a Dungeon
    // floor (no Guardians there), well inside the bonus table's 13.
    results.Lines.push_back({"Bonus Cards Added", chain, true});
    if (IsCampingFloor(dungeonLevel))
        results.Lines.push_back(
            {"Camping Checkpoint Cards Added", CampingCardsShownAfterClearing(dungeonLevel), true});
    results.NextFloor = dungeonLevel + 1;
    return results;
}

}  // namespace torvane
