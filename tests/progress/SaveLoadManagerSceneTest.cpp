/*
 * Drives SaveLoadManager against real files in a temporary folder and checks both what reaches the
 * disk and what comes back. A save gathers the managers' values into one GameSaveInfo and writes
 * it to a slot; a load reads the slot and hands the values back. Snapshot gathers the same values
 * without a file, so comparing snapshots shows whether a load changed anything. Log captures and
 * crash reports show how a failure was told. Most tests build a ProgressWorld first, because
 * SaveLoadManager's state is static and the world gives it a folder and the managers.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "engine/services/BinaryReader.h"
#include "engine/services/BinaryWriter.h"
#include "progress/SaveLoadManager.h"
#include "progress/SaveParticipants.h"
#include "progress/support/ProgressWorld.h"

namespace torvane {
namespace {
namespace fs = std::filesystem;
using testing::CurrentFile;
using testing::ProgressWorld;
using testing::ReadText;
using testing::VersionElevenFile;
using testing::VersionOneFile;
using testing::WriteText;

// The pattern has to cover the whole line, since regex_match does not accept a partial match.
bool HasLine(const LogCapture& log, const char* pattern) {
    const std::regex re(pattern);
    for (const auto& line : log.Lines())
        if (std::regex_match(line, re)) return true;
    return false;
}

// The order of a directory listing is unspecified, so callers must not take the first entry for
// the oldest report.
std::vector<fs::path> CrashReports(const fs::path& folder) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("Crash Report ")) found.push_back(e.path());
    return found;
}

// A closing line break adds no empty line: "a\nb\n" and "a\nb" both give two entries. Empty lines
// in the middle are kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Progress that touches every saved field, so a lost field shows.
void FillManagers(ProgressWorld& w) {
    // The numbers differ from field to field, so two fields written or read in the wrong order
    // show up as well as a lost one.
    CurrencyManager& cm = *w.Currency;
    cm.Coins = 777;
    cm.ActivePattern = 4;
    // Index 231 is the last one a save keeps, so setting it catches a cut that comes one entry too
    // early.
    cm.PatternCollection[4] = cm.PatternCollection[231] = 1;
    cm.ScrollCollection[3] = 1;
    cm.RewardScheduleIndex = 6;
    cm.ModesPlayed = 3;
    cm.MissedPrizeCount = 2;
    cm.StoryBeat3 = true;
    StatManager& s = *w.Stats;
    s.BestScore = 11;
    s.TotalGamesCompleted = 12;
    s.TotalClears = 13;
    s.BestScoreMode2 = 14;
    s.BestScoreMode3 = 15;
    s.DiceRolled = 16;
    s.ScoutedDemon = true;
    s.GamesWithoutAdsCount = 17;
    s.BestScoreMode4 = 18;
    s.BestScoreMode5 = 19;
    GameControl& gc = *w.Control;
    gc.TutorialCompleted = true;
    gc.TipsCompleted = {true, false, false, true, true};
    gc.ZenModeIntroTipCompleted = true;
}

TEST(SaveLoadManager, SaveLoadSaveGivesTheSameBytes) {
    ProgressWorld w;
    FillManagers(w);
    LogCapture log;
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_TRUE(log.Contains("Saving Path: " + SaveLoadManager::SaveSlotPath(0)));
    EXPECT_TRUE(HasLine(log, R"(Save complete in \d+\.\d{2}ms\.)"));
    const std::string first = ReadText(w.SlotPath());
    // The length 2 is given because the second byte is zero; without it the string would end after
    // the first byte.
    EXPECT_EQ(first.substr(0, 2), std::string("\x0F\x00", 2));
    // The byte looked at is at offset 2 + 1 + 32 = 35. The cast is needed because char may be
    // signed, and 0xE8 would then compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(first[2 + 1 + 8 * 4]), 0xE8);
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(ReadText(w.SlotPath()), first);

    const GameSaveInfo before = ProgressWorld::Snapshot();
    // Changing a value in each of three managers makes sure that the load, and not what was left
    // in memory, brings them back.
    w.Currency->Coins = 0;
    w.Stats->BestScore = 0;
    w.Control->TipsCompleted = {};
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_TRUE(HasLine(log, R"(Load complete in \d+\.\d{3}s\.)"));
    EXPECT_TRUE(log.Contains("Loading Save Data Path: " + SaveLoadManager::SaveSlotPath(0)));
    // The collections come back cut to 232 entries; everything else as it was.
    EXPECT_EQ(w.Currency->PatternCollection.size(), 232u);
    EXPECT_EQ(w.Currency->PatternCollection[231], 1);
    GameSaveInfo expected = before;
    expected.PatternCollection.resize(232);
    expected.ScrollCollection.resize(232);
    // The file keeps the date in whole seconds, so any fraction has to go from the expected value
    // too.
    expected.LastRewardDate = std::chrono::floor<std::chrono::seconds>(expected.LastRewardDate);
    EXPECT_EQ(ProgressWorld::Snapshot(), expected);
    ASSERT_TRUE(SaveLoadManager::Save(0));
    // Saving once more after the load must not change the file, although the collections in memory
    // are shorter now. Otherwise the save would drift with every session.
    EXPECT_EQ(ReadText(w.SlotPath()), first);
}

TEST(SaveLoadManager, LoadCopiesACurrentFileIntoTheManagers) {
    ProgressWorld w;
    WriteText(w.SlotPath(), CurrentFile());
    ASSERT_TRUE(SaveLoadManager::Load(0));
    const CurrencyManager& cm = *w.Currency;
    EXPECT_EQ(cm.Coins, 420);
    EXPECT_EQ(cm.ActivePattern, 3);
    // The collections take the file's own lengths, here four and three entries, and are not filled
    // up to 232.
    EXPECT_EQ(cm.PatternCollection, (std::vector<std::int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(cm.ScrollCollection, (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(FormatDate(cm.LastRewardDate), "03/07/2021 16:05:09");
    EXPECT_EQ(cm.RewardScheduleIndex, 4);
    EXPECT_EQ(cm.ModesPlayed, 2);
    EXPECT_EQ(cm.MissedPrizeCount, 2);
    EXPECT_TRUE(cm.StoryBeat2);
    // Both totals agree with the collections: three ones in {1, 1, 0, 1} and two in {1, 0, 1}.
    EXPECT_EQ(cm.UnlockedThemes, 3);
    EXPECT_EQ(cm.TotalScrollsUnlocked, 2);
    const StatManager& s = *w.Stats;
    EXPECT_EQ(s.BestScore, 1234);
    EXPECT_EQ(s.TotalGamesCompleted, 17);
    EXPECT_EQ(s.TotalClears, 6);
    EXPECT_EQ(s.BestScoreMode2, 2222);
    EXPECT_EQ(s.BestScoreMode3, 3333);
    EXPECT_EQ(s.DiceRolled, 31);
    EXPECT_TRUE(s.ScoutedAce);
    EXPECT_EQ(s.GamesWithoutAdsCount, 9);
    EXPECT_EQ(s.BestScoreMode4, 4444);
    EXPECT_EQ(s.BestScoreMode5, 5555);
    const GameControl& gc = *w.Control;
    EXPECT_TRUE(gc.TutorialCompleted);
    EXPECT_EQ(gc.TipsCompleted, (std::array<bool, 5>{true, false, true, true, false}));
    EXPECT_TRUE(gc.PileBonusTipCompleted);
    EXPECT_TRUE(gc.DungeonRunIntroTipCompleted);
    EXPECT_FALSE(gc.ZenModeIntroTipCompleted);
}

TEST(SaveLoadManager, OlderFilesKeepTheLiveScrollsAndClearWhatTheyLack) {
    ProgressWorld w;
    // A scroll that a fresh game would not own makes the kept collection distinguishable from one
    // that was reset.
    w.Currency->ScrollCollection[7] = 1;
    const auto scrolls = w.Currency->ScrollCollection;
    // These are set before the load so that clearing them is visible; values still at their
    // defaults would pass whether or not the load touched them.
    w.Control->TipsCompleted = {true, true, true, true, true};
    w.Control->PileBonusTipCompleted = true;
    w.Currency->LastRewardDate = ProgressClock::Now();
    w.Currency->RewardScheduleIndex = 3;

    WriteText(w.SlotPath(), VersionElevenFile());
    ASSERT_TRUE(SaveLoadManager::Load(0));
    // Scrolls are the exception for older files: the live ones stay, while other fields the file
    // lacks, such as the pile bonus tip and the mode 4 best, go back to their defaults.
    EXPECT_EQ(w.Currency->ScrollCollection, scrolls);
    EXPECT_FALSE(w.Control->PileBonusTipCompleted);
    EXPECT_EQ(w.Stats->BestScoreMode4, 0);

    WriteText(w.SlotPath(), VersionOneFile());
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Currency->ScrollCollection, scrolls);
    EXPECT_EQ(w.Control->TipsCompleted, (std::array<bool, 5>{}));
    // The oldest file brings no reward date, so the earliest one stands in. That lies further back
    // than the longest wait of the schedule, which makes the reward due at once, even though the
    // live date had just been set to now.
    EXPECT_EQ(w.Currency->LastRewardDate, EarliestDate);
    EXPECT_TRUE(w.Currency->RewardCheck());
}

TEST(SaveLoadManager, AFileCutAnywhereFailsAndChangesNothing) {
    ProgressWorld w;
    FillManagers(w);
    // A fixed name makes the path of the report known in advance, so it can be read and removed
    // after every cut.
    SaveLoadManager::RandomFileName = [] { return std::string("abcd1234.xyz"); };
    const GameSaveInfo before = ProgressWorld::Snapshot();
    const std::string file = CurrentFile();
    const fs::path report = w.Folder() / "Crash Report abcd1234.xyz.txt";
    // Every length from 0 to one byte short of the whole file is tried. The managers must stay as
    // they were wherever the data ends, so the values may be handed over only after the entire
    // file has been read.
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        WriteText(w.SlotPath(), file.substr(0, cut));
        LogCapture log;
        EXPECT_FALSE(SaveLoadManager::Load(0)) << cut;
        EXPECT_TRUE(log.Contains("Load Game Failed")) << cut;
        EXPECT_TRUE(HasLine(log, R"(Load complete in \d+\.\d{3}s\.)")) << cut;
        EXPECT_EQ(ProgressWorld::Snapshot(), before) << cut;
        // The report: the date line and the exception's text, nothing else.
        const auto lines = Lines(ReadText(report));
        // Two lines also mean that no log text was carried over, because a load empties the buffer
        // that a report would otherwise append.
        ASSERT_EQ(lines.size(), 2u) << cut;
        EXPECT_EQ(lines[0], FormatDate(ProgressClock::Now()));
        EXPECT_TRUE(lines[1].starts_with("torvane::BinaryReadError: unexpected end of data at byte"))
            << lines[1];
        // Without the removal, a cut that wrote no report could pass on the one left by the cut
        // before it.
        fs::remove(report);
    }
}

TEST(SaveLoadManager, CrashReportsGetFreshRandomNamesAndTheLogBuffer) {
    ProgressWorld w;
    // Lines given to Log are kept in a buffer and end up in a report below the date and the
    // exception's text.
    SaveLoadManager::Log("first line");
    SaveLoadManager::Log("second line");
    SaveLoadManager::SaveCrashReport(std::runtime_error("it broke"));
    SaveLoadManager::SaveCrashReport(std::runtime_error("again"));
    const auto reports = CrashReports(w.Folder().Path());
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& path : reports)
        EXPECT_TRUE(std::regex_match(path.filename().string(),
                                     std::regex(R"(Crash Report [a-z0-9]{8}\.[a-z0-9]{3}\.txt)")))
            << path;
    // The names are random and the listing has no set order, so the exception lines are sorted
    // before they are compared.
    std::vector<std::string> texts = {Lines(ReadText(reports[0]))[1], Lines(ReadText(reports[1]))[1]};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"std::runtime_error: again", "std::runtime_error: it broke"}));
    // Since reports[0] may be either of the two, the buffered lines have to close both: writing a
    // report does not use them up.
    EXPECT_EQ(Lines(ReadText(reports[0])).back(), "second line");

    // A load starts the buffer afresh.
    SaveLoadManager::Load(0);
    EXPECT_TRUE(SaveLoadManager::LogBuffer().empty());
}

TEST(SaveLoadManager, AMissingSlotIsNoErrorAndLeavesNoReport) {
    ProgressWorld w;
    const GameSaveInfo before = ProgressWorld::Snapshot();
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::SaveFileExists(3));
    EXPECT_FALSE(SaveLoadManager::Load(3));
    // The timing line is the one thing logged: an empty slot is a normal state, so there is
    // neither an error nor a file in the folder afterwards.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(HasLine(log, R"(Load complete in \d+\.\d{3}s\.)"));
    EXPECT_EQ(w.Folder().EntryCount(), 0);
    EXPECT_EQ(ProgressWorld::Snapshot(), before);
}

TEST(SaveLoadManager, AFailedSaveKeepsThePreviousFile) {
    struct Case {
        const char* Name;
        bool RemoveCoinManager;
        rlim_t FileSizeLimit;  // 0: none
        const char* Reason;
    };
    // The first case fails while the values are gathered, the second while the file is written: a
    // limit of 100 bytes is too small for a save, and the system then reports the reason looked
    // for.
    const Case cases[] = {
        {"no coin manager", true, 0, "CurrencyManager is missing"},
        {"disk full", false, 100, "File too large"},
    };
    for (const auto& c : cases) {
        ProgressWorld w;
        FillManagers(w);
        ASSERT_TRUE(SaveLoadManager::Save(0));
        const std::string previous = ReadText(w.SlotPath());
        if (c.RemoveCoinManager) {
            w.Currency->GetNode().Destroy();
            w.GetWorld().EndFrame();
            ASSERT_EQ(CurrencyManager::Instance(), nullptr);
        }
        w.Control->TutorialCompleted = false;  // a change the failed save would carry
        LogCapture log;
        bool saved;
        {
            // The limit exists only inside this block, so it is lifted before the checks run and
            // touch files themselves. The optional stays empty for the case without a limit.
            std::optional<testing::FileSizeLimit> limit;
            if (c.FileSizeLimit) limit.emplace(c.FileSizeLimit);
            saved = SaveLoadManager::Save(0);
        }
        EXPECT_FALSE(saved) << c.Name;
        EXPECT_TRUE(log.Contains("Save Game Failed")) << c.Name;
        bool reasonLogged = false;
        for (const auto& line : log.Lines()) reasonLogged |= line.find(c.Reason) != std::string::npos;
        EXPECT_TRUE(reasonLogged) << c.Name;
        EXPECT_TRUE(HasLine(log, R"(Save complete in \d+\.\d{2}ms\.)")) << c.Name;
        EXPECT_EQ(ReadText(w.SlotPath()), previous) << c.Name;
        // One entry is the slot itself. A failed write must clear away its own temporary and must
        // not leave a report in the folder.
        EXPECT_EQ(w.Folder().EntryCount(), 1) << c.Name << ": a temp file was left";
    }
}

TEST(SaveLoadManager, ASaveIntoAFolderThatCannotExistFails) {
    ProgressWorld w;
    WriteText(w.Folder() / "plain file", "not a folder");
    // The path goes through an ordinary file, so no folder can be made there. The save has to fail
    // cleanly, and the entry count shows that nothing was put elsewhere in the folder.
    SaveLoadManager::SetDataDirectory(w.Folder() / "plain file" / "data");
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::Save(0));
    EXPECT_TRUE(log.Contains("Save Game Failed"));
    EXPECT_FALSE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Folder().EntryCount(), 1);
}

TEST(SaveLoadManager, WithoutADataFolderNothingIsWritten) {
    ProgressWorld w;
    // An empty path means that there is no data folder. Save still returns false, so a caller
    // cannot tell this from a failure by the result; the log, which stays free of warnings, makes
    // the difference.
    SaveLoadManager::SetDataDirectory({});
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::Save(0));
    EXPECT_FALSE(SaveLoadManager::SaveFileExists(0));
    // Nowhere to write is not a failed save.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0) << ::testing::PrintToString(log.Lines());
}

TEST(SaveLoadManager, ParticipantsFillInTheirOrderAndCanRefuseALoad) {
    ProgressWorld w;
    FillManagers(w);
    // Stands in for the game screen: its bests win over the statistics', and
    // it takes its values back after the statistics, before GameControl.
    bool controlSeenBefore = true;
    // This and the flag above start at values the checks below reject, so the test also fails if
    // Apply is not called at all.
    int statsBestSeen = -1;
    // The handle keeps the participant registered. It is declared after the variables its Apply
    // holds by reference, so it would be destroyed before them even if the test ended early.
    auto screen = SaveParticipants::Register({
        .Name = "GameManager",
        .FillOrder = SaveParticipants::FillGameManager,
        .ApplyOrder = SaveParticipants::ApplyGameManager,
        .Fill = [](GameSaveInfo& info) { info.BestScore = 999; },
        .Apply =
            [&](const GameSaveInfo&, int) {
                statsBestSeen = StatManager::Instance()->BestScore;
                controlSeenBefore = GameControl::Instance()->TutorialCompleted;
            },
    });
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).BestScore, 999);
    // The saved file says true, so if GameControl took its values back before the screen did, the
    // screen would see true here and not false.
    w.Control->TutorialCompleted = false;
    ASSERT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(statsBestSeen, 999);
    EXPECT_FALSE(controlSeenBefore);
    EXPECT_TRUE(w.Control->TutorialCompleted);

    // A participant that cannot take the values refuses the whole load.
    w.Currency->Coins = 5;
    // This participant only checks. CheckApply runs before any values are handed out, so its
    // exception leaves every manager alone: the coins stay at 5 and do not become the 777 in the
    // file.
    auto refusing = SaveParticipants::Register({
        .Name = "GameManager without its turn engine",
        .ApplyOrder = SaveParticipants::ApplyGameManager,
        .CheckApply = [] { throw std::logic_error("the turn engine is missing"); },
    });
    const GameSaveInfo before = ProgressWorld::Snapshot();
    LogCapture log;
    EXPECT_FALSE(SaveLoadManager::Load(0));
    EXPECT_TRUE(log.Contains("Load Game Failed"));
    EXPECT_EQ(ProgressWorld::Snapshot(), before);
    // The earlier load succeeded, so the single report belongs to the refusal.
    EXPECT_EQ(CrashReports(w.Folder().Path()).size(), 1u);

    // Handles leave the list when they go.
    refusing.Reset();
    screen.Reset();
    // With both handles released, the load goes through again and the statistics take 999 from the
    // file. Saving 3 afterwards proves that the screen's Fill no longer replaces the best score.
    EXPECT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Stats->BestScore, 999);
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).BestScore, 999);
    w.Stats->BestScore = 3;
    ASSERT_TRUE(SaveLoadManager::Save(0));
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).BestScore, 3);
}

TEST(SaveLoadManager, WithoutOptionalManagersTheirFieldsStayEmpty) {
    // Statistics and game control may be absent in both directions: their fields are written as 0
    // or false, and a load passes over them. The currency manager is different, as a save without
    // it fails.
    ProgressWorld w({.Stats = false, .Control = false});
    w.Currency->Coins = 40;
    ASSERT_TRUE(SaveLoadManager::Save(0));
    const GameSaveInfo saved = SaveLoadManager::LoadGameSaveInfo(0);
    EXPECT_EQ(saved.Coins, 40);
    EXPECT_EQ(saved.TotalGamesCompleted, 0);
    EXPECT_FALSE(saved.TutorialCompleted);
    w.Currency->Coins = 0;
    EXPECT_TRUE(SaveLoadManager::Load(0));
    EXPECT_EQ(w.Currency->Coins, 40);
}

TEST(SaveLoadManager, DeleteRemovesTheSlotAndIgnoresAMissingOne) {
    ProgressWorld w;
    ASSERT_TRUE(SaveLoadManager::Save(2));
    EXPECT_TRUE(SaveLoadManager::SaveFileExists(2));
    LogCapture log;
    SaveLoadManager::DeleteSaveFile(2);
    // The second call finds no file and must stay silent, so callers need not check for the slot
    // before they delete it.
    SaveLoadManager::DeleteSaveFile(2);
    EXPECT_FALSE(SaveLoadManager::SaveFileExists(2));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
    EXPECT_EQ(SaveLoadManager::DataPath(), (w.Folder().Path() / "Data.obdata").string());
}

TEST(SaveLoadManager, ADamagedFileIsKeptAsideUnderAFreeName) {
    ProgressWorld w;
    const std::string damaged = CurrentFile().substr(0, 40);
    const std::string slot = SaveLoadManager::SaveSlotPath(0);
    // The second round finds ".damaged" taken by the first, so the number goes up and the earlier
    // file is not overwritten.
    for (const char* suffix : {".damaged", ".damaged-2"}) {
        WriteText(slot, damaged);
        ASSERT_FALSE(SaveLoadManager::Load(0));
        EXPECT_EQ(SaveLoadManager::KeepDamagedFileAside(0), slot + suffix);
        EXPECT_FALSE(SaveLoadManager::SaveFileExists(0));
        EXPECT_EQ(ReadText(slot + suffix), damaged);
    }
    // The slot is empty after the last move, and the empty result tells the caller that there was
    // nothing to keep.
    EXPECT_EQ(SaveLoadManager::KeepDamagedFileAside(0), "");
}

TEST(SaveLoadManager, ColoursWriteTheirChannelsInOrder) {
    BinaryWriter writer;
    SaveLoadManager::Write(writer, {10, 20, 30, 40}, true);
    SaveLoadManager::Write(writer, {50, 60, 70, 80}, false);
    // The first colour writes four bytes, 10, 20, 30 and 40 in hexadecimal. The second writes
    // three, because false leaves its alpha of 80 out.
    EXPECT_EQ(writer.Bytes(), std::string("\x0A\x14\x1E\x28\x32\x3C\x46"));
    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(SaveLoadManager::ReadColor32(reader, true), (SaveLoadManager::Color32{10, 20, 30, 40}));
    // The reader must be given the same flag as the writer, since the bytes do not say whether
    // alpha is there. Without it the colour comes back opaque, 255, and the 80 is lost.
    EXPECT_EQ(SaveLoadManager::ReadColor32(reader, false), (SaveLoadManager::Color32{50, 60, 70, 255}));
}

}  // namespace
}  // namespace torvane
