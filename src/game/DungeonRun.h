#pragma once
// The Dungeon run as plain logic: the floor number, the score carried into it,
// the cards carried over from the floor before and how many of them form the
// starting hand. Clearing a floor builds the next floor's carried list; a game
// over ends the run with its floors bonus. Also the floor's deal, the empty
// hand refill with its penalty, the floor label and the Dungeon lines of the
// results panel. GameControl holds the live values (they survive the reload
// of the game screen between floors and are never saved); the turn engine,
// the game screen's labels and the results panel call these functions.
#include <string>
#include <string_view>
#include <vector>

#include "game/DeckTables.h"
#include "game/GameControl.h"

namespace torvane {

struct DungeonRun {
    int DungeonLevel = 1;
    int PointsRunningTotal = 0;
    // Empty means none: the next floor is dealt from DungeonDeck2 alone.
    std::vector<int> DungeonDeckAndHandRemaining;
    int DungeonDeckRemainingHandSize = 0;

    static DungeonRun FromControl(const GameControl& control);
    void StoreIn(GameControl& control) const;

    // ResetPersistentAndDungeonValues: floor 1, nothing carried.
    void Reset();

    // The restart after a cleared floor: the score becomes the running total,
    // the floor number goes up, and the carried list is the hand (in hand
    // order), the undealt deck (in deck order), one bonus card per point of
    // chain and, entering floors 4, 7, 10, ..., the camping cards. Logs
    // "Adding Camping Cards" when those are added.
    void CarryToNextFloor(int points, const std::vector<int>& handValues, const std::vector<int>& deckValues,
                          int chain, const DeckTables& tables);
};

// The standard starting hand.
inline constexpr int kDungeonStartingHand = 7;

// BeginPlayerTurn's refill when a Dungeon hand is empty: three draws (each
// beyond the deck only logs "Deck is Empty, Can't Draw Anymore!"), and the
// penalty even when nothing could be drawn. The game is over when the hand is
// still empty afterwards and a pile still holds cards.
inline constexpr int kRefillDraws = 3;
struct HandRefill {
    bool Applies = false;  // Dungeon with an empty hand
    int Draws = 0;         // cards that actually come from the deck
    int EmptyDeckDraws = 0;
    int PointsAfter = 0;  // Points + penalty, floored at 0
};
HandRefill PlanHandRefill(GameControl::GameMode mode, int handCount, int cardsLeftInDeck, int points,
                          int handRefreshPenaltyPts = -25);

// The floor label (RefreshGUI in the Dungeon). The wide pair of labels is
// used when the screen's rounded ratio (RoundedScreenRatio) is at least 1.
inline constexpr std::string_view kCampfireIcon = "icons/campfire";
struct FloorLabel {
    std::string Text;
    bool UseSmallLabels = false;  // FloorTextSmall / FloorIconSmall
    bool Campfire = false;        // floors 3, 6, 9, ...: the icon shows kCampfireIcon
};
FloorLabel FloorLabelFor(int dungeonLevel, float screenWidth, float screenHeight);
// A floor whose clearing adds camping cards to the next.
bool IsCampingFloor(int dungeonLevel);

// 200 points per floor cleared before this one, added at a game over.
int FloorsCompletedBonus(int dungeonLevel, int dungeonFloorCompletePts = 200);

// The count the camping line shows after clearing `clearedLevel`: the cards
// the restart really adds entering the next floor, max(15 - (L + 1), 1).
int CampingCardsShownAfterClearing(int clearedLevel);

}  // namespace torvane
