#pragma once
// The boost cards of a Boost game as plain rules: the three options and their
// prices, what buying or returning one does to the wallet and the buttons, the
// deck a Boost game is built from, what a boost sets off in a won comparison,
// the Guardian's chain raise when a run is banked, and how a turn goes on when
// a Bomb's scouting has taken the hand card away. No screen, no singletons:
// GameControl, the boost buttons of the menu and the results panel, and the
// turn engine apply the plans these functions return.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/CardRules.h"
#include "game/DeckTables.h"
#include "game/GameControl.h"
#include "game/PileBonus.h"
#include "game/Scoring.h"

namespace torvane {

// Options are numbered 1, 2, 3 (boostOption1Active .. boostOption3Active).
inline constexpr int kBoostOptionCount = 3;

// The kind bought by option `boostSlot` (1 Bomb, 2 Guardian, 3 Phoenix); None
// for any other number.
BoostType BoostForSlot(int boostSlot);
// Coins an option costs and returns: Bomb 10, Guardian 20, Phoenix 10; 0 for None.
int BoostPrice(BoostType boost);

// A term lookup (the localisation service's Get).
using TermLookup = std::function<std::string(std::string_view)>;
// The name and description a player reads (GetBoostCardName and
// GetBoostCardDescription). The Guardian's description is "+" followed by its
// term's text; None has neither.
std::string BoostShownName(BoostType boost, const TermLookup& term);
std::string BoostShownDescription(BoostType boost, const TermLookup& term);

// The three options of the next Boost game and whether each was paid for.
// Options are on at start-up without being paid: returning such a free one
// gives nothing back, so a restart of the application is no source of coins.
// Paid only ever holds for an option that is on.
struct BoostOptions {
    std::array<bool, kBoostOptionCount> Active{true, true, true};
    std::array<bool, kBoostOptionCount> Paid{};

    bool IsOn(int boostSlot) const;
    // GetBoostTypesSelectedCount: options switched on, 0 to 3.
    int SelectedCount() const;
    // All off, nothing refunded: a results screen opening, or leaving a game
    // through the pause menu.
    void ClearWithoutRefund();

    // GameControl holds the Active flags; Paid is kept beside them by the caller.
    static BoostOptions FromControl(const GameControl& control,
                                    std::array<bool, kBoostOptionCount> paid = {});
    void StoreIn(GameControl& control) const;
};

// How a boost button is painted. Each screen paints a little differently, so
// "Keep" means that part is left as it was.
enum class BoostButtonTint { Accent, Gray, White };
enum class BoostPartVisibility { Keep, Shown, Hidden };
enum class BoostImageTint { Keep, White, Black };
struct BoostButtonPaint {
    BoostButtonTint Button = BoostButtonTint::Gray;
    BoostPartVisibility PricePanel = BoostPartVisibility::Keep;
    BoostImageTint Image = BoostImageTint::Keep;
    bool operator==(const BoostButtonPaint&) const = default;
};
// InitializeBoostButtons (menu boost panel): on = accent, price hidden; off =
// gray, picture black, price panel untouched.
BoostButtonPaint PaintForInitialize(bool on);
// After a toggle: on = accent, price hidden, picture white; off = gray, price
// shown, picture black.
BoostButtonPaint PaintForToggle(bool on);
// The results panel: on = accent, price hidden; off = white, price shown, picture black.
BoostButtonPaint PaintForResults(bool on);

// What ToggleBoostOptionActiveState does for one tap.
enum class BoostToggleOutcome {
    Ignored,   // not an option number: nothing changes, nothing plays
    Bought,    // switched on and paid: "Coins1"
    Returned,  // switched off; a paid option refunds its price: "Coins1"
    Refused,   // too few coins: stays off, red flash of the picture and the coin label, "Lose"
};
struct BoostTogglePlan {
    BoostToggleOutcome Outcome = BoostToggleOutcome::Ignored;
    BoostType Boost = BoostType::None;
    int ButtonIndex = -1;  // boostSlot - 1
    int CoinDelta = 0;     // added to CurrencyManager::Coins
    BoostOptions After;
    // Bought and Returned repaint the button; Refused leaves it as it is and flashes.
    BoostButtonPaint Paint;
    std::string_view Sound;  // "Coins1", "Lose", or empty; volume 1, pitch 1
    // The description label shows BoostShownDescription(DescriptionBoost) for
    // the slot whatever the outcome, or, when no option is left on (None here),
    // the term kNoBoostDescriptionTerm.
    BoostType DescriptionBoost = BoostType::None;
};
inline constexpr std::string_view kNoBoostDescriptionTerm = "Boost Selection Descriptions";
BoostTogglePlan PlanBoostToggle(const BoostOptions& before, int boostSlot, int coins);

// A Boost game start (menu or restart) with the check requested and nothing
// chosen is refused: the warning panel shows and the game does not start.
// The restart also logs kNoBoostsWarning.
inline constexpr std::string_view kNoBoostsWarning = "Warning: No Boosts Selected!";
bool RefuseBoostStart(GameControl::GameMode mode, bool checkForNoBoostSelections, int selectedCount);

// One entry of a deck before it becomes a card.
struct DeckEntry {
    int Number = 0;
    BoostType Boost = BoostType::None;
    bool operator==(const DeckEntry&) const = default;
};
// The unshuffled deck of a game built from `table`: the table's cards, then
// the boost cards of `boosts` at their own values (Bomb 8, Guardian 10,
// Phoenix 14). Only a Boost game has any; the caller shuffles everything
// together. A table value that is no card (outside 2..15) is logged and
// played as the nearest card.
std::vector<DeckEntry> DeckWithBoosts(const std::vector<int>& table, const ActiveBoostList& boosts);

// --- the compare phase ---

// Boost steps after a comparison, in the order they are applied.
enum class BoostStep {
    PhoenixScoreX2,   // the chosen pile's bonus becomes ScoreX2, shown faint
    BombScoutsPiles,  // DoRevealSpecificPileIndex(i) for every board pile index i
};
// Only an ordinary win sets a boost off: a loss does nothing, and a scout that
// beats an Ace (a Phoenix too) wins by its own rule without either effect.
// Either card may carry the boost; Phoenix goes before Bomb.
std::vector<BoostStep> BoostStepsFor(CompareResult result, BoostType handBoost, BoostType pileBoost);

// HandleSpecialBonusPointsCheck: 2 for a Guardian hand card, 2 more for a
// Guardian pile card. Called when a run is banked by cashing in and when a won
// comparison completes a pile, never after a loss.
int GuardianChainRaise(BoostType handBoost, BoostType pileBoost);

// The start of a pile completed by a won comparison: the card point, the chain
// for the pile, then the Guardian; the pile's bonus is paid after this.
void BeginPileCompletion(ScoreBoard& board, BoostType handBoost, BoostType pileBoost);

// --- a Bomb that takes the hand card away ---
//
// A Bomb's scouting can find a demon as the last card of the ExtraCard pile.
// That completion discards the hand card in play with the demon, draws the
// extra card and banks the holding (the demon rule), so the run has been paid
// and no hand card is left to push on with. The turn then ends as a completed
// pile does: no push / cash-in panel; the beaten card is captured and
// discarded (completing its pile first when it was the last card there);
// whatever is still in holding is banked without counting a hand card again
// (BankWithoutHandCard); one end-of-turn card is drawn; BeginPlayerTurn.

enum class AfterWin {
    Decide,        // the push / cash-in panel
    CompletePile,  // the beaten card was its pile's last: complete, bank, draw
    EndTurn,       // no hand card left: discard the beaten card, bank any rest, draw
};
struct AfterWinPlan {
    AfterWin Next = AfterWin::Decide;
    // False when the hand card was taken away: the bank must not count it again.
    bool HandCardInPlay = true;
    // EndTurn only: the chain raise of this turn's Guardian check, which uses
    // the boost of the card that was in play (its turn is banked all the same).
    // CompletePile raises through BeginPileCompletion with that same boost.
    int GuardianRaise = 0;
    // End-of-turn cards drawn after the bank (the extra card is not counted here).
    int CardsToDraw = 0;
};
// `handCardInPlay`: the hand card chosen for this comparison is still the
// chosen hand card after the boost steps. `pileHeldLastCard`: the chosen pile
// held at most one card when the comparison was decided.
AfterWinPlan PlanAfterWin(bool handCardInPlay, bool pileHeldLastCard, BoostType handBoost,
                          BoostType pileBoost);

// Banks the holding of a turn whose hand card was already counted: Points +=
// S + C x H x R (floored), captured cards += R, holding emptied. Returns the
// points banked.
int BankWithoutHandCard(ScoreBoard& board);

}  // namespace torvane
