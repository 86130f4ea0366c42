// The results panel's texts keep to their lines in every shape.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "game/GameControl.h"
#include "game/UiBits.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

const Label& LabelOf(Node* n) { return *n->GetComponent<Label>(); }

TEST_F(GameScreenTest, AThreeDigitScoreAndALongBoostDescriptionStayOnOneLine) {
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{1080, 1920}, Vec2{768, 1024}}) {
        // Set before the game starts, so the screen is built for this shape.
        world_.SetScreenSize(screen);
        // QuickEnd brings the game straight to GameOver, with no turns to play.
        control_->QuickEnd = true;
        StartGame(GameControl::GameMode::Boost);
        ASSERT_EQ(State(), GameState::GameOver);
        Arbiter().Points = 110;
        // Filled in again because the points were changed after the game had ended.
        Manager().PopulateEndGameScreen();
        Node* panel = Find("EndGamePanel");
        const Label& score = LabelOf(panel->Find("ScorePanel/Score/ScoreText"));
        EXPECT_NE(score.PlainText().find("110"), std::string::npos);
        EXPECT_EQ(score.Layout().lineCount, 1) << screen.x << "x" << screen.y;
        Node* description = Find("BoostDescriptionText");
        // Two descriptions joined make a line longer than either alone, a harder case for the
        // width.
        ui::SetText(description, control_->GetBoostCardDescription(BoostType::Bomb) + " " +
                                     control_->GetBoostCardDescription(BoostType::BirdOfParadise));
        EXPECT_EQ(LabelOf(description).Layout().lineCount, 1) << screen.x << "x" << screen.y;
    }
}

TEST_F(GameScreenTest, TheScorePulsesIntoTheScreenNotOutOfIt) {
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{1080, 1920}}) {
        world_.SetScreenSize(screen);
        StartGame();
        // With the pivot at x = 0 growth goes to the right only. Around a centre pivot, a label
        // 200 wide growing by 20% would move its left side 20 to the left.
        const Node* score = Find("ScoreText");
        // Grown from its left edge, the label's left side cannot move left.
        EXPECT_EQ(score->Rect().Pivot().x, 0.0f);
        EXPECT_GE(score->Rect().WorldCorners()[0].x, 0.0f) << screen.x << "x" << screen.y;
    }
}

}  // namespace
}  // namespace torvane::testing
