/*
 * Holds the rules for buying boosts, dealing them into the deck and scoring them, as functions
 * that keep no state of their own. Toggling a slot yields a plan with the new selection, coin
 * change, paint and sound, and leaves the selection passed in untouched. Slots count from 1 while
 * the arrays start at 0, so a slot is checked before it becomes an index. During play, the boosts
 * of the hand card and the pile card decide the extra steps and the chain raise.
 */
#include "game/BoostRules.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace torvane {

namespace {

bool ValidSlot(int boostSlot) {
    return boostSlot >= 1 && boostSlot <= kBoostOptionCount;
}

// Needs a slot that passed ValidSlot: slot 0 would wrap round to a huge index.
std::size_t Index(int boostSlot) {
    return static_cast<std::size_t>(boostSlot - 1);
}

}  // namespace

BoostType BoostForSlot(int boostSlot) {
    switch (boostSlot) {
        case 1:
            return BoostType::Bomb;
        case 2:
            return BoostType::Guardian;
        case 3:
            return BoostType::BirdOfParadise;
        default:
            return BoostType::None;
    }
}

int BoostPrice(BoostType boost) {
    switch (boost) {
        case BoostType::Bomb:
            return 10;
        case BoostType::Guardian:
            return 20;
        case BoostType::BirdOfParadise:
            return 10;
        case BoostType::None:
            break;
    }
    return 0;
}

std::string BoostShownName(BoostType boost, const TermLookup& term) {
    if (boost == BoostType::None) return {};
    return term(BoostNameTerm(boost));
}

std::string BoostShownDescription(BoostType boost, const TermLookup& term) {
    if (boost == BoostType::None) return {};
    std::string text = term(BoostDescriptionTerm(boost));
    return boost == BoostType::Guardian ? "+" + text : text;
}

bool BoostOptions::IsOn(int boostSlot) const {
    return ValidSlot(boostSlot) && Active[Index(boostSlot)];
}

int BoostOptions::SelectedCount() const {
    return static_cast<int>(std::count(Active.begin(), Active.end(), true));
}

void BoostOptions::ClearWithoutRefund() {
    Active = {};
    Paid = {};
}

BoostOptions BoostOptions::FromControl(const GameControl& control, std::array<bool, kBoostOptionCount> paid) {
    BoostOptions options;
    options.Active = {control.boostOption1Active, control.boostOption2Active, control.boostOption3Active};
    // A paid mark survives only on an active slot, so a stale one cannot lead to a refund later.
    for (std::size_t i = 0; i < options.Paid.size(); ++i) options.Paid[i] = options.Active[i] && paid[i];
    return options;
}

void BoostOptions::StoreIn(GameControl& control) const {
    control.boostOption1Active = Active[0];
    control.boostOption2Active = Active[1];
    control.boostOption3Active = Active[2];
}

// The three paint functions agree on an accented button with its part hidden when on. They differ
// in the tint when off and in what they leave as it stands through Keep.
BoostButtonPaint PaintForInitialize(bool on) {
    if (on) return {BoostButtonTint::Accent, BoostPartVisibility::Hidden, BoostImageTint::Keep};
    return {BoostButtonTint::Gray, BoostPartVisibility::Keep, BoostImageTint::Black};
}

BoostButtonPaint PaintForToggle(bool on) {
    if (on) return {BoostButtonTint::Accent, BoostPartVisibility::Hidden, BoostImageTint::White};
    return {BoostButtonTint::Gray, BoostPartVisibility::Shown, BoostImageTint::Black};
}

BoostButtonPaint PaintForResults(bool on) {
    if (on) return {BoostButtonTint::Accent, BoostPartVisibility::Hidden, BoostImageTint::Keep};
    return {BoostButtonTint::White, BoostPartVisibility::Shown, BoostImageTint::Black};
}

BoostTogglePlan PlanBoostToggle(const BoostOptions& before, int boostSlot, int coins) {
    BoostTogglePlan plan;
    plan.After = before;
    if (!ValidSlot(boostSlot)) return plan;

    const std::size_t i = Index(boostSlot);
    plan.Boost = BoostForSlot(boostSlot);
    plan.ButtonIndex = boostSlot - 1;
    const int price = BoostPrice(plan.Boost);

    if (before.Active[i]) {
        plan.Outcome = BoostToggleOutcome::Returned;
        // A boost that is on but was not paid for gives nothing back: Guardian returns 20 coins if
        // paid, otherwise 0.
        plan.CoinDelta = before.Paid[i] ? price : 0;
        plan.After.Active[i] = false;
        plan.After.Paid[i] = false;
        plan.Paint = PaintForToggle(false);
        plan.Sound = "Coins1";
    } else if (coins < price) {
        // Having exactly the price is enough: 20 coins buy Guardian, while 19 are refused and the
        // selection stays unchanged.
        plan.Outcome = BoostToggleOutcome::Refused;
        plan.Sound = "Lose";
    } else {
        plan.Outcome = BoostToggleOutcome::Bought;
        plan.CoinDelta = -price;
        plan.After.Active[i] = true;
        plan.After.Paid[i] = true;
        plan.Paint = PaintForToggle(true);
        plan.Sound = "Coins1";
    }

    // The toggled boost is the one described, even after a return or a refusal, as long as some
    // slot is still on.
    if (plan.After.SelectedCount() > 0) plan.DescriptionBoost = plan.Boost;
    return plan;
}

bool RefuseBoostStart(GameControl::GameMode mode, bool checkForNoBoostSelections, int selectedCount) {
    return mode == GameControl::GameMode::Boost && checkForNoBoostSelections && selectedCount <= 0;
}

std::vector<DeckEntry> DeckWithBoosts(const std::vector<int>& table, const ActiveBoostList& boosts) {
    std::vector<DeckEntry> deck;
    // Keeps a negative count from becoming a huge size below, and a large one from reading past
    // the boost array.
    const int count = std::clamp(boosts.Count, 0, static_cast<int>(boosts.Boosts.size()));
    deck.reserve(table.size() + static_cast<std::size_t>(count));
    for (std::size_t p = 0; p < table.size(); ++p) {
        int number = table[p];
        if (number < 2 || number > kDemonNumber) {
            // A bad value moves to the nearest valid card, 0 becoming 2, so the deck keeps the
            // table's length and order.
            const int played = std::clamp(number, 2, kDemonNumber);
            Log::Errorf("Deck table value {} at {} is not a card; played as {}", number, p, played);
            number = played;
        }
        deck.push_back({number, BoostType::None});
    }
    for (int i = 0; i < count; ++i) {
        const BoostType kind = boosts.Boosts[static_cast<std::size_t>(i)];
        deck.push_back({BoostCardNumber(kind), kind});
    }
    return deck;
}

std::vector<BoostStep> BoostStepsFor(CompareResult result, BoostType handBoost, BoostType pileBoost) {
    std::vector<BoostStep> steps;
    if (result != CompareResult::Win) return steps;
    // One card is enough, and two of the same kind still give a single step; Guardian, by
    // contrast, counts once per card in GuardianChainRaise.
    const auto either = [&](BoostType kind) { return handBoost == kind || pileBoost == kind; };
    if (either(BoostType::BirdOfParadise)) steps.push_back(BoostStep::PhoenixScoreX2);
    if (either(BoostType::Bomb)) steps.push_back(BoostStep::BombScoutsPiles);
    return steps;
}

int GuardianChainRaise(BoostType handBoost, BoostType pileBoost) {
    return (handBoost == BoostType::Guardian ? 2 : 0) + (pileBoost == BoostType::Guardian ? 2 : 0);
}

// From a chain of 3, one Guardian gives 3 + 1 + 2 = 6 and two give 8.
void BeginPileCompletion(ScoreBoard& board, BoostType handBoost, BoostType pileBoost) {
    board.PointsInHolding += 1;
    board.Chain += 1;
    board.Chain += GuardianChainRaise(handBoost, pileBoost);
}

AfterWinPlan PlanAfterWin(bool handCardInPlay, bool pileHeldLastCard, BoostType handBoost,
                          BoostType pileBoost) {
    AfterWinPlan plan;
    plan.HandCardInPlay = handCardInPlay;
    if (pileHeldLastCard) {
        // A finished pile takes precedence over the state of the hand card. GuardianRaise keeps
        // its default here, as BeginPileCompletion adds the raise itself.
        plan.Next = AfterWin::CompletePile;
        plan.CardsToDraw = 1;
    } else if (!handCardInPlay) {
        plan.Next = AfterWin::EndTurn;
        plan.GuardianRaise = GuardianChainRaise(handBoost, pileBoost);
        plan.CardsToDraw = 1;
    }
    return plan;
}

int BankWithoutHandCard(ScoreBoard& board) {
    const int before = board.Points;
    board.TotalCardsCaptured += board.RunLength;
    // With a bonus of 5, a run of 4, a chain of 3 and 2 points held, the amount added is 5 + 4 × 3
    // × 2 = 29.
    board.Points = AddFloored(board.Points, board.BonusStaticPointsInHolding +
                                                board.RunLength * board.Chain * board.PointsInHolding);
    // Must follow the sum above, which still reads the held values.
    board.DropHolding();
    return board.Points - before;
}

}  // namespace torvane
