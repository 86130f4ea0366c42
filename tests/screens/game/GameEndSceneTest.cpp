// The end of a game, the results panel, the save and the ways on.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "scene/CalloutHost.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

// A missing node and a node without a label give the same text, so a comparison fails readably
// instead of crashing.
std::string Text(Node* n) {
    const Label* l = n ? n->GetComponent<Label>() : nullptr;
    return l ? l->Text() : "(missing)";
}

TEST_F(GameScreenTest, AGameOverOpensTheResultsAndSavesAFreshFile) {
    CurrencyManager::Instance()->Coins = 40;
    control_->QuickEnd = true;
    StartGame();
    ASSERT_EQ(State(), GameState::GameOver);
    // No save existed: the screen made one, with no coins (not a first start's hundred).
    EXPECT_TRUE(SaveLoadManager::SaveFileExists(0));
    // The 40 set at the top makes this telling: the wallet was really reset to the new save's
    // value, not just left at 0.
    EXPECT_EQ(CurrencyManager::Instance()->Coins, 0);
    Node* panel = Find("EndGamePanel");
    ASSERT_NE(panel, nullptr);
    StepUntil([panel] { return panel->ActiveInHierarchy(); });
    EXPECT_EQ(Text(panel->FindDescendant("TitleText")), "Game Over");
    EXPECT_NE(Text(panel->Find("ScorePanel/Score/ScoreText")).find("Final score:"), std::string::npos);
    // 0 points against a best of 0 equals it, but nothing is no best to celebrate.
    EXPECT_FALSE(panel->FindDescendant("BestBadge")->ActiveSelf());
    EXPECT_EQ(Text(panel->FindDescendant("Coins Total Text")), "<color=#F9EC84FF>+0</color>");
    EXPECT_EQ(Text(panel->FindDescendant("Body Text")), "Cards captured: 0 of 54\n");
    EXPECT_FALSE(Find("PrizeButton")->ActiveSelf());
    EXPECT_FALSE(control_->boostOption1Active || control_->boostOption2Active || control_->boostOption3Active);
    ASSERT_FALSE(analytics_.Recorded().empty());
    // The sixth value of the latest event carries how the game ended.
    EXPECT_EQ(std::get<std::string>(analytics_.Recorded().back().Values[5].second), "GameOver");

    // Play again: the screen reloads and a new game is dealt.
    control_->QuickEnd = false;
    // Kept only to be compared with the new instance; the reload replaces the manager it points
    // to.
    GameManager* old = &Manager();
    Tap("PlayButton");
    StepUntil([old] { return GameManager::Instance() && GameManager::Instance() != old; });
    // A new manager can exist before its board is dealt, so the deal needs a wait of its own.
    StepUntil([this] { return Arbiter().SetupDone(); });
    Settle();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
}

TEST_F(GameScreenTest, AVictoryShowsItsLinesAndTheBestIsKeptPerMode) {
    StartGame(GameControl::GameMode::JumboDeck);
    GameArbiter& a = Arbiter();
    // Seven piles are emptied and the first keeps a single 3, so one play of a 14 clears the board
    // and wins.
    for (int i = 2; i <= 8; ++i) TrimTo(BoardPile(i), 0);
    TrimTo(BoardPile(1), 1);
    Rig(BoardPile(1), {3}, PileBonusType::None);
    // Jumbo Deck keeps its best in BestPointsMode2. The low 10 is sure to be beaten, while the
    // 100000 in the other field would show a write to the wrong one.
    a.BestPointsMode2 = 10;
    a.BestPoints = 100000;
    CurrencyManager::Instance()->Coins = 150;
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    EXPECT_GT(a.Points, 10);
    EXPECT_EQ(a.BestPointsMode2, a.Points);
    EXPECT_EQ(a.BestPoints, 100000);
    Node* panel = Find("EndGamePanel");
    StepUntil([panel] { return panel->ActiveInHierarchy(); });
    EXPECT_EQ(Text(panel->FindDescendant("TitleText")), "Victory!");
    const std::string body = Text(panel->FindDescendant("Body Text"));
    EXPECT_NE(body.find("All piles cleared! +100 pts"), std::string::npos) << body;
    // The number is read from the manager, so the text is checked against the bonus actually
    // given.
    EXPECT_NE(body.find("Remaining cards bonus: +" + std::to_string(Manager().VictoryBonus) + " pts"),
              std::string::npos) << body;
    // Shown after this victory with 150 coins set beforehand; the game over without coins, in the
    // first test, hides it.
    EXPECT_TRUE(Find("PrizeButton")->ActiveSelf());
    // The prize button's glint starts two seconds after the panel opens.
    Node* glint = Find("PrizeButton")->Find("Glint");
    EXPECT_FALSE(glint->ActiveSelf());
    Frames(static_cast<int>(2.2f / delta_));
    EXPECT_TRUE(glint->ActiveSelf());

    // The prize machine: the menu is asked to open on it.
    Tap("PrizeButton");
    Frames(20);
    // The request sits on the long-lived control object, so it survives the change of scene until
    // the menu reads it.
    EXPECT_TRUE(control_->MenuPrize);
}

TEST_F(GameScreenTest, CoinsAreCreditedWhenTheChipLands) {
    StartGame();
    CurrencyManager& wallet = *CurrencyManager::Instance();
    CalloutHost& host = *Manager().HudCalloutHost;
    Rig(BoardPile(1), {3}, PileBonusType::CoinsSmall);
    const int coins = wallet.Coins;
    // Played by taps as a player would: first the hand card, then the pile's top card as the
    // target.
    TapCard(HandCard(9));
    TapCard(*BoardPile(1).GetTopCard());
    StepUntil([&] { return host.CoinsInFlight() == 1; });
    // While the chip is in the air the wallet still shows the old sum; the 5 coins arrive on
    // landing.
    EXPECT_EQ(wallet.Coins, coins);
    StepUntil([&] { return host.CoinsInFlight() == 0; });
    EXPECT_EQ(wallet.Coins, coins + 5);
    EXPECT_EQ(Manager().CoinsEarnedThisGame, 5);

    // Two flights at once credit both, each on landing.
    host.GiveCoinToBank(BoardPile(2).GetNode(), 5);
    host.GiveCoinToBank(BoardPile(3).GetNode(), 10);
    EXPECT_EQ(wallet.Coins, coins + 5);
    StepUntil([&] { return host.CoinsInFlight() == 0; });
    // 5 from the capture, then 5 and 10 from the two flights: 20 in all.
    EXPECT_EQ(wallet.Coins, coins + 20);
}

TEST_F(GameScreenTest, TheLayoutFollowsTheScreensShape) {
    // The cards keep a shape of 7 to 8 throughout: 140 x 160, 350 x 400, and 330 wide gives 377.1,
    // cut to 377. On the 768 x 1024 screen a card is wider than its cell, 350 against 327, so the
    // two sizes are checked separately.
    const struct {
        Vec2 screen;
        Vec2 cell;
        Vec2 card;
    } rows[] = {
        {{1920, 1080}, {140, 160}, {140, 160}},
        {{768, 1024}, {327, 400}, {350, 400}},
        {{1080, 1920}, {330, 400}, {330, 377}},
    };
    for (const auto& r : rows) {
        // The size must be set before the start, since the layout checked is the one the new game
        // builds.
        world_.SetScreenSize(r.screen);
        StartGame();
        Node* grid = Find("BoardGrid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetComponent<GridLayoutGroup>()->CellSize(), r.cell) << r.screen.x << "x" << r.screen.y;
        EXPECT_EQ(Arbiter().Cards.front()->GetNode().Rect().SizeDelta(), r.card);
        EXPECT_EQ(ConservationFault(), "");
    }
}

TEST_F(GameScreenTest, ALaterDungeonFloorDealsTheCarriedHandInOrder) {
    control_->DungeonLevel = 2;
    control_->PointsRunningTotal = 300;
    // Hand and deck travel as one list, hand first. With a hand size of 3, the cards 13, 4 and 9
    // are the hand and the last four stay in the deck.
    control_->DungeonDeckAndHandRemaining = {13, 4, 9, 2, 2, 11, 12};
    control_->DungeonDeckRemainingHandSize = 3;
    StartGame(GameControl::GameMode::Dungeon);
    GameArbiter& a = Arbiter();
    // 36 new cards for the board and the 7 carried ones, not the 76 of a first floor.
    EXPECT_EQ(a.DeckSize(), 36 + 7);
    ASSERT_EQ(Hand().GetCount(), 3);
    EXPECT_EQ(Hand().Cards[0]->Number, 13);
    EXPECT_EQ(Hand().Cards[1]->Number, 4);
    EXPECT_EQ(Hand().Cards[2]->Number, 9);
    EXPECT_EQ(a.CardsLeftInDeck(), 4);
    // The score goes on from the carried total instead of starting at 0.
    EXPECT_GE(a.Points, 300);
    EXPECT_EQ(ConservationFault(), "");
}

}  // namespace
}  // namespace torvane::testing
