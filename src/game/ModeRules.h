#pragma once
// What differs by game mode, as one row of data per mode, plus the few rules
// that read it: how a turn start ends a game, the deal's card counts, the
// coins the results screen reports, what a restart does, the ways on from the
// results panel, and the chance a hand card beats an unseen pile card (the
// sim's "odds" player). The deck tables and the pile-bonus tables stay in
// DeckTables and PileBonus. GameControl, the turn engine, the game screen, the
// results panel and torvane-sim read these.
#include <span>
#include <string_view>
#include <vector>

#include "game/DeckTables.h"
#include "game/GameControl.h"

namespace torvane {

inline constexpr int kModeCount = 5;

// What "play again" does once a game has ended.
enum class RestartAction {
    NewGame,          // a fresh game of the same mode
    SaveThenNewGame,  // Boost: SaveResults once more first
    NextFloor,        // Dungeon victory: carry the run over, then the next floor
    NewRun,           // Dungeon game over: ResetPersistentAndDungeonValues, floor 1
};

struct ModeRules {
    GameControl::GameMode Mode = GameControl::GameMode::Hardcore;
    // The term GetActiveModeName shows ("Vardel Mode" for Hardcore).
    std::string_view NameTerm;
    // The enumerator's name, as analytics report it ("JumboDeck").
    std::string_view EnumName;
    bool HasBoostCards = false;
    bool EightCardsPerPile = false;
    bool TieWins = false;
    // A card is drawn after a lost comparison.
    bool DrawAfterLoss = false;
    // The Dungeon pile-bonus table instead of the standard one.
    bool DungeonBonusTable = false;
    // The result marker of a completed pile.
    std::string_view CompletedPileMarker;
    // The die may be chosen with a single hand card.
    bool DieWithSingleHandCard = false;
    // An empty hand at a turn start draws three cards for a penalty first.
    bool RefillsEmptyHand = false;
    // The deck counter sits on the red heart instead of a gray plate.
    bool HeartDeckCounter = false;
    // Points start at GameControl::PointsRunningTotal instead of 0.
    bool StartsAtRunningTotal = false;
    // The results screen reports coins per floor instead of the cards captured.
    bool CoinsPerFloor = false;
    // Which best score the mode keeps: 1 BestPoints, 2..5 BestPointsMode2..5
    // (numbered in the order the modes were added).
    int BestScoreNumber = 1;
    // The results panel shows the coin counter and the boost buttons.
    bool BoostPanelOnResults = false;
};

// The row of `mode`; an out-of-range value reads as Hardcore, the default mode.
const ModeRules& RulesFor(GameControl::GameMode mode);
// GetActiveModeName's term.
std::string_view ModeNameTerm(GameControl::GameMode mode);

// --- the deal ---

// Cards on the board after the deal: 36, or 64 with eight per pile.
int BoardCardCount(GameControl::GameMode mode);

// --- a turn start (after any Dungeon refill) ---

enum class TurnStart { Play, Victory, GameOver };
// Every pile empty is a victory even with an empty hand; otherwise an empty
// hand, or the QuickEnd switch, is a game over.
TurnStart DecideTurnStart(int boardCardsLeft, int handCount, bool quickEnd);

// --- the end of a game ---

// Coins the results screen reports as earned (CoinsEarnedThisGame): the cards
// captured, or in the Dungeon the per-floor amounts. The wallet is credited
// with the cards captured in every mode.
int CoinsReportedAsEarned(GameControl::GameMode mode, bool victory, int cardsCaptured,
                          int dungeonFloorCoins = 10, int dungeonFloorCoinsGameOver = 5);
RestartAction RestartActionFor(GameControl::GameMode mode, bool victory);

// Which ways on the results panel offers (ShowEndGameScreen steps 5 and 6).
// `coins` and `allPrizesEarned` come from CurrencyManager; without one the
// prize and play buttons are left as they are (HasCurrency false).
struct ResultsWaysOn {
    bool ShowPauseButton = true;
    bool ShowPrizeButton = false;  // with its label; the glint starts after 2 s when shown
    bool ShowPlayButton = true;    // with its label
    bool ClearForceReturn = false;
    bool operator==(const ResultsWaysOn&) const = default;
};
inline constexpr int kPrizeCost = 100;
ResultsWaysOn PlanResultsWaysOn(GameControl::GameMode mode, bool forceReturnToPrizeMachine, bool hasCurrency,
                                int coins, bool allPrizesEarned);

// --- odds ---

// The share of `unseen` pile values that `hand` would beat in `mode` (the
// scout's win over an Ace counts; a tie counts only in Zen). 0 with nothing unseen.
double ChanceToBeat(int hand, GameControl::GameMode mode, const std::vector<int>& unseen);
// The values of `deck` not accounted for by `seen` (each seen value removes
// one copy; seen values not in the deck are ignored). Order is not kept.
std::vector<int> UnseenValues(std::span<const int> deck, std::span<const int> seen);
inline std::vector<int> UnseenValues(const std::vector<int>& deck, const std::vector<int>& seen) {
    return UnseenValues(std::span<const int>(deck), std::span<const int>(seen));
}

}  // namespace torvane
