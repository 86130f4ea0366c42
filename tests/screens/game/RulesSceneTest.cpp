// The rules as the game screen plays them: each case here goes through the
// real turn engine, so a wrong number in the rule the game runs fails it.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "game/GameHooks.h"
#include "fx/ScreenFader.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/CalloutHost.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;
using B = PileBonusType;

class RulesTest : public GameScreenTest {
protected:
    ~RulesTest() override {
        GameHooks::CheckAndUpdateLeaderboardScore = nullptr;
    }

    // Only Pile1 is left, holding one 3 with no bonus: beating it with a 14
    // clears the board.
    void LeaveOneCard() {
        for (int i = 2; i <= 8; ++i) TrimTo(BoardPile(i), 0);
        TrimTo(BoardPile(1), 1);
        Rig(BoardPile(1), {3}, B::None);
    }

    // Every top card but `except` face down and worth 6, so no scouting finds a demon.
    void PlainFaceDownTops(int except) {
        for (int i = 1; i <= 8; ++i) {
            if (i == except || BoardPile(i).GetCount() == 0) continue;
            FlipCard& top = *BoardPile(i).GetTopCard();
            SetCard(top, 6);
            top.SetIsFlipped(false);
            top.SetAppearance();
        }
    }
};

TEST_F(RulesTest, EachModeKeepsItsOwnBestAndAnEqualScoreIsNoNewBest) {
    const struct {
        M mode;
        int GameArbiter::*field;
    } rows[] = {
        {M::Hardcore, &GameArbiter::BestPoints},     {M::JumboDeck, &GameArbiter::BestPointsMode2},
        {M::Boost, &GameArbiter::BestPointsMode3},   {M::Zen, &GameArbiter::BestPointsMode4},
        {M::Dungeon, &GameArbiter::BestPointsMode5},
    };
    std::vector<std::pair<M, int>> submitted;
    GameHooks::CheckAndUpdateLeaderboardScore = [&](M mode, int points) { submitted.emplace_back(mode, points); };
    for (const auto& r : rows) {
        SCOPED_TRACE(GameControl::ModeName(r.mode));
        submitted.clear();
        StartGame(r.mode);
        GameArbiter& a = Arbiter();
        for (const auto& other : rows) a.*other.field = 1;
        LeaveOneCard();
        Play(HandCard(14), BoardPile(1));
        ASSERT_EQ(State(), GameState::Victory);
        for (const auto& other : rows) EXPECT_EQ(a.*other.field, other.mode == r.mode ? a.Points : 1);
        ASSERT_EQ(submitted.size(), 1u);
        EXPECT_EQ(submitted[0], std::make_pair(r.mode, a.Points));

        // The same score again replaces nothing and is not submitted, but is saved.
        LogCapture log;
        a.SaveResults();
        EXPECT_EQ(submitted.size(), 1u);
        EXPECT_TRUE(log.Contains("Saving Path: " + SaveLoadManager::SaveSlotPath(0)));
    }
}

TEST_F(RulesTest, TheWalletGetsTheCardsCapturedAtVictoryAndAtGameOver) {
    CurrencyManager& wallet = *CurrencyManager::Instance();
    // A victory: the run's two cards and the hand bonus (hand + deck).
    StartGame(M::Hardcore);
    LeaveOneCard();
    TrimTo(Hand(), 3);
    TrimDeckTo(4);
    wallet.Coins = 500;
    StatManager& stats = *StatManager::Instance();
    const int games = stats.TotalGamesCompleted, clears = stats.TotalClears;
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    EXPECT_EQ(stats.TotalGamesCompleted, games + 1);
    EXPECT_EQ(stats.TotalClears, clears + 1);
    // 2 for the run, then 3 in hand (one drawn after the win) and 3 in the deck.
    EXPECT_EQ(Arbiter().TotalCardsCaptured, 2 + 3 + 3);
    EXPECT_EQ(wallet.Coins, 500 + 8);
    EXPECT_EQ(Manager().CoinsEarnedThisGame, 8);

    // A game over after one cash-in: the two cards of that run.
    StartGame(M::Zen);
    Rig(BoardPile(1), {3, 3, 3, 3, 3, 3, 3, 3}, B::None);
    wallet.Coins = 40;
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::PushOrStop);
    control_->QuickEnd = true;
    Tap("CashInButton");
    Settle();
    ASSERT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(Arbiter().TotalCardsCaptured, 2);
    EXPECT_EQ(wallet.Coins, 42);
    // A game over counts a game but no clear.
    EXPECT_EQ(stats.TotalGamesCompleted, games + 2);
    EXPECT_EQ(stats.TotalClears, clears + 1);
}

TEST_F(RulesTest, ADungeonFloorReportsItsFloorCoinsButPaysTheCardsCaptured) {
    CurrencyManager& wallet = *CurrencyManager::Instance();
    StartGame(M::Dungeon);
    LeaveOneCard();
    wallet.Coins = 0;
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    EXPECT_EQ(Manager().CoinsEarnedThisGame, 10);
    EXPECT_EQ(wallet.Coins, Arbiter().TotalCardsCaptured);

    control_->ResetPersistentAndDungeonValues();
    control_->QuickEnd = true;
    StartGame(M::Dungeon);
    ASSERT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(Manager().CoinsEarnedThisGame, 5);
}

TEST_F(RulesTest, ACompletedPileShowsTheModesMarker) {
    const std::pair<M, std::string> rows[] = {{M::Hardcore, "icons/menu_rate"}, {M::Dungeon, "icons/heart-plus"}};
    for (const auto& [mode, marker] : rows) {
        StartGame(mode);
        Rig(BoardPile(1), {3}, B::None);
        Play(HandCard(9), BoardPile(1));
        EXPECT_EQ(BoardPile(1).MarkerIcon(), marker) << GameControl::ModeName(mode);
    }
}

TEST_F(RulesTest, GuardiansRaiseTheChainAtCashInTwoEach) {
    const struct {
        const char* what;
        BoostType hand, pile;
        int chain, banked;
    } rows[] = {
        // One win cashed in: C x (1 + 1) x 1 with the raised chain.
        {"Guardian in hand", BoostType::Guardian, BoostType::None, 3, 6},
        {"Guardian beats Guardian", BoostType::Guardian, BoostType::Guardian, 5, 10},
        {"no Guardian", BoostType::Bomb, BoostType::None, 1, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        StartGame(M::Boost);
        GameArbiter& a = Arbiter();
        PlainFaceDownTops(3);
        Pile& pile = BoardPile(3);
        Rig(pile, {4, 4, 4}, B::None);
        SetCard(*pile.GetTopCard(), 4, r.pile);
        FlipCard& card = *Hand().Cards.front();
        SetCard(card, 12, r.hand);
        const int points = a.Points;
        Play(card, pile);
        ASSERT_EQ(State(), GameState::PushOrStop);
        Tap("CashInButton");
        Settle();
        EXPECT_EQ(a.Chain, r.chain);
        EXPECT_EQ(a.Points - points, r.banked);
    }
}

TEST_F(RulesTest, AWinningBombScoutsEveryPileAndKeepsTheBeatenCardChosen) {
    StartGame(M::Boost);
    GameArbiter& a = Arbiter();
    PlainFaceDownTops(0);
    Pile& chosen = BoardPile(4);
    Rig(chosen, {5, 5, 5, 5}, B::None);
    FlipCard& bomb = *Hand().Cards.front();
    SetCard(bomb, 8, BoostType::Bomb);
    Play(bomb, chosen);
    ASSERT_EQ(State(), GameState::PushOrStop);
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(BoardPile(i).GetTopCard()->IsFlipped()) << "pile " << i;
    EXPECT_EQ(a.PileSelected, chosen.GetTopCard());
    // Pushing on plays the same pile's next card.
    FlipCard* next = chosen.Cards[2];
    Tap("PushButton");
    EXPECT_EQ(a.PileSelected, next);
    Settle();
    EXPECT_EQ(ConservationFault(), "");
}

// At sixty frames a second the die's first face lands in the very frame the
// second throw would start: each use must still roll twice.
TEST_F(RulesTest, EveryUseOfTheDieRollsTwiceAtSixtyFramesASecond) {
    delta_ = 1.0f / 60.0f;
    StartGame(M::Hardcore);
    PlainFaceDownTops(0);
    const std::regex roll("Doing Dice Roll = [1-6]");
    for (int use = 0; use < 6; ++use) {
        SCOPED_TRACE(use);
        ASSERT_GE(Hand().GetCount(), 2);
        LogCapture log;
        TapCard(HandCard(9));
        Tap("Dice");
        Settle();
        int rolls = 0;
        for (const auto& line : log.Lines()) rolls += std::regex_match(line, roll) ? 1 : 0;
        EXPECT_EQ(rolls, 2);
        PlainFaceDownTops(0);
    }
}

TEST_F(RulesTest, ASecondTapOnCashInOrPlayAgainCountsOnce) {
    StartGame(M::Hardcore);
    GameArbiter& a = Arbiter();
    Rig(BoardPile(3), {4, 4, 4}, B::None);
    Play(HandCard(9), BoardPile(3));
    ASSERT_EQ(State(), GameState::PushOrStop);
    const int points = a.Points, hand = Hand().GetCount(), deck = a.CardsLeftInDeck();
    a.EndTurnAndCashInHandler();
    a.EndTurnAndCashInHandler();
    Settle();
    EXPECT_EQ(a.Points - points, 2);
    EXPECT_EQ(a.CardsLeftInDeck(), deck - 1);
    EXPECT_EQ(Hand().GetCount(), hand);

    // A Dungeon floor cleared: two taps on "Next floor" carry the run once.
    control_->ResetPersistentAndDungeonValues();
    StartGame(M::Dungeon);
    LeaveOneCard();
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    Arbiter().RestartGame(true);
    Arbiter().RestartGame(true);
    EXPECT_EQ(control_->DungeonLevel, 2);
}

TEST_F(RulesTest, TheStartingHandNeverReadsPastTheDeck) {
    StartGame();
    GameArbiter& a = Arbiter();
    TrimDeckTo(0);
    LogCapture log;
    // An empty deck still costs the one attempt; the next index stays at the end.
    EXPECT_EQ(a.CreateStartingHand(7, a.DealIndex), a.DeckSize());
    EXPECT_EQ(a.CreateStartingHand(0, a.DeckSize()), a.DeckSize());
    EXPECT_TRUE(log.Contains("Deck is Empty, Can't Draw Anymore!"));
}

// A card sent on while it is still moving: both moves report, or the turn
// would wait for ever for the first.
TEST_F(RulesTest, AMoveReplacedMidWayStillCountsAsDone) {
    StartGame();
    GameArbiter& a = Arbiter();
    a.DrawCard();
    Frames(2);
    ASSERT_EQ(a.CardsMoving(), 1);
    a.DiscardCard(*Hand().Cards.back());
    EXPECT_EQ(a.CardsMoving(), 2);
    StepUntil([&a] { return a.CardsDoneMoving(); }, 200);
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(RulesTest, CoinsStillFlyingWhenTheScreenGoesAreCreditedOnce) {
    StartGame();
    CurrencyManager& wallet = *CurrencyManager::Instance();
    const int coins = wallet.Coins;
    Manager().HudCalloutHost->GiveCoinToBank(BoardPile(2).GetNode(), 10);
    Frames(2);
    ASSERT_EQ(wallet.Coins, coins);
    // Credited as the old screen goes, before the new one has run a frame.
    scenes_->LoadScene(SceneManager::Game);
    scenes_->ApplyPending();
    EXPECT_EQ(wallet.Coins, coins + 10);
}

// A new game opens on the table's own colour, so the restart fades to it
// rather than to white.
TEST_F(RulesTest, ARestartFadesBackToTheColourTheScreenOpensOn) {
    control_->QuickEnd = true;
    StartGame();
    Node* panel = Find("EndGamePanel");
    StepUntil([panel] { return panel->ActiveInHierarchy(); });
    const Color veil = Manager().VeilColor;
    EXPECT_NE(veil, Color::White());
    ScreenFader* fader = Manager().ScreenFader;
    ASSERT_NE(fader, nullptr);
    delta_ = 0.01f;
    Tap("PlayButton");
    Frames(27);  // the fade takes 0.25 s, the screen reloads at 0.28 s
    EXPECT_EQ(fader->Color(), veil);
}

// As the save record has it: the die count and the scouting flags count from
// the moment the game screen opened, not from the saved values.
TEST_F(RulesTest, TheDieCountAndScoutingFlagsStartAfreshWithEachScreen) {
    StartGame();
    Manager().DiceRolled = 5;
    Manager().ScoutedDemon = true;
    ASSERT_TRUE(SaveLoadManager::Save(0));
    StartGame();
    EXPECT_EQ(Manager().DiceRolled, 0);
    EXPECT_FALSE(Manager().ScoutedDemon);
}

// The board is cleared while a pile's coins are still in the air: the results
// count them.
TEST_F(RulesTest, TheResultsWaitForCoinsStillFlying) {
    StartGame(M::Hardcore);
    GameArbiter& a = Arbiter();
    for (int i = 1; i <= 8; ++i) TrimTo(BoardPile(i), 0);
    Manager().HudCalloutHost->GiveCoinToBank(Hand().GetNode(), 10);
    a.BeginPlayerTurn();
    ASSERT_EQ(State(), GameState::Victory);
    Node* panel = Find("EndGamePanel");
    StepUntil([panel] { return panel->ActiveInHierarchy(); });
    const int earned = 10 + a.TotalCardsCaptured;
    EXPECT_EQ(Manager().CoinsEarnedThisGame, earned);
    const Label* shown = panel->FindDescendant("Coins Total Text")->GetComponent<Label>();
    EXPECT_EQ(shown->Text(), "<color=#F9EC84FF>+" + std::to_string(earned) + "</color>");
}

}  // namespace
}  // namespace torvane::testing
