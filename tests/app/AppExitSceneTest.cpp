#include <gtest/gtest.h>

#include "engine/services/FileWriter.h"
#include "progress/CurrencyManager.h"
#include "progress/PlayRecords.h"
#include "progress/SaveLoadManager.h"
#include "support/AppDriverFixture.h"
#include "support/TempFiles.h"

namespace torvane {
namespace {

using AppExitTest = testing::AppDriverTest;

// The game's run writes off the frame; whatever way it ends, the app is
// destroyed on the way out, and what was asked to be saved is then on disk.
TEST_F(AppExitTest, EndingRightAfterASaveLeavesItWholeAndLoadable) {
    Launch();
    app->WriteFilesOffTheFrame();
    // As a busy disk would: nothing written yet when the run ends.
    FileWriter::Hold(true);
    CurrencyManager::Instance()->Coins = 4321;
    SaveLoadManager::Save(0);
    PlayRecords::Ensure(app->GetWorld()).ResetStats();
    ASSERT_TRUE(FileWriter::Queued(SaveLoadManager::SaveSlotPath(0)));
    driver.reset();
    app.reset();
    EXPECT_FALSE(FileWriter::Running());
    // Read as the next run would, without asking the writer.
    int version = 0;
    EXPECT_EQ(SaveLoadManager::ReadSaveBytes(testing::ReadText(SaveLoadManager::SaveSlotPath(0)), version).Coins, 4321);
    EXPECT_TRUE(std::filesystem::exists(folder / std::string(PlayRecords::kStatsFile)));
}

}  // namespace
}  // namespace torvane
