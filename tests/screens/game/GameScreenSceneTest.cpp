#include <gtest/gtest.h>

#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

TEST_F(GameScreenTest, DealsTheBoardAndTheHand) {
    StartGame();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    int board = 0;
    for (int i = 1; i <= 8; ++i) board += BoardPile(i).GetCount();
    EXPECT_EQ(board + Arbiter().Discard->GetCount(), 36);
    EXPECT_GE(Hand().GetCount(), 7);
    EXPECT_EQ(ConservationFault(), "");
}

}  // namespace
}  // namespace torvane::testing
