// The turn on the real screen: rigged piles, taps by element, frames stepped.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using B = PileBonusType;

// n wins against the eighth pile, then cash in: 2, 6 and 12 points at chain 1.
TEST_F(GameScreenTest, CashingInRunsOfOneTwoAndThreeBanksTheChainFormula) {
    const struct {
        int wins, banked;
    } rows[] = {{1, 2}, {2, 6}, {3, 12}};
    for (const auto& r : rows) {
        StartGame();
        Pile& pile = BoardPile(8);
        std::vector<int> values(8, 13);
        for (int i = 0; i < r.wins; ++i) values[7 - i] = 3;
        Rig(pile, values);
        const int before = Arbiter().Points;
        Play(HandCard(14), pile);
        for (int i = 1; i < r.wins; ++i) {
            ASSERT_EQ(State(), GameState::PushOrStop);
            Tap("PushButton");
            Settle();
        }
        ASSERT_EQ(State(), GameState::PushOrStop);
        EXPECT_EQ(Arbiter().RunLength, r.wins);
        Tap("CashInButton");
        Settle();
        EXPECT_EQ(State(), GameState::WaitingForPlayer);
        EXPECT_EQ(Arbiter().Points - before, r.banked) << r.wins << " wins";
        EXPECT_EQ(Arbiter().BannerText(), "+" + std::to_string(r.banked) + " pts");
        EXPECT_EQ(ConservationFault(), "");
    }
}

TEST_F(GameScreenTest, ALossAfterThreeWinsBanksNothingAndCountsOneCard) {
    StartGame();
    Pile& pile = BoardPile(8);
    Rig(pile, {3, 3, 3, 3, 14, 3, 3, 3});
    const int points = Arbiter().Points, captured = Arbiter().TotalCardsCaptured, hand = Hand().GetCount();
    Play(HandCard(12), pile);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(State(), GameState::PushOrStop);
        Tap("PushButton");
        Settle();
    }
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_EQ(Arbiter().Points, points);
    EXPECT_EQ(Arbiter().TotalCardsCaptured, captured + 1);
    EXPECT_EQ(Hand().GetCount(), hand - 1);
    EXPECT_EQ(pile.MarkerIcon(), "icons/exit_icon");
    EXPECT_EQ(pile.GetCount(), 4);
}

TEST_F(GameScreenTest, CompletedPilesPayTheirBonusWithTheRun) {
    // A score-doubling pile after two wins: chain 2, holding 3, run 2: 12 twice.
    StartGame();
    Rig(BoardPile(2), {3, 3}, B::ScoreX2);
    int before = Arbiter().Points;
    Play(HandCard(14), BoardPile(2));
    Tap("PushButton");
    Settle();
    EXPECT_EQ(Arbiter().Points - before, 24);
    EXPECT_EQ(Arbiter().Chain, 2);
    EXPECT_TRUE(BoardPile(2).IsPileComplete());
    EXPECT_EQ(BoardPile(2).MarkerIcon(), "icons/menu_rate");

    // The big flat bonus on the first win of a run: 50 + 2 x 2 x 1, with the plain banner.
    StartGame();
    Rig(BoardPile(1), {4}, B::StaticPointsBig);
    before = Arbiter().Points;
    Play(HandCard(9), BoardPile(1));
    EXPECT_EQ(Arbiter().Points - before, 54);
    EXPECT_EQ(Arbiter().BannerText(), "Pile complete! +54 pts");

    // An extra card: the bonus card and the end-of-turn card, two in all.
    StartGame();
    Rig(BoardPile(1), {4}, B::ExtraCard);
    const int hand = Hand().GetCount();
    Play(HandCard(9), BoardPile(1));
    EXPECT_EQ(Hand().GetCount(), hand - 1 + 2);
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(GameScreenTest, LosingAgainstALastCardLeavesItsBonusUnpaidAndGrey) {
    StartGame();
    Rig(BoardPile(1), {12}, B::CoinsSmall);
    const int points = Arbiter().Points;
    Play(HandCard(5), BoardPile(1));
    EXPECT_EQ(Arbiter().Points, points);
    EXPECT_TRUE(BoardPile(1).IsPileComplete());
    EXPECT_EQ(BoardPile(1).MarkerIcon(), "icons/exit_icon");
    EXPECT_EQ(BoardPile(1).PlateColor(), (Color{0.7f, 0.7f, 0.7f, 1}));
    EXPECT_EQ(Manager().CoinsEarnedThisGame, 0);
}

TEST_F(GameScreenTest, AScoutBeatsAnAceForTwentyAndNoCardPoint) {
    StartGame(GameControl::GameMode::Boost);
    Pile& pile = BoardPile(8);
    Rig(pile, {3, 3, 3, 3, 3, 3, 3, 14}, B::StaticPointsSmall);
    SetCard(*pile.GetTopCard(), 14, BoostType::BirdOfParadise);
    Play(HandCard(2), pile);
    ASSERT_EQ(State(), GameState::PushOrStop);
    EXPECT_EQ(Arbiter().BonusStaticPointsInHolding, 20);
    EXPECT_EQ(Arbiter().PointsInHolding, 0);
    EXPECT_EQ(Arbiter().RunLength, 1);
    EXPECT_TRUE(Manager().ScoutedAce);
    // The scout's win sets off no boost: the Phoenix leaves the bonus alone.
    EXPECT_EQ(pile.PileBonus, B::StaticPointsSmall);
    const int before = Arbiter().Points;
    Tap("CashInButton");
    Settle();
    EXPECT_EQ(Arbiter().Points - before, 21);
}

TEST_F(GameScreenTest, ZenWinsTiesAndDrawsAfterALoss) {
    StartGame(GameControl::GameMode::Zen);
    Pile& pile = BoardPile(8);
    Rig(pile, {3, 3, 3, 3, 3, 3, 14, 9});
    Play(HandCard(9), pile);
    ASSERT_EQ(State(), GameState::PushOrStop);
    const int hand = Hand().GetCount();
    Tap("PushButton");
    Settle();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_EQ(Hand().GetCount(), hand);  // the spent card is replaced
}

TEST_F(GameScreenTest, TapsOutOfTurnAndOnBuriedCardsAreIgnored) {
    StartGame();
    GameArbiter& a = Arbiter();
    // A card under the top of its pile.
    BoardPile(8).Cards.front()->OnClicked();
    EXPECT_EQ(a.PileSelected, nullptr);
    // The decision buttons while the player is choosing.
    const int points = a.Points;
    a.EndTurnAndCashInHandler();
    a.DoNextComparisonHandler();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_EQ(a.Points, points);
    // A second hand card while the compare phase runs.
    Rig(BoardPile(8), {3, 3, 3, 3, 3, 3, 3, 3});
    FlipCard& first = HandCard(14);
    TapCard(first);
    TapCard(*BoardPile(8).GetTopCard());
    ASSERT_EQ(State(), GameState::Comparing);
    Hand().Cards.back()->OnClicked();
    EXPECT_EQ(a.HandSelected, &first);
    // Restart and exit wait for the end of the game.
    a.RestartGame(false);
    a.ExitToPrizeScreen();
    Settle();
    EXPECT_EQ(State(), GameState::PushOrStop);
    EXPECT_EQ(a.HandSelected, &first);
}

TEST_F(GameScreenTest, ClearingTheBoardPaysTheRemainingCardsBonus) {
    StartGame();
    GameArbiter& a = Arbiter();
    for (int i = 2; i <= 8; ++i) TrimTo(BoardPile(i), 0);
    TrimTo(Hand(), 5);
    TrimDeckTo(4);
    Rig(BoardPile(1), {3}, B::ScoreX2);
    BoardPile(1).PileBonus = B::None;
    a.Chain = 8;
    const int points = a.Points, captured = a.TotalCardsCaptured;
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    // The run: 9 x 2 x 1; then 5 in hand and 3 in the deck at chain 9: 81, and 100.
    EXPECT_EQ(a.Points - points, 18 + 81 + 100);
    EXPECT_EQ(Manager().VictoryBonus, 81);
    EXPECT_EQ(a.TotalCardsCaptured - captured, 2 + 8);
    ASSERT_FALSE(analytics_.Recorded().empty());
    const AnalyticsEvent& event = analytics_.Recorded().back();
    EXPECT_EQ(event.Name, "gameComplete");
    ASSERT_EQ(event.Values.size(), 7u);
    EXPECT_EQ(event.Values[0].first, "mode");
    EXPECT_EQ(std::get<std::string>(event.Values[0].second), "Hardcore");
    EXPECT_EQ(std::get<std::string>(event.Values[5].second), "Victory");
    EXPECT_EQ(ConservationFault(), "");
}

}  // namespace
}  // namespace torvane::testing

namespace torvane::testing {
namespace {

// A Bomb's scouting meets a lone demon on an extra-card pile: that completion
// spends the Bomb itself, so the turn ends without a push / cash-in choice.
TEST_F(GameScreenTest, ABombThatLosesItsCardToAnExtraCardDemonEndsTheTurn) {
    StartGame(GameControl::GameMode::Boost);
    Rig(BoardPile(1), {15}, PileBonusType::ExtraCard);
    BoardPile(1).GetTopCard()->SetIsFlipped(false);
    BoardPile(1).GetTopCard()->SetAppearance();
    for (int i = 2; i <= 7; ++i) SetCard(*BoardPile(i).GetTopCard(), 5);
    Pile& chosen = BoardPile(8);
    Rig(chosen, {4, 4, 4, 4, 4, 4, 3, 3});
    FlipCard& bomb = *Hand().Cards.front();
    SetCard(bomb, 8, BoostType::Bomb);
    const int hand = Hand().GetCount(), points = Arbiter().Points;
    Play(bomb, chosen);
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_TRUE(BoardPile(1).IsPileComplete());
    EXPECT_EQ(BoardPile(1).MarkerIcon(), "icons/menu_rate");
    EXPECT_EQ(chosen.GetCount(), 7);
    EXPECT_EQ(Hand().GetCount(), hand - 1 + 1 + 1);
    EXPECT_GE(Arbiter().Points, points + 50);
    EXPECT_EQ(Arbiter().RunLength, 0);
    EXPECT_EQ(ConservationFault(), "");
}

// The push-or-stop choice: the panel and the backdrop behind it stand only
// while it is open, and the panel shows what cashing in would bank, each time.
TEST_F(GameScreenTest, ThePushPanelAndItsBackdropStandOnlyForTheChoice) {
    StartGame();
    Pile& pile = BoardPile(8);
    std::vector<int> values(8, 13);
    values[7] = 3;
    values[6] = 3;
    Rig(pile, values);
    Node* panel = Arbiter().PushAndCashInPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Parent(), nullptr);
    const Node* backdrop = panel->Parent()->Find("PushBackdrop");
    ASSERT_NE(backdrop, nullptr);
    const auto shownText = [&] { return panel->FindDescendant("PtsText")->GetComponent<Label>()->Text(); };
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(backdrop->ActiveSelf());
    Play(HandCard(14), pile);
    ASSERT_EQ(State(), GameState::PushOrStop);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(backdrop->ActiveSelf());
    EXPECT_EQ(shownText(), "2 pts");
    Tap("PushButton");
    Settle();
    ASSERT_EQ(State(), GameState::PushOrStop);
    EXPECT_TRUE(backdrop->ActiveSelf());
    EXPECT_EQ(shownText(), "6 pts");
    Tap("CashInButton");
    Settle();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(backdrop->ActiveSelf());
}

}  // namespace
}  // namespace torvane::testing
