/*
 * Works out the Dungeon run's numbers without touching the scene. A DungeonRun is a copy:
 * FromControl reads four values out of GameControl, the methods change the copy, and nothing
 * reaches GameControl until StoreIn writes it back. The free functions hold no state and answer
 * from their arguments: the empty-hand refill, the floor label and the figures tied to cleared
 * floors.
 */
#include "game/DungeonRun.h"

#include <algorithm>
#include <cmath>

#include "game/Scoring.h"
#include "game/ScreenShape.h"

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
    // The level has already gone up, so the list is built for the floor being entered. The size
    // stored next marks how many of its leading cards form the hand.
    DungeonDeckAndHandRemaining = BuildDungeonCarryOver(handValues, deckValues, chain, DungeonLevel, tables);
    DungeonDeckRemainingHandSize = static_cast<int>(handValues.size());
}

HandRefill PlanHandRefill(GameControl::GameMode mode, int handCount, int cardsLeftInDeck, int points,
                          int handRefreshPenaltyPts) {
    HandRefill refill;
    refill.PointsAfter = points;
    if (mode != GameControl::GameMode::Dungeon || handCount > 0) return refill;
    refill.Applies = true;
    refill.Draws = std::clamp(cardsLeftInDeck, 0, kRefillDraws);
    // With 2 cards left and 10 points, Draws is 2, EmptyDeckDraws is 1 and the default penalty of
    // -25 leaves 0 points.
    refill.EmptyDeckDraws = kRefillDraws - refill.Draws;
    refill.PointsAfter = AddFloored(points, handRefreshPenaltyPts);
    return refill;
}

FloorLabel FloorLabelFor(int dungeonLevel, float screenWidth, float screenHeight) {
    FloorLabel label;
    label.Text = std::to_string(dungeonLevel);
    // A zero height (a minimised window) counts as wide rather than dividing by zero.
    label.UseSmallLabels = screenHeight > 0 && RoundedScreenRatio(screenWidth, screenHeight) < 1.0f;
    label.Campfire = IsCampingFloor(dungeonLevel);
    return label;
}

bool IsCampingFloor(int dungeonLevel) {
    return dungeonLevel > 0 && dungeonLevel % 3 == 0;
}

// A run that ends on floor 4 cleared three floors: 200 * 3 = 600. Floor 1 gives 0.
int FloorsCompletedBonus(int dungeonLevel, int dungeonFloorCompletePts) {
    return dungeonFloorCompletePts * std::max(dungeonLevel - 1, 0);
}

int CampingCardsShownAfterClearing(int clearedLevel) {
    return CampingCardsEntering(clearedLevel + 1);
}

}  // namespace torvane
