// Whole games played through taps, checked after every turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

// The highest hand card against the lowest face-up top it beats, else against
// the fullest pile; always cashes in.
void PlayOneTurn(GameArbiter& a) {
    FlipCard* hand = nullptr;
    // The strict comparison keeps the first of equal cards: with 9, 12, 12 the first 12 is played.
    for (FlipCard* c : a.Hand->Cards)
        if (!hand || c->Number > hand->Number) hand = c;
    Pile* target = nullptr;
    for (Pile* p : a.Piles) {
        FlipCard* top = p->GetTopCard();
        if (!top) continue;
        // A face-down top never qualifies, and a top equal to the hand card doesn't either. With a
        // 12 in hand and face-up tops 9, 4, 4, 12, the target moves from the 9 to the first 4 and
        // stays there.
        if (top->IsFlipped() && top->Number < hand->Number && (!target || !target->GetTopCard()->IsFlipped() ||
                                                              top->Number < target->GetTopCard()->Number))
            target = p;
    }
    // Empty piles are skipped, so the chosen pile has a top card to click below. Equal counts keep
    // the earlier pile.
    if (!target)
        for (Pile* p : a.Piles)
            if (p->GetCount() > 0 && (!target || p->GetCount() > target->GetCount())) target = p;
    ASSERT_NE(target, nullptr);
    ASSERT_NE(hand, nullptr);
    a.SelectFirstHandCard();  // a choice the next tap replaces
    hand->OnClicked();
    if (a.HandSelected != hand) hand->OnClicked();
    target->GetTopCard()->OnClicked();
}

TEST_F(GameScreenTest, EveryCardStaysInExactlyOnePlaceThroughWholeGames) {
    using M = GameControl::GameMode;
    for (M mode : {M::Boost, M::Hardcore, M::JumboDeck, M::Zen, M::Dungeon}) {
        StartGame(mode, 11);
        int turns = 0;
        // The cap stops a game that never ends from looping forever; the check after the loop then
        // fails. Cashing in is a pass of its own, so a won comparison uses two turns.
        while (State() != GameState::GameOver && State() != GameState::Victory && turns < 200) {
            if (State() == GameState::PushOrStop) {
                Tap("CashInButton");
            } else {
                PlayOneTurn(Arbiter());
            }
            Settle();
            ++turns;
            ASSERT_EQ(ConservationFault(), "") << GameControl::ModeName(mode) << " after turn " << turns;
            // While the choice to push or stop is open, a run may still be held, so these totals
            // must be zero only once it is resolved.
            if (State() == GameState::WaitingForPlayer) {
                EXPECT_EQ(Arbiter().PointsInHolding, 0);
                EXPECT_EQ(Arbiter().RunLength, 0);
            }
        }
        EXPECT_TRUE(State() == GameState::GameOver || State() == GameState::Victory);
        EXPECT_LT(turns, 200);
    }
}

}  // namespace
}  // namespace torvane::testing
