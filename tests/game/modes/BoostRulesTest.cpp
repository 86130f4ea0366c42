#include <gtest/gtest.h>

#include "support/ScoreBoards.h"

#include "game/BoostRules.h"

namespace torvane {
namespace {

using B = BoostType;
using Outcome = BoostToggleOutcome;

BoostOptions Options(std::array<bool, 3> active, std::array<bool, 3> paid = {}) {
    BoostOptions o;
    o.Active = active;
    o.Paid = paid;
    return o;
}

TEST(BoostRules, ToggleChargesRefundsAndRefusesByPrice) {
    struct Row {
        const char* what;
        BoostOptions before;
        int slot, coins;
        Outcome outcome;
        int delta;
        const char* sound;
        bool onAfter;
    };
    const BoostOptions none = Options({false, false, false});
    const Row rows[] = {
        {"Guardian costs 20", none, 2, 15, Outcome::Refused, 0, "Lose", false},
        {"Bomb costs 10", none, 1, 15, Outcome::Bought, -10, "Coins1", true},
        {"Phoenix at exactly its price", none, 3, 10, Outcome::Bought, -10, "Coins1", true},
        {"bought Guardian returns 20", Options({false, true, false}, {false, true, false}), 2, 0,
         Outcome::Returned, 20, "Coins1", false},
        {"return needs no coins", Options({true, false, false}, {true, false, false}), 1, 0,
         Outcome::Returned, 10, "Coins1", false},
        // On at start-up without being paid: switching it off gives nothing back.
        {"free start-up option", Options({true, true, true}), 2, 0, Outcome::Returned, 0, "Coins1", false},
        {"slot 0 is no option", none, 0, 100, Outcome::Ignored, 0, "", false},
        {"slot 4 is no option", none, 4, 100, Outcome::Ignored, 0, "", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const BoostTogglePlan plan = PlanBoostToggle(r.before, r.slot, r.coins);
        EXPECT_EQ(plan.Outcome, r.outcome);
        EXPECT_EQ(plan.CoinDelta, r.delta);
        EXPECT_EQ(plan.Sound, r.sound);
        EXPECT_EQ(plan.After.IsOn(r.slot), r.onAfter);
        // Paid never outlives the option.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(plan.After.Paid[i] && !plan.After.Active[i]);
    }
}

TEST(BoostRules, FifteenCoinsBuyBombNotGuardianAndEndWithFive) {
    BoostOptions options = Options({false, false, false});
    int coins = 15;
    for (int slot : {2, 1, 2}) {
        const BoostTogglePlan plan = PlanBoostToggle(options, slot, coins);
        coins += plan.CoinDelta;
        options = plan.After;
    }
    EXPECT_EQ(coins, 5);
    EXPECT_EQ(options.Active, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(options.SelectedCount(), 1);

    // Returning the Bomb gives the 10 back and leaves nothing chosen: the
    // description falls back to the no-boost text.
    const BoostTogglePlan back = PlanBoostToggle(options, 1, coins);
    EXPECT_EQ(coins + back.CoinDelta, 15);
    EXPECT_EQ(back.DescriptionBoost, B::None);
    EXPECT_EQ(back.Paint, PaintForToggle(false));
}

TEST(BoostRules, DescriptionFollowsTheSlotWhateverTheOutcome) {
    // A refused Guardian still describes the Guardian while another option is on.
    const BoostTogglePlan refused = PlanBoostToggle(Options({true, false, false}, {true}), 2, 0);
    EXPECT_EQ(refused.Outcome, Outcome::Refused);
    EXPECT_EQ(refused.DescriptionBoost, B::Guardian);
    // ... and falls back when nothing is on.
    EXPECT_EQ(PlanBoostToggle(Options({false, false, false}), 2, 0).DescriptionBoost, B::None);

    const TermLookup term = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    EXPECT_EQ(BoostShownDescription(B::Guardian, term), "+<Guardian Description>");
    EXPECT_EQ(BoostShownDescription(B::Bomb, term), "<Bomb Description>");
    EXPECT_EQ(BoostShownName(B::BirdOfParadise, term), "<Phoenix>");
    EXPECT_EQ(BoostShownDescription(B::None, term), "");
}

TEST(BoostRules, BoostGameStartNeedsAChoiceOnlyWhenChecked) {
    using M = GameControl::GameMode;
    EXPECT_TRUE(RefuseBoostStart(M::Boost, true, 0));
    EXPECT_FALSE(RefuseBoostStart(M::Boost, true, 1));
    EXPECT_FALSE(RefuseBoostStart(M::Boost, false, 0));
    EXPECT_FALSE(RefuseBoostStart(M::Hardcore, true, 0));
}

TEST(BoostRules, BoostCardsFollowTheTableAtTheirOwnValues) {
    std::vector<int> standard;
    for (int v = 2; v <= 14; ++v) standard.insert(standard.end(), 4, v);
    standard.insert(standard.end(), {15, 15});
    const auto all = DeckWithBoosts(standard, ActiveBoostsFor(GameControl::GameMode::Boost, true, true, true));
    ASSERT_EQ(all.size(), 60u);
    for (std::size_t i = 0; i < 54; ++i) EXPECT_EQ(all[i], (DeckEntry{standard[i], B::None}));
    const std::vector<DeckEntry> tail(all.begin() + 54, all.end());
    EXPECT_EQ(tail, (std::vector<DeckEntry>{{8, B::Bomb},
                                            {8, B::Bomb},
                                            {10, B::Guardian},
                                            {10, B::Guardian},
                                            {14, B::BirdOfParadise},
                                            {14, B::BirdOfParadise}}));
    EXPECT_EQ(DeckWithBoosts(standard, ActiveBoostsFor(GameControl::GameMode::Boost, false, false, false)).size(),
              54u);

    // A configured table with values that are no card plays the nearest card.
    LogCapture log;
    EXPECT_EQ(DeckWithBoosts({1, 16, 9}, {}),
              (std::vector<DeckEntry>{{2, B::None}, {15, B::None}, {9, B::None}}));
    EXPECT_TRUE(log.Contains("Deck table value 16 at 1 is not a card; played as 15"));
}

TEST(BoostRules, OnlyAnOrdinaryWinSetsBoostsOffPhoenixFirst) {
    using S = BoostStep;
    using R = CompareResult;
    struct Row {
        const char* what;
        R result;
        B hand, pile;
        std::vector<S> steps;
    };
    const Row rows[] = {
        {"losing Bomb reveals nothing", R::Loss, B::Bomb, B::None, {}},
        {"winning Bomb", R::Win, B::Bomb, B::None, {S::BombScoutsPiles}},
        {"Bomb beaten on the pile",
         R::Win,
         B::None,
         B::Bomb,
         {S::BombScoutsPiles}},
        {"Phoenix beaten on the pile",
         R::Win,
         B::None,
         B::BirdOfParadise,
         {S::PhoenixScoreX2}},
        {"Phoenix over Bomb",
         R::Win,
         B::BirdOfParadise,
         B::Bomb,
         {S::PhoenixScoreX2, S::BombScoutsPiles}},
        {"scout beats a Phoenix by its own rule",
         R::ScoutBeatsAce,
         B::None,
         B::BirdOfParadise,
         {}},
        {"losing Phoenix", R::Loss, B::BirdOfParadise, B::None, {}},
        {"Guardian has no compare step",
         R::Win,
         B::Guardian,
         B::Guardian,
         {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(BoostStepsFor(r.result, r.hand, r.pile), r.steps);
    }
}

using testing::AfterWins;

TEST(BoostRules, GuardianRaisesTheChainTwoForEachGuardianInPlay) {
    struct Row {
        B hand, pile;
        int raise;
    };
    const Row rows[] = {
        {B::Guardian, B::Guardian, 4}, {B::Guardian, B::None, 2},         {B::None, B::Guardian, 2},
        {B::Bomb, B::None, 0},         {B::BirdOfParadise, B::Guardian, 2}, {B::None, B::None, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(GuardianChainRaise(r.hand, r.pile), r.raise);

    // A pile completed by a Guardian: +1 for the pile, +2 for the Guardian,
    // before the doubling pile computes its bonus (4 x 2 x 1, twice).
    ScoreBoard x2 = AfterWins(1);
    BeginPileCompletion(x2, B::Guardian, B::None);
    EXPECT_EQ(x2.Chain, 4);
    x2.BonusStaticPointsInHolding += x2.GetPointsPayoutIfCashedInNow(false, false);
    x2.CashInPoints();
    EXPECT_EQ(x2.Points, 16);
}

TEST(BoostRules, AfterAWinTheTurnDecidesCompletesOrEnds) {
    struct Row {
        bool inPlay, lastCard;
        B hand;
        AfterWin next;
        int draws, guardian;
    };
    const Row rows[] = {
        {true, false, B::Bomb, AfterWin::Decide, 0, 0},
        {true, true, B::Bomb, AfterWin::CompletePile, 1, 0},
        {false, true, B::Bomb, AfterWin::CompletePile, 1, 0},
        {false, false, B::Bomb, AfterWin::EndTurn, 1, 0},
        // A Guardian that beat a pile Bomb keeps its raise though the
        // extra-card step took it away.
        {false, false, B::Guardian, AfterWin::EndTurn, 1, 2},
    };
    for (const auto& r : rows) {
        const AfterWinPlan plan =
            PlanAfterWin(r.inPlay, r.lastCard, r.hand, r.hand == B::Guardian ? B::Bomb : B::None);
        EXPECT_EQ(plan.Next, r.next);
        EXPECT_EQ(plan.HandCardInPlay, r.inPlay);
        EXPECT_EQ(plan.CardsToDraw, r.draws);
        EXPECT_EQ(plan.GuardianRaise, r.guardian);
    }
}

TEST(BoostRules, BombThatLosesItsHandCardBanksTheRunOnce) {
    // Second win of a run, with a hand Bomb: H 2, R 2. The Bomb scouts a demon
    // as the last card of the ExtraCard pile: 50 points, the chain rises, the
    // hand card goes with the demon and the holding is banked.
    ScoreBoard s = AfterWins(2);
    s.AddPoints(50);
    s.Chain += 1;
    s.CashInPoints();
    ASSERT_EQ(s.Points, 50 + 2 * 2 * 2);
    ASSERT_EQ(s.TotalCardsCaptured, 3);

    // The chosen pile still holds cards: the turn ends, nothing more is banked
    // and no phantom hand card is counted.
    ScoreBoard ended = s;
    ASSERT_EQ(PlanAfterWin(false, false, B::Bomb, B::None).Next, AfterWin::EndTurn);
    EXPECT_EQ(BankWithoutHandCard(ended), 0);
    EXPECT_EQ(ended.TotalCardsCaptured, 3);

    // The beaten card was that pile's last: it completes with the raised chain
    // and its 25 bonus points bank alone.
    ScoreBoard completed = s;
    BeginPileCompletion(completed, B::Bomb, B::None);
    completed.BonusStaticPointsInHolding += 25;
    EXPECT_EQ(BankWithoutHandCard(completed), 25);
    EXPECT_EQ(completed.Chain, 3);
    EXPECT_EQ(completed.TotalCardsCaptured, 3);
    EXPECT_EQ(completed.PointsInHolding + completed.BonusStaticPointsInHolding + completed.RunLength, 0);
}

}  // namespace
}  // namespace torvane
