// The modes on the real screen: boost cards in play, buying boosts on the
// results panel, the Dungeon run's refill and its floors through the real
// restart.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "fx/Fader.h"
#include "game/DeckTables.h"
#include "game/UiBits.h"
#include "progress/CurrencyManager.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;
using B = PileBonusType;

std::string LabelText(Node* n) {
    const Label* l = n ? n->GetComponent<Label>() : nullptr;
    return l ? l->Text() : "(missing)";
}

int FaceUpTops(const GameArbiter& a) {
    int n = 0;
    for (const Pile* p : a.Piles)
        if (const FlipCard* top = p->GetTopCard(); top && top->IsFlipped()) ++n;
    return n;
}

class ModesTest : public GameScreenTest {
protected:
    // Opens the results panel and lets it slide in.
    void OpenResults() {
        Node* panel = Find("EndGamePanel");
        ASSERT_NE(panel, nullptr);
        StepUntil([panel] { return panel->ActiveInHierarchy(); });
        Frames(40);
    }

    // Leaves one card (valued 3) on Pile1 and nothing else on the board, the
    // hand at `hand` cards and the deck at `deck` + 1, so that beating the
    // card with a 14 (the end-of-turn draw replaces it) clears the floor with
    // `hand` in hand and `deck` in the deck at a chain of `chain`.
    void SetUpLastCard(int hand, int deck, int chain) {
        for (int i = 2; i <= 8; ++i) TrimTo(BoardPile(i), 0);
        TrimTo(BoardPile(1), 1);
        Rig(BoardPile(1), {3}, B::None);
        TrimTo(Hand(), hand);
        TrimDeckTo(deck + 1);
        Arbiter().Chain = chain - 1;
    }

    // Plays the last card and waits for the results.
    void ClearFloor() {
        Play(HandCard(14), BoardPile(1));
        ASSERT_EQ(State(), GameState::Victory);
        OpenResults();
    }

    // The play button, then the next screen's deal.
    void PlayNext() {
        GameManager* old = &Manager();
        Tap("PlayButton");
        StepUntil([old] { return GameManager::Instance() && GameManager::Instance() != old; });
        StepUntil([this] { return Arbiter().SetupDone(); });
        Settle();
    }

    std::vector<int> HandValues() const {
        std::vector<int> v;
        for (const FlipCard* c : Arbiter().Hand->Cards) v.push_back(c->Number);
        return v;
    }
};

TEST_F(ModesTest, BoostCardsChangeOnlyAWonComparison) {
    const struct {
        const char* name;
        int handNumber;
        BoostType handBoost;
        int pileTop;
        bool won;
        bool bonusDoubled;  // the chosen pile's bonus became ScoreX2
        bool everyTopShown;
    } rows[] = {
        {"phoenix wins", 14, BoostType::BirdOfParadise, 5, true, true, false},
        {"bomb wins", 8, BoostType::Bomb, 5, true, false, true},
        {"bomb loses", 8, BoostType::Bomb, 13, false, false, false},
        {"phoenix loses", 14, BoostType::BirdOfParadise, 14, false, false, false},
    };
    for (const auto& r : rows) {
        StartGame(M::Boost);
        GameArbiter& a = Arbiter();
        // Every other top face down and no demon to find.
        for (int i = 1; i <= 7; ++i) {
            FlipCard& top = *BoardPile(i).GetTopCard();
            SetCard(top, 6);
            top.SetIsFlipped(false);
            top.SetAppearance();
        }
        Pile& chosen = BoardPile(8);
        Rig(chosen, {4, 4, 4, 4, 4, 4, 4, r.pileTop}, B::StaticPointsSmall);
        FlipCard& card = *Hand().Cards.front();
        SetCard(card, r.handNumber, r.handBoost);
        Play(card, chosen);
        EXPECT_EQ(State(), r.won ? GameState::PushOrStop : GameState::WaitingForPlayer) << r.name;
        EXPECT_EQ(chosen.PileBonus == B::ScoreX2, r.bonusDoubled) << r.name;
        // The chosen pile's own top shows after a win; a loss leaves the rest alone.
        EXPECT_EQ(FaceUpTops(a) - (r.won ? 1 : 0), r.everyTopShown ? 7 : 0) << r.name;
        if (r.won) {
            EXPECT_EQ(a.PileSelected, chosen.GetTopCard()) << r.name;
            Tap("CashInButton");
            Settle();
        }
        EXPECT_EQ(ConservationFault(), "") << r.name;
    }
}

// A Guardian beats a Bomb that is its pile's last card; the Bomb's scouting
// meets a lone demon on an extra-card pile, which spends the Guardian. The
// beaten pile still completes, the Guardian still raises the chain, and no
// card is counted twice.
TEST_F(ModesTest, ABombOnALastCardThatCostsTheHandCardStillCompletesItsPile) {
    StartGame(M::Boost);
    GameArbiter& a = Arbiter();
    Rig(BoardPile(1), {15}, B::ExtraCard);
    BoardPile(1).GetTopCard()->SetIsFlipped(false);
    BoardPile(1).GetTopCard()->SetAppearance();
    for (int i = 2; i <= 7; ++i) SetCard(*BoardPile(i).GetTopCard(), 5);
    Pile& chosen = BoardPile(8);
    TrimTo(chosen, 1);
    Rig(chosen, {8}, B::None);
    SetCard(*chosen.GetTopCard(), 8, BoostType::Bomb);
    FlipCard& guardian = *Hand().Cards.front();
    SetCard(guardian, 10, BoostType::Guardian);
    const int hand = Hand().GetCount(), captured = a.TotalCardsCaptured;
    Play(guardian, chosen);
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_TRUE(BoardPile(1).IsPileComplete());
    EXPECT_TRUE(chosen.IsPileComplete());
    EXPECT_EQ(chosen.GetCount(), 0);
    // Two completed piles and the Guardian's two.
    EXPECT_EQ(a.Chain, 1 + 1 + 1 + 2);
    // The Guardian and the Bomb, once each.
    EXPECT_EQ(a.TotalCardsCaptured - captured, 2);
    EXPECT_EQ(Hand().GetCount(), hand - 1 + 1 + 1);
    EXPECT_EQ(a.PointsInHolding + a.RunLength + a.BonusStaticPointsInHolding, 0);
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(ModesTest, TheResultsBoostButtonsBuyAndReturnForExactlyTheirPrice) {
    control_->QuickEnd = true;
    StartGame(M::Boost);
    ASSERT_EQ(State(), GameState::GameOver);
    OpenResults();
    control_->QuickEnd = false;
    CurrencyManager& wallet = *CurrencyManager::Instance();
    // The free options of the start were switched off, without a refund.
    EXPECT_EQ(control_->GetBoostTypesSelectedCount(), 0);
    EXPECT_EQ(wallet.Coins, 0);
    ASSERT_TRUE(Find("BoostsPanel")->ActiveInHierarchy());
    Node* description = Find("BoostDescriptionText");
    EXPECT_EQ(LabelText(description), "Choose boost cards to improve your chances next game");
    wallet.Coins = 15;

    // Guardian costs 20: refused, the picture flashes, nothing is charged;
    // with nothing chosen the text is the general one.
    Tap("BoostButton1");
    EXPECT_EQ(wallet.Coins, 15);
    EXPECT_FALSE(control_->boostOption2Active);
    const Fader* flash = Find("BoostButton1")->Find("Image")->GetComponent<Fader>();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->isColorFading());
    EXPECT_EQ(LabelText(description), "Pick boost cards to shuffle into your next deck.");

    // Bomb costs 10: bought, its price panel hides.
    Tap("BoostButton0");
    EXPECT_EQ(wallet.Coins, 5);
    EXPECT_TRUE(control_->boostOption1Active);
    EXPECT_FALSE(Find("BoostButton0")->Find("PricePanel")->ActiveSelf());
    EXPECT_EQ(LabelText(description), "Win with it and every pile shows its top card.");
    EXPECT_EQ(LabelText(Find("CoinsText")), "<color=#FFFFFFFF>5</color>");

    // Refused again while the Bomb is on: the text names the Guardian.
    Tap("BoostButton1");
    EXPECT_EQ(wallet.Coins, 5);
    EXPECT_EQ(LabelText(description), "+2 to your chain whenever it is part of a banked run.");

    // Returned: the full price back, and with nothing chosen the general text.
    Tap("BoostButton0");
    EXPECT_EQ(wallet.Coins, 15);
    EXPECT_FALSE(control_->boostOption1Active);
    EXPECT_TRUE(Find("BoostButton0")->Find("PricePanel")->ActiveSelf());
    EXPECT_EQ(LabelText(description), "Pick boost cards to shuffle into your next deck.");

    // Nothing chosen: play again warns and stays; back closes the warning.
    {
        LogCapture log;
        GameManager* here = &Manager();
        Tap("PlayButton");
        Frames(20);
        EXPECT_TRUE(log.Contains("Warning: No Boosts Selected!"));
        EXPECT_EQ(GameManager::Instance(), here);
        Node* warning = Find("BoostWarningMessagePanelEndGameVersion");
        ASSERT_TRUE(warning->ActiveSelf());
        Tap("WarningBackButton");
        EXPECT_FALSE(warning->ActiveSelf());
    }

    // A bought Bomb goes into the next deck twice, and only it.
    Tap("BoostButton0");
    PlayNext();
    int bombs = 0, others = 0;
    for (const FlipCard* c : Arbiter().Cards) {
        bombs += c->Boost == BoostType::Bomb ? 1 : 0;
        others += c->Boost != BoostType::Bomb && c->Boost != BoostType::None ? 1 : 0;
    }
    EXPECT_EQ(bombs, 2);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(Arbiter().DeckSize(), 56);
    EXPECT_EQ(wallet.Coins, 5);
}

TEST_F(ModesTest, ADungeonTurnWithAnEmptyHandRefillsForAPenalty) {
    const struct {
        int deck;
        int drawn;
        int emptyDeckLines;
        int points, pointsAfter;
        GameState after;
    } rows[] = {
        {2, 2, 1, 40, 15, GameState::WaitingForPlayer},
        {0, 0, 3, 10, 0, GameState::GameOver},
    };
    for (const auto& r : rows) {
        StartGame(M::Dungeon);
        GameArbiter& a = Arbiter();
        TrimTo(Hand(), 1);
        TrimDeckTo(r.deck);
        Rig(BoardPile(8), std::vector<int>(8, 13));
        a.Points = r.points;
        LogCapture log;
        Play(HandCard(4), BoardPile(8));
        EXPECT_EQ(State(), r.after) << r.deck;
        EXPECT_EQ(Hand().GetCount(), r.drawn) << r.deck;
        EXPECT_EQ(log.Count("Deck is Empty, Can't Draw Anymore!"), r.emptyDeckLines) << r.deck;
        if (r.after == GameState::GameOver) {
            // Floor 1: no floors bonus on top of the floored score.
            EXPECT_EQ(a.Points, 0);
        } else {
            EXPECT_EQ(a.Points, r.pointsAfter);
        }
        EXPECT_EQ(ConservationFault(), "");
    }
}

TEST_F(ModesTest, AClearedDungeonFloorCarriesHandDeckAndBonusCardsToTheNext) {
    StartGame(M::Dungeon);
    EXPECT_EQ(ui::GetSprite(Find("DeckCountPip")), "icons/heart");
    SetUpLastCard(3, 10, 9);
    ClearFloor();
    const std::vector<int> hand = HandValues();
    ASSERT_EQ(hand.size(), 3u);
    ASSERT_EQ(Arbiter().CardsLeftInDeck(), 10);
    const int points = Arbiter().Points;
    Node* panel = Find("EndGamePanel");
    EXPECT_EQ(LabelText(panel->FindDescendant("TitleText")), "Floor 1 cleared!");
    const std::string body = LabelText(panel->FindDescendant("Body Text"));
    EXPECT_NE(body.find(">9</color> bonus cards join your deck"), std::string::npos) << body;
    EXPECT_EQ(body.find("Camping"), std::string::npos) << body;
    EXPECT_EQ(LabelText(Find("PlayButtonLabel")), "Floor 2");
    EXPECT_FALSE(Find("PrizeButton")->ActiveSelf());

    PlayNext();
    GameArbiter& a = Arbiter();
    EXPECT_EQ(control_->DungeonLevel, 2);
    EXPECT_EQ(control_->DungeonDeckAndHandRemaining.size(), 3u + 10u + 9u);
    EXPECT_EQ(a.DeckSize(), 36 + 22);
    EXPECT_EQ(HandValues(), hand);
    EXPECT_EQ(a.CardsLeftInDeck(), 19);
    // The bonus cards close the deck: the first nine of the bonus table.
    const std::vector<int>& bonus = a.Tables.DungeonBonusDeck1;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a.Cards[static_cast<std::size_t>(a.DeckSize() - 9 + i)]->Number, bonus[static_cast<std::size_t>(i)]);
    EXPECT_GE(a.Points, points);
    EXPECT_EQ(a.Chain, 1);
    EXPECT_EQ(LabelText(Find("FloorText")), "2");
    EXPECT_EQ(ConservationFault(), "");
}

// The bonus table holds thirteen cards: a longer chain adds no more, and the
// results line says what really comes.
TEST_F(ModesTest, AChainBeyondTheBonusTableAddsThirteenAndSaysSo) {
    StartGame(M::Dungeon);
    SetUpLastCard(2, 3, 16);
    ClearFloor();
    const std::string body = LabelText(Find("EndGamePanel")->FindDescendant("Body Text"));
    EXPECT_NE(body.find(">13</color> bonus cards join your deck"), std::string::npos) << body;
    PlayNext();
    EXPECT_EQ(Arbiter().DeckSize(), 36 + 2 + 3 + 13);
}

TEST_F(ModesTest, ClearingTheThirdFloorAddsTheCampingCardsOnTheFourth) {
    control_->DungeonLevel = 3;
    control_->PointsRunningTotal = 500;
    control_->DungeonDeckAndHandRemaining = {5, 6, 7, 8, 9, 10, 11, 12, 13};
    control_->DungeonDeckRemainingHandSize = 4;
    StartGame(M::Dungeon);
    EXPECT_EQ(ui::GetSprite(Find("FloorIcon")), "icons/campfire");
    SetUpLastCard(2, 1, 2);
    LogCapture log;
    ClearFloor();
    const std::string body = LabelText(Find("EndGamePanel")->FindDescendant("Body Text"));
    EXPECT_NE(body.find("Camping checkpoint: <color=#"), std::string::npos) << body;
    EXPECT_NE(body.find(">11</color> cards join your deck"), std::string::npos) << body;
    EXPECT_EQ(LabelText(Find("PlayButtonLabel")), "Floor 4");

    PlayNext();
    EXPECT_TRUE(log.Contains("Adding Camping Cards"));
    GameArbiter& a = Arbiter();
    EXPECT_EQ(control_->DungeonLevel, 4);
    EXPECT_EQ(a.DeckSize(), 36 + 2 + 1 + 2 + 11);
    const std::vector<int> camping{14, 8, 15, 7, 13, 6, 12, 9, 11, 2, 10};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(a.Cards[static_cast<std::size_t>(a.DeckSize() - 11 + i)]->Number, camping[static_cast<std::size_t>(i)]);
    EXPECT_NE(ui::GetSprite(Find("FloorIcon")), "icons/campfire");
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(ModesTest, ADungeonGameOverPaysTheFloorsAndStartsANewRun) {
    control_->DungeonLevel = 3;
    control_->PointsRunningTotal = 500;
    control_->DungeonDeckAndHandRemaining = {5, 6, 7, 8, 9};
    control_->DungeonDeckRemainingHandSize = 2;
    StartGame(M::Dungeon);
    GameArbiter& a = Arbiter();
    TrimTo(Hand(), 1);
    TrimDeckTo(0);
    Rig(BoardPile(8), std::vector<int>(8, 13));
    a.Points = 500;
    Play(HandCard(4), BoardPile(8));
    ASSERT_EQ(State(), GameState::GameOver);
    // The refill's penalty, then 200 for each of the two floors cleared.
    EXPECT_EQ(a.Points, 475 + 400);
    OpenResults();
    Node* panel = Find("EndGamePanel");
    EXPECT_EQ(LabelText(panel->FindDescendant("TitleText")), "Game Over");
    const std::string body = LabelText(panel->FindDescendant("Body Text"));
    EXPECT_NE(body.find("Floors completed bonus: +400 pts"), std::string::npos) << body;
    EXPECT_EQ(LabelText(Find("Coins Total Text")), "<color=#F9EC84FF>+5</color>");
    PlayNext();
    EXPECT_EQ(control_->DungeonLevel, 1);
    EXPECT_EQ(control_->PointsRunningTotal, 0);
    EXPECT_EQ(Arbiter().DeckSize(), 76);
}

}  // namespace
}  // namespace torvane::testing
