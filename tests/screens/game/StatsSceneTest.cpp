// The statistics of played games on the real screen: counted at each game's
// end, written to stats.json, shown on the statistics screen with its plots,
// and reset only once the player confirms.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "progress/PlayRecords.h"
#include "progress/SaveLoadManager.h"
#include "scene/StatsPanel.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;

std::string StatsValue(const Node& window, const char* row) {
    const Node* value = window.FindDescendant(std::string("Row_") + row);
    value = value ? value->Find("Value") : nullptr;
    const Label* label = value ? value->GetComponent<Label>() : nullptr;
    return label ? label->Text() : "<missing>";
}

TEST_F(GameScreenTest, PlayedGamesFillTheStatisticsScreenAndItsPlots) {
    std::vector<int> scores;
    for (int game = 0; game < 3; ++game) {
        StartGame(M::Hardcore, 40 + static_cast<std::uint64_t>(game));
        control_->QuickEnd = true;
        Arbiter().BeginPlayerTurn();
        Settle();
        control_->QuickEnd = false;
        ASSERT_EQ(State(), GameState::GameOver);
        scores.push_back(Arbiter().Points);
    }
    PlayRecords* records = PlayRecords::Instance();
    ASSERT_NE(records, nullptr);
    const ModeStats& m = records->Stats.Of(M::Hardcore);
    EXPECT_EQ(m.Games, 3);
    EXPECT_EQ(m.Victories, 0);
    EXPECT_EQ(m.Scores, scores);
    EXPECT_EQ(m.CurrentStreak, 0);
    EXPECT_TRUE(std::filesystem::exists(SaveLoadManager::DataDirectory() / "stats.json"));

    Tap("StatsButton");
    StatsPanel* panel = StatsPanel::Current(world_);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Shown(), M::Hardcore);
    const Node* window = panel->GetNode().Find("StatsWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(StatsValue(*window, "Stats Games"), "3");
    EXPECT_EQ(StatsValue(*window, "Stats Victories"), "0");
    // Three scores: three points joined by two segments, and ten bars.
    const Node* plot = window->Find("ScorePlot");
    ASSERT_NE(plot, nullptr);
    EXPECT_NE(plot->Find("Point2"), nullptr);
    EXPECT_NE(plot->Find("Segment1"), nullptr);
    EXPECT_EQ(plot->Find("Segment2"), nullptr);
    EXPECT_NE(window->Find("ScoreBars/Bar9"), nullptr);

    // Another mode's tab shows its own, empty figures.
    Tap("StatsTab_zen");
    EXPECT_EQ(StatsPanel::Current(world_)->Shown(), M::Zen);
    Frames(1);
    window = StatsPanel::Current(world_)->GetNode().Find("StatsWindow");
    EXPECT_EQ(StatsValue(*window, "Stats Games"), "0");
    EXPECT_NE(window->FindDescendant("NoGames"), nullptr);

    // Reset asks first; keeping changes nothing, confirming forgets.
    Tap("ResetStatsButton");
    Tap("KeepStatsButton");
    EXPECT_EQ(records->Stats.Of(M::Hardcore).Games, 3);
    Frames(1);
    Tap("ResetStatsButton");
    Tap("ConfirmResetButton");
    EXPECT_EQ(records->Stats.Of(M::Hardcore).Games, 0);
    records->Load();
    EXPECT_EQ(records->Stats, PlayStats{});
    Frames(1);
    // The back key closes the screen and gives the key back to the table.
    world_.BackInterceptor();
    Frames(1);
    EXPECT_EQ(StatsPanel::Current(world_), nullptr);
}

}  // namespace
}  // namespace torvane::testing
