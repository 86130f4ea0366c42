// The save against damage, extreme values, stale files and odd file types:
// nothing the player had is lost, and nothing hangs.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/services/FileWriter.h"
#include "progress/SaveLoadManager.h"
#include "progress/support/ProgressWorld.h"

namespace torvane {
namespace {
namespace fs = std::filesystem;
using testing::CurrentFile;
using testing::DeadProcessId;
using testing::FileValues;
using testing::HangGuard;
using testing::MakeFifo;
using testing::ProgressWorld;
using testing::ReadText;
using testing::WriteText;

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// Level and text must match in the same entry, so an error elsewhere in the log cannot stand in
// for the expected one.
bool Logged(const LogCapture& log, LogLevel level, std::string_view part) {
    for (const auto& e : log.Entries())
        if (e.Level == level && e.Text.find(part) != std::string::npos) return true;
    return false;
}

// Tells files apart by the start of their names alone, which suits names whose ending is random.
int EntriesStartingWith(const fs::path& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) ++n;
    return n;
}

TEST(DamagedSlot, AFailedLoadBlocksEverySaveUntilTheFileIsKeptAside) {
    ProgressWorld w;
    const std::string slot = SaveLoadManager::SaveSlotPath(0);
    // The file is whole apart from its date, so the load gets well into it before it fails.
    // Everything else in it would still be worth rescuing.
    const std::string damaged = CurrentFile(FileValues{.LastRewardDate = "not a date"});
    WriteText(slot, damaged);
    ASSERT_FALSE(SaveLoadManager::Load(0));
    EXPECT_TRUE(SaveLoadManager::IsSlotDamaged(0));
    EXPECT_FALSE(SaveLoadManager::IsSlotDamaged(1));

    // The fresh progress in memory must not replace what the file holds.
    w.Currency->Coins = 11;
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::Save(0));
    EXPECT_TRUE(Logged(log, LogLevel::Error, "Save Game Failed"));
    // The refused save left the slot byte for byte as it was. The mark belongs to slot 0 alone, so
    // slot 1 still saves.
    EXPECT_EQ(ReadText(slot), damaged);
    EXPECT_TRUE(SaveLoadManager::Save(1)) << "other slots still save";

    const std::string aside = SaveLoadManager::KeepDamagedFileAside(0);
    ASSERT_EQ(aside, slot + ".damaged");
    EXPECT_FALSE(SaveLoadManager::IsSlotDamaged(0));
    EXPECT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(ReadText(aside), damaged);
    // With the damaged file moved out of the way, the 11 coins refused above are written at last.
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).Coins, 11);
}

TEST(DamagedSlot, ALaterGoodLoadClearsTheMarkAndAMissingFileNeverSetsIt) {
    ProgressWorld w;
    // Load also returns false when there is no file, so its result alone does not tell a missing
    // save from a damaged one; IsSlotDamaged does.
    EXPECT_FALSE(SaveLoadManager::Load(0));
    EXPECT_FALSE(SaveLoadManager::IsSlotDamaged(0));

    WriteText(SaveLoadManager::SaveSlotPath(0), CurrentFile().substr(0, 30));
    ASSERT_FALSE(SaveLoadManager::Load(0));
    ASSERT_TRUE(SaveLoadManager::IsSlotDamaged(0));
    // Mended by hand (or by support) while the game runs.
    WriteText(SaveLoadManager::SaveSlotPath(0), CurrentFile());
    ASSERT_TRUE(SaveLoadManager::Load(0));
    // A good load lifts the mark by itself, without the file being kept aside first.
    EXPECT_FALSE(SaveLoadManager::IsSlotDamaged(0));
    EXPECT_TRUE(SaveLoadManager::Save(0));
}

TEST(DamagedSlot, AFifoInPlaceOfTheSaveFailsAtOnceAndIsKeptAside) {
    ProgressWorld w;
    const fs::path slot = SaveLoadManager::SaveSlotPath(0);
    ASSERT_TRUE(MakeFifo(slot));
    // Opening a FIFO to read normally waits for a writer, and none comes here. The guard is set
    // before the first load so that such a wait cannot hold up the whole test run.
    HangGuard guard(10);
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::Load(0));
    EXPECT_TRUE(Logged(log, LogLevel::Error, "Load Game Failed"));
    EXPECT_TRUE(Logged(log, LogLevel::Error, "not a regular file"));
    EXPECT_TRUE(SaveLoadManager::IsSlotDamaged(0));
    EXPECT_FALSE(SaveLoadManager::Save(0));
    // Neither the failed load nor the refused save replaced the FIFO or took it away.
    EXPECT_TRUE(fs::is_fifo(slot));

    ASSERT_EQ(SaveLoadManager::KeepDamagedFileAside(0), slot.string() + ".damaged");
    EXPECT_TRUE(fs::is_fifo(slot.string() + ".damaged"));
    // Once the FIFO has been moved aside, the slot's name is free and an ordinary file can be
    // written there and read back.
    EXPECT_TRUE(SaveLoadManager::Save(0));
    EXPECT_TRUE(SaveLoadManager::Load(0));
}

TEST(SaveTemporaries, TheSlotsStaleOnesGoAtStartAndALiveWritersStay) {
    ProgressWorld w;
    const fs::path folder = w.Folder().Path();
    const std::string dead = std::to_string(DeadProcessId());
    // The number after ".tmp." is the writer's process id. One bearing this process's own id is
    // stale as well at a start, since it must come from an earlier process that had the same
    // number.
    const std::string mine = std::to_string(::getpid());
    for (const std::string& name :
         {"SavedGame0.obsave.tmp." + dead + ".3", "SavedGame2.obsave.tmp." + mine + ".0",
          // Kept: another running copy's (pid 1 always runs), and what is not a slot's.
          std::string("SavedGame0.obsave.tmp.1.0"), "analytics.jsonl.tmp." + dead + ".0"})
        WriteText(folder / name, "half a save");

    LogCapture log;
    SaveLoadManager::SetDataDirectory(folder);  // what a start does
    // The process id decides for a slot's temporaries: the dead one's and our own go, the running
    // one's stays. The analytics file stays in spite of its dead id, because this clean-up does
    // not cover that name.
    EXPECT_EQ(EntriesStartingWith(folder, "SavedGame0.obsave.tmp." + dead), 0);
    EXPECT_EQ(EntriesStartingWith(folder, "SavedGame2.obsave.tmp."), 0);
    EXPECT_EQ(EntriesStartingWith(folder, "SavedGame0.obsave.tmp.1."), 1);
    EXPECT_EQ(EntriesStartingWith(folder, "analytics.jsonl.tmp."), 1);
    EXPECT_TRUE(Logged(log, LogLevel::Info, "Removed a stale temporary save"));
}

TEST(SaveTemporaries, TheRecordsAndTheLocalStoresStaleOnesGoAtStartToo) {
    ProgressWorld w;
    const fs::path folder = w.Folder().Path();
    const std::string dead = std::to_string(DeadProcessId());
    const std::string live = "1";  // another running copy's: pid 1 always runs
    // All three rounds share one folder, so files from earlier rounds are still there; the counts
    // look for the current name only.
    for (const char* file : {"stats.json", "deals.json", "platform_store.json"}) {
        SCOPED_TRACE(file);
        const std::string name(file);
        WriteText(folder / name, "{}");
        WriteText(folder / (name + ".tmp." + dead + ".k3x9q2m1.ab01"), "half");
        WriteText(folder / (name + ".tmp." + live + ".p0w8r2t5.cd02"), "being written");
        WriteText(folder / "notes.txt", "the player's own");
        // A dead process id is not enough for removal: the name before ".tmp." must be one of the
        // game's own files. The player's notes therefore keep even a file that looks just like a
        // stale temporary.
        WriteText(folder / ("notes.txt.tmp." + dead + ".0"), "not ours");

        SaveLoadManager::SetDataDirectory(folder);  // what a start does
        EXPECT_EQ(EntriesStartingWith(folder, name + ".tmp." + dead), 0);
        EXPECT_EQ(EntriesStartingWith(folder, name + ".tmp." + live), 1);
        EXPECT_EQ(ReadText(folder / name), "{}");
        EXPECT_EQ(ReadText(folder / "notes.txt"), "the player's own");
        EXPECT_EQ(EntriesStartingWith(folder, "notes.txt.tmp."), 1);
    }
}

TEST(CrashReports, OnlyTheNewestFewAreKept) {
    ProgressWorld w;
    int next = 0;
    SaveLoadManager::RandomFileName = [&next] { return "report" + std::to_string(next++) + "a.txt"; };
    // One byte is too short for a save, so every load below fails and writes a crash report.
    WriteText(SaveLoadManager::SaveSlotPath(0), "x");
    for (int i = 0; i < 8; ++i) {
        // Distinct times, so "newest" means the same on any file system.
        ASSERT_FALSE(SaveLoadManager::Load(0));
        // Report 0 is dated 100 hours back and report 7 is dated 93, so a higher number means a
        // newer file.
        for (const auto& e : fs::directory_iterator(w.Folder().Path()))
            if (e.path().filename().string().starts_with("Crash Report report" + std::to_string(i) + "a"))
                fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
    }
    // The ninth report, number 8, keeps its real time and is the newest. Five of the nine remain;
    // the four newest are then looked up by name.
    ASSERT_FALSE(SaveLoadManager::Load(0));
    EXPECT_EQ(EntriesStartingWith(w.Folder().Path(), "Crash Report "), 5);
    for (int kept : {5, 6, 7, 8})
        EXPECT_EQ(EntriesStartingWith(w.Folder().Path(), "Crash Report report" + std::to_string(kept) + "a"),
                  1)
            << kept;
}

TEST(LoadedCounts, CoinsAndTheRewardCountStopAtTheLimitAndNegativeCountsReadAsZero) {
    ProgressWorld w;
    const std::string slot = SaveLoadManager::SaveSlotPath(0);
    WriteText(slot, CurrentFile(FileValues{.Coins = kMaxInt}));
    ASSERT_TRUE(SaveLoadManager::Load(0));
    // The coins already stand at the largest 32-bit value. A plain addition would overflow, so
    // both ways of adding must hold the total there.
    w.Currency->AddCoins(11);
    w.Currency->GiveGift(25);
    EXPECT_EQ(w.Currency->Coins, kMaxInt);
    // A gift also advances this count, which therefore needs the same limit.
    w.Currency->RewardScheduleIndex = kMaxInt;
    w.Currency->GiveGift(25);
    EXPECT_EQ(w.Currency->RewardScheduleIndex, kMaxInt);
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).Coins, kMaxInt);

    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus sign applies.
    WriteText(slot,
              CurrentFile(FileValues{.Coins = -5, .BestScore = -1, .TotalGamesCompleted = -2147483647 - 1}));
    LogCapture log;
    // Negative counts do not make the file damaged: the load succeeds, sets them to 0 and logs a
    // warning. TotalClears, which was sound, comes through as 6.
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Currency->Coins, 0);
    EXPECT_EQ(w.Stats->BestScore, 0);
    EXPECT_EQ(w.Stats->TotalGamesCompleted, 0);
    EXPECT_EQ(w.Stats->TotalClears, 6);
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "Coins -5"));
}

TEST(OtherDateForms, ASaveWrittenUnderAnotherCultureLoadsWhole) {
    ProgressWorld w;
    // One date has the day first with dots, the other is in ISO order. Both must give the same
    // moment, which FormatDate then shows month first.
    for (const char* date : {"24.12.2026 08:54:26", "2026-12-24T08:54:26"}) {
        SCOPED_TRACE(date);
        WriteText(SaveLoadManager::SaveSlotPath(0),
                  CurrentFile(FileValues{
                      .Coins = 5000, .BestScore = 900, .TotalGamesCompleted = 321, .LastRewardDate = date}));
        ASSERT_TRUE(SaveLoadManager::Load(0));
        EXPECT_EQ(w.Currency->Coins, 5000);
        EXPECT_EQ(w.Stats->BestScore, 900);
        EXPECT_EQ(w.Stats->TotalGamesCompleted, 321);
        EXPECT_EQ(FormatDate(w.Currency->LastRewardDate), "12/24/2026 08:54:26");
    }
}

// A child saves in a loop and is killed at random moments, hundreds of times:
// the slot always holds a whole save, and the next start leaves no temporary.
// The child saves on its own thread or hands the writes to the writer thread.
void KillSavingChildren(bool writerThread) {
    ProgressWorld w;
    Log::SetConsoleEnabled(false);
    // One save is made before any child starts, so the slot can be read even if the first child is
    // killed before it has written anything.
    ASSERT_TRUE(SaveLoadManager::Save(0));
    // The fixed seed repeats the same delays in every run, though where each kill lands still
    // depends on the system's timing.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int killedMidWrite = 0;
    for (int round = 0; round < 300; ++round) {
        // The child works on its own copy of the memory, so its coins do not reach the parent; the
        // two share the folder on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer is started in the child because fork carries over only the calling
            // thread; a writer started in the parent would not run here.
            if (writerThread) FileWriter::Start();
            // The loop has no way out but the kill, so the child does not go on to run the checks
            // or take down the world and its folder.
            for (std::int32_t coins = 0;; ++coins) {
                w.Currency->Coins = coins;
                SaveLoadManager::Save(0);
                // Handed over: the game thread answers the writer's reports once a frame.
                if (writerThread) FileWriter::Pump();
            }
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it has really ended before the folder is examined, and
        // it also clears the dead process away.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A temporary still in the folder shows that some kill so far fell in the middle of a
        // write.
        killedMidWrite += EntriesStartingWith(w.Folder().Path(), "SavedGame0.obsave.tmp.") > 0;
        // LoadGameSaveInfo reads the file without touching the managers and throws when it cannot
        // be read, so a half-written slot would show up here with its round.
        ASSERT_NO_THROW(SaveLoadManager::LoadGameSaveInfo(0)) << "round " << round;
    }
    // Naming the folder again does what a start does: the children are dead by now, so their
    // temporaries count as stale and are removed.
    SaveLoadManager::SetDataDirectory(w.Folder().Path());
    EXPECT_EQ(EntriesStartingWith(w.Folder().Path(), "SavedGame0.obsave.tmp."), 0);
    EXPECT_TRUE(SaveLoadManager::Load(0));
    EXPECT_TRUE(SaveLoadManager::Save(0));
    // Otherwise the test never saw what it is about.
    EXPECT_GT(killedMidWrite, 0);
}

TEST(SaveUnderKill, EveryKillLeavesALoadableSlotAndTheNextStartNoTemporary) {
    KillSavingChildren(false);
}

TEST(SaveUnderKill, EveryKillOfTheWriterThreadLeavesALoadableSlot) {
    KillSavingChildren(true);
}

}  // namespace
}  // namespace torvane
