// A card turning over on the real screen: its shadow turns with its face.
#include <gtest/gtest.h>

#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

float WidthOf(Node* n) { return n ? n->Rect().LocalScale().x : -1.0f; }

TEST_F(GameScreenTest, TheShadowNarrowsWithTheFaceWhileACardTurnsAndAfterAReset) {
    StartGame();
    FlipCard& card = *BoardPile(1).GetTopCard();
    card.SetIsFlipped(false);
    card.SetAppearance();
    Node* face = card.FaceNode();
    Node* shadow = card.GetNode().Find("Shadow");
    ASSERT_NE(shadow, nullptr);

    card.SetIsFlipped(true);
    bool sawNarrow = false;
    for (int frame = 0; frame < 60 && card.IsTurning(); ++frame) {
        Frames(1);
        EXPECT_FLOAT_EQ(WidthOf(shadow), WidthOf(face)) << "frame " << frame;
        sawNarrow = sawNarrow || WidthOf(face) < 0.5f;
    }
    EXPECT_TRUE(sawNarrow);
    EXPECT_FLOAT_EQ(WidthOf(shadow), 1.0f);

    // A reset in mid-turn leaves neither the face nor the shadow edge-on.
    card.SetIsFlipped(false);
    card.SetIsFlipped(true);
    Frames(2);
    ASSERT_LT(WidthOf(face), 1.0f);
    card.Reset();
    EXPECT_FLOAT_EQ(WidthOf(face), 1.0f);
    EXPECT_FLOAT_EQ(WidthOf(shadow), 1.0f);
}

}  // namespace
}  // namespace torvane::testing
