// Scouting, demons and the die on the real screen.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using B = PileBonusType;

// Drives the scouts that turn pile tops face up, both at the deal and through the die, and checks
// what they pay and where they go. Most cases rig piles, force their tops face down, trigger a
// scout, then compare against values saved beforehand. Piles are named from 1 here, while the
// reveal call takes an index from 0 that counts only piles still holding cards.
int FaceUpTops(GameArbiter& a) { return a.TotalPilesFlippedUp(); }

// Flag and picture change together: setting the flag alone would leave the old face drawn until
// the appearance is refreshed.
void FaceDown(FlipCard& card) {
    card.SetIsFlipped(false);
    card.SetAppearance();
}

TEST_F(GameScreenTest, ADemonScoutedAtTheDealPaysAndKeepsItsBanner) {
    // Find a deal whose four scouts meet a demon; the seeds make it reproducible.
    bool found = false;
    // Stops at the first seed whose deal turns up a demon. If none of the 79 seeds does, the final
    // check on the flag fails, so the test cannot pass without having checked anything.
    for (std::uint64_t seed = 1; seed < 80 && !found; ++seed) {
        StartGame(GameControl::GameMode::Hardcore, seed);
        if (!Manager().ScoutedDemon) continue;
        found = true;
        GameArbiter& a = Arbiter();
        int demonsDiscarded = 0;
        for (const FlipCard* c : a.Discard->Cards) demonsDiscarded += c->Number == 15 ? 1 : 0;
        EXPECT_GE(demonsDiscarded, 1);
        // A lower bound only, so other points gained during the deal do not break it.
        EXPECT_GE(a.Points, 50 * demonsDiscarded);
        // The demon did not use up a scout: four ordinary tops are showing.
        EXPECT_EQ(FaceUpTops(a), 4);
        EXPECT_NE(a.BannerText().find("banished"), std::string::npos) << a.BannerText();
        EXPECT_EQ(State(), GameState::WaitingForPlayer);
        EXPECT_EQ(ConservationFault(), "");
    }
    EXPECT_TRUE(found);
}

TEST_F(GameScreenTest, ADemonAloneOnItsPileCompletesItAndTheScoutMovesOn) {
    StartGame();
    GameArbiter& a = Arbiter();
    Rig(BoardPile(1), {15}, B::StaticPointsSmall);
    Rig(BoardPile(2), {4, 5});
    FaceDown(*BoardPile(1).GetTopCard());
    FaceDown(*BoardPile(2).GetTopCard());
    const int points = a.Points, chain = a.Chain;
    a.DoRevealSpecificPileIndex(0);
    Settle();
    EXPECT_TRUE(BoardPile(1).IsPileComplete());
    EXPECT_EQ(a.Chain, chain + 1);
    // 50 for the demon plus 25 for the pile's small flat bonus.
    EXPECT_EQ(a.Points - points, 50 + 25);
    EXPECT_TRUE(Manager().ScoutedDemon);
    // The next pile still holding cards is now first: the scout went there.
    EXPECT_TRUE(BoardPile(2).GetTopCard()->IsFlipped());
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(GameScreenTest, ScoutingAFaceUpTopSpendsTheScoutAndShowsTheBonusFaintly) {
    StartGame();
    GameArbiter& a = Arbiter();
    Rig(BoardPile(1), {6}, B::ExtraCard);
    Rig(BoardPile(2), {4, 5});
    a.DoRevealSpecificPileIndex(0);  // face-up after this
    FaceDown(*BoardPile(2).GetTopCard());
    // Index 0 is still pile 1, whose top is already up. Pile 2 staying face down shows the scout
    // was spent there and not passed along.
    a.DoRevealSpecificPileIndex(0);
    EXPECT_FALSE(BoardPile(2).GetTopCard()->IsFlipped());
    EXPECT_FLOAT_EQ(BoardPile(1).PlateColor().a, 0.35f);
    // With every top already showing, random scouting finds nothing to do.
    for (Pile* p : a.Piles)
        if (FlipCard* top = p->GetTopCard()) top->SetIsFlipped(true);
    const int flipped = FaceUpTops(a);
    EXPECT_FALSE(a.DoAllRevealType(4));
    EXPECT_EQ(FaceUpTops(a), flipped);
}

TEST_F(GameScreenTest, TheDieScoutsTwoPilesClampedToThoseStillHoldingCards) {
    StartGame();
    GameArbiter& a = Arbiter();
    // Leaves three piles with cards, so rolls of 4 to 6 have no pile of their own and must clamp.
    for (int i = 4; i <= 8; ++i) TrimTo(BoardPile(i), 0);
    Rig(BoardPile(1), {6});
    Rig(BoardPile(2), {4, 5});
    Rig(BoardPile(3), {4, 5, 7});
    for (int i = 1; i <= 3; ++i) FaceDown(*BoardPile(i).GetTopCard());
    const int points = a.Points, hand = Hand().GetCount(), rolled = Manager().DiceRolled;
    LogCapture log;
    TapCard(HandCard(9));
    Tap("Dice");
    Settle();
    std::vector<int> rolls;
    const std::regex roll("Doing Dice Roll = ([1-6])");
    for (const auto& line : log.Lines())
        if (std::smatch m; std::regex_match(line, m, roll)) rolls.push_back(std::stoi(m[1]));
    ASSERT_EQ(rolls.size(), 2u);
    std::array<bool, 3> expected{};
    // A roll of 5 becomes min(5, 3) - 1 = 2, the third pile. Flags are used because both rolls may
    // land on the same pile, which then flips only once.
    for (int r : rolls) expected[static_cast<std::size_t>(std::min(r, 3) - 1)] = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BoardPile(i + 1).GetTopCard()->IsFlipped(), expected[static_cast<std::size_t>(i)]) << "pile " << i + 1;
    EXPECT_EQ(Hand().GetCount(), hand - 1);
    EXPECT_EQ(a.Points, points);
    EXPECT_EQ(Manager().DiceRolled, rolled + 1);
    EXPECT_EQ(a.Die->LastRoll, -1);
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(GameScreenTest, WithOneHandCardTheDieRefusesOutsideTheDungeon) {
    for (GameControl::GameMode mode : {GameControl::GameMode::Hardcore, GameControl::GameMode::Dungeon}) {
        StartGame(mode);
        // No hand card is chosen before the die is tapped, so the state stays the same in both
        // modes and only the selection differs.
        TrimTo(Hand(), 1);
        Tap("Dice");
        const bool dungeon = mode == GameControl::GameMode::Dungeon;
        EXPECT_EQ(Arbiter().DieSelected, dungeon);
        EXPECT_EQ(State(), GameState::WaitingForPlayer);
    }
}

}  // namespace
}  // namespace torvane::testing
