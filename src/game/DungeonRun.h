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

// How a floor is dealt. The board is always shuffled; the carried cards are
// appended after the board is dealt, never shuffled, so the hand and the deck
// come back in the order they left.
struct DungeonFloorDeal {
    const std::vector<int>* BoardTable = nullptr;  // DungeonDeck1 on floor 1, else DungeonDeck2
    std::vector<int> Carried;                      // appended by PopulateDeck(true); empty on floor 1
    int HandSize = kDungeonStartingHand;           // the carried hand count on later floors
    int StartingPoints = 0;
};
DungeonFloorDeal PlanFloorDeal(const DungeonRun& run, const DeckTables& tables);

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
// used when width / height rounded to two decimals is at least 1.
inline constexpr std::string_view kCampfireIcon = "icons/campfire";
struct FloorLabel {
    std::string Text;
    bool UseSmallLabels = false;  // FloorTextSmall / FloorIconSmall
    bool Campfire = false;        // floors 3, 6, 9, ...: the icon shows kCampfireIcon
};
FloorLabel FloorLabelFor(int dungeonLevel, int screenWidth, int screenHeight);
// A floor whose clearing adds camping cards to the next.
bool IsCampingFloor(int dungeonLevel);

// 200 points per floor cleared before this one, added at a game over.
int FloorsCompletedBonus(int dungeonLevel, int dungeonFloorCompletePts = 200);

// One formatted term appended to the results panel's "Body Text".
struct ResultsLine {
    std::string_view Term;
    int Value = 0;
    // The term's {1} is the theme's UI accent colour.
    bool WithAccentColour = false;
    bool operator==(const ResultsLine&) const = default;
};
// The Dungeon's part of the results panel. Lines come after the victory lines.
struct DungeonResults {
    std::string_view TitleTerm;  // "Dungeon Floor Complete" with {0} = the floor, or "Game Over"
    std::string_view
        ScoreTerm;  // "Current Score Description" after a cleared floor, else "Final Score Description"
    std::vector<ResultsLine> Lines;
    // The play button's label "Next Floor" with {0} = this; 0 leaves the label.
    int NextFloor = 0;
};
DungeonResults DungeonResultsFor(bool victory, int dungeonLevel, int chain,
                                 int dungeonFloorCompletePts = 200);
// The count the camping line shows after clearing `clearedLevel`: the cards
// the restart really adds entering the next floor, max(15 - (L + 1), 1).
int CampingCardsShownAfterClearing(int clearedLevel);

}  // namespace torvane
