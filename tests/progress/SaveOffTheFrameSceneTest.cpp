/*
 * Checks that a save is queued on FileWriter and reaches the disk later, while loads, deletes and
 * the play records already act on the queued bytes. The first three tests hold the writer with
 * HeldWriter, so the slot file and what SaveLoadManager returns can differ until Drain lets the
 * queue go. The last test runs the started writer against a folder that cannot be made and steps
 * the world until the failure shows in the log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/FileWriter.h"
#include "support/HeldWriter.h"
#include "progress/PlayRecords.h"
#include "progress/SaveLoadManager.h"
#include "progress/WriteReports.h"
#include "progress/support/ProgressWorld.h"

namespace torvane {
namespace {
using testing::ProgressWorld;
using testing::ReadText;
using testing::WriteText;

using testing::HeldWriter;

int StoredCoins() { return SaveLoadManager::LoadGameSaveInfo(0).Coins; }

TEST(SaveOffTheFrame, TheSlotGetsTheProgressOfTheLastSaveAndALoadReadsIt) {
    ProgressWorld w;
    w.Currency->Coins = 1;
    // Saved before the writer is held, so the file on disk holds 1 and the held saves below can be
    // told apart from it.
    ASSERT_TRUE(SaveLoadManager::Save(0));
    HeldWriter writer;
    for (int coins : {2, 3}) {
        w.Currency->Coins = coins;
        EXPECT_TRUE(SaveLoadManager::Save(0));
    }
    // Changed after the save: not in the file.
    w.Currency->Coins = 40;
    int version = 0;
    EXPECT_EQ(SaveLoadManager::ReadSaveBytes(ReadText(w.SlotPath()), version).Coins, 1) << "held, yet written";
    EXPECT_TRUE(FileWriter::Queued(w.SlotPath()));
    // The load reads the last save's bytes without waiting for the disk.
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Currency->Coins, 3);
    EXPECT_EQ(StoredCoins(), 3);
    EXPECT_TRUE(FileWriter::Queued(w.SlotPath()));
    FileWriter::Drain();
    EXPECT_EQ(SaveLoadManager::ReadSaveBytes(ReadText(w.SlotPath()), version).Coins, 3);
    // Once written, the slot is read from the disk again.
    w.Currency->Coins = 0;
    // Writes 0 coins straight to the file, past FileWriter: a load that still used the queued
    // bytes after the drain would give 3.
    WriteText(w.SlotPath(), SaveLoadManager::WriteSaveBytes(ProgressWorld::Snapshot()));
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Currency->Coins, 0);
}

TEST(SaveOffTheFrame, TheRecordsReadBackWhatTheLastGameWrote) {
    ProgressWorld w;
    PlayRecords& records = PlayRecords::Ensure(w.GetWorld());
    HeldWriter writer;
    records.CountGame({.Score = 120, .CardsCaptured = 9});
    records.CountGame({.Victory = true, .Score = 300, .CardsCaptured = 30});
    const std::string counted = records.Stats.ToJson().dump();
    // Cleared so that Load has to bring both games back, and with the writer held it can only get
    // them from the queue.
    records.Stats = {};
    records.Load();
    EXPECT_EQ(records.Stats.ToJson().dump(), counted);
}

TEST(SaveOffTheFrame, DeletingOrKeepingASlotAsideWaitsForItsSave) {
    ProgressWorld w;
    HeldWriter writer;
    w.Currency->Coins = 5;
    SaveLoadManager::Save(0);
    EXPECT_TRUE(SaveLoadManager::SaveFileExists(0));
    SaveLoadManager::DeleteSaveFile(0);
    // Runs whatever is still queued: a save left behind by the delete would recreate the file
    // here.
    FileWriter::Drain();
    EXPECT_FALSE(std::filesystem::exists(w.SlotPath())) << "the queued save brought the slot back";

    // A damaged slot is never written; once kept aside the next save lands.
    WriteText(w.SlotPath(), "damaged");
    ASSERT_FALSE(SaveLoadManager::Load(0));
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::Save(0));
    EXPECT_TRUE(log.Contains("Save Game Failed"));
    // The refused save must not reach the queue either, or it would overwrite the damaged bytes
    // later.
    EXPECT_EQ(FileWriter::Outstanding(), 0u);
    const std::string aside = SaveLoadManager::KeepDamagedFileAside(0);
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadText(aside), "damaged");
    EXPECT_TRUE(SaveLoadManager::Save(0));
    // The failed load left the manager's 5 coins alone, so this save stores them.
    EXPECT_EQ(StoredCoins(), 5);
}

TEST(SaveOffTheFrame, AFailedWriteIsLoggedOnALaterFrameAndNeverAsSuccess) {
    ProgressWorld w;
    w.GetWorld().PersistentRoot().CreateChild("WriteReports").AddComponent<WriteReports>();
    WriteText(w.Folder() / "plain file", "not a folder");
    // The parent is a plain file, so creating the folder fails whatever the user's rights.
    SaveLoadManager::SetDataDirectory(w.Folder() / "plain file" / "data");
    FileWriter::Start();
    LogCapture log;
    SaveLoadManager::Save(0);
    // The frame that saved goes on; a later one hears how it went.
    for (int frame = 0; frame < 500 && !log.Contains("Save Game Failed"); ++frame) {
        // Gives the writer thread real time; 500 rounds of 10 ms cap the wait at about 5 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        w.GetWorld().Step(1.0f / 60);
    }
    EXPECT_TRUE(log.Contains("Save Game Failed")) << "no frame reported it";
    FileWriter::Stop();
    bool reasonLogged = false;
    for (const auto& line : log.Lines()) reasonLogged |= line.find("cannot write") != std::string::npos;
    EXPECT_TRUE(reasonLogged);
    EXPECT_EQ(log.Count("Save Game Failed"), 1);
    // Only the plain file is there: the failed write left nothing beside it.
    EXPECT_EQ(w.Folder().EntryCount(), 1);
}

}  // namespace
}  // namespace torvane
