/*
 * Checks the binary save format and the date text inside it by reading fixture files of versions
 * 1, 11 and the current one, changing or cutting their bytes, and comparing the records that come
 * out. A file starts with a two-byte version, and each later version appends fields, so an older
 * file fills a leading part of the record and leaves the rest at its defaults. Several tests
 * compute byte offsets by hand from this layout, so a change to the order or size of a field has
 * to be carried into those sums. The last tests cover dates alone: one written form, many accepted
 * ones, and the conversion to local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/services/BinaryReader.h"
#include "engine/services/BinaryWriter.h"
#include "progress/GameSaveInfo.h"
#include "progress/SaveLoadManager.h"
#include "progress/support/SaveFixtures.h"

namespace torvane {
namespace {
using testing::Bytes;
using testing::CurrentFile;
using testing::VersionElevenFile;
using testing::VersionOneFile;
namespace chr = std::chrono;

// Goes through the byte-level reader, so no file on disk is involved. A BinaryReadError passes
// through to the caller, and the version is handed out only when asked for.
GameSaveInfo Read(const std::string& file, int* version = nullptr) {
    int v = 0;
    GameSaveInfo info = SaveLoadManager::ReadSaveBytes(file, v);
    if (version) *version = v;
    return info;
}

LocalDateTime Date(int y, unsigned m, unsigned d, int h, int min, int s) {
    return LocalDateTime{chr::local_days{chr::year{y} / m / d}} + chr::hours{h} + chr::minutes{min} +
           chr::seconds{s};
}

// Shared by the version 1 and version 11 tests, because the newer file begins with the same ten
// fields.
void ExpectVersionOneFields(const GameSaveInfo& info) {
    EXPECT_TRUE(info.TutorialCompleted);
    EXPECT_EQ(info.Coins, 420);
    EXPECT_EQ(info.BestScore, 1234);
    EXPECT_EQ(info.TotalGamesCompleted, 17);
    EXPECT_EQ(info.TotalClears, 6);
    EXPECT_EQ(info.BestScoreMode2, 2222);
    EXPECT_EQ(info.BestScoreMode3, 3333);
    EXPECT_EQ(info.ActivePattern, 3);
    EXPECT_EQ(info.ActiveCardBack, 0);
    EXPECT_EQ(info.PatternCollection, (std::vector<std::int32_t>{1, 1, 0, 1}));
}

TEST(GameSaveInfoLoad, VersionOneReadsTenFieldsAndLeavesTheRestEmpty) {
    LogCapture log;
    int version = 0;
    const GameSaveInfo info = Read(VersionOneFile(), &version);
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(log.Contains("loading, file version: 1"));
    ExpectVersionOneFields(info);

    GameSaveInfo expected;
    expected.TutorialCompleted = true;
    expected.Coins = 420;
    expected.BestScore = 1234;
    expected.TotalGamesCompleted = 17;
    expected.TotalClears = 6;
    expected.BestScoreMode2 = 2222;
    expected.BestScoreMode3 = 3333;
    expected.ActivePattern = 3;
    expected.PatternCollection = {1, 1, 0, 1};
    // The reward date is the earliest one, so the next timed reward is due at once.
    EXPECT_EQ(info.LastRewardDate, EarliestDate);
    // Comparing whole records also catches a later field that was filled by mistake, which checks
    // on single fields would miss.
    EXPECT_EQ(info, expected);
}

TEST(GameSaveInfoLoad, VersionElevenStopsBeforeTheScrollCollection) {
    const GameSaveInfo info = Read(VersionElevenFile());
    ExpectVersionOneFields(info);
    EXPECT_EQ(info.LastRewardDate, Date(2021, 3, 7, 16, 5, 9));
    EXPECT_EQ(info.RewardScheduleIndex, 4);
    EXPECT_TRUE(info.Tip1Completed);
    EXPECT_FALSE(info.Tip2Completed);
    EXPECT_TRUE(info.Tip3Completed);
    EXPECT_EQ(info.DiceRolled, 31);
    EXPECT_EQ(info.ModesPlayed, 2);
    EXPECT_TRUE(info.ScoutedAce);
    EXPECT_FALSE(info.ScoutedDemon);
    EXPECT_EQ(info.MissedPrizeCount, 2);
    EXPECT_TRUE(info.Tip4Completed);
    EXPECT_FALSE(info.Tip5Completed);
    EXPECT_TRUE(info.StoryBeat2);
    EXPECT_EQ(info.GamesWithoutAdsCount, 9);
    // Nothing from versions 12 to 15.
    EXPECT_TRUE(info.ScrollCollection.empty());
    // The defaults are what a player upgrading from version 11 starts with: no scrolls, no scores
    // in the two later modes and the new tips not yet shown.
    EXPECT_FALSE(info.PileBonusTipCompleted);
    EXPECT_EQ(info.BestScoreMode4, 0);
    EXPECT_EQ(info.BestScoreMode5, 0);
    EXPECT_FALSE(info.DungeonRunIntroTipCompleted);
    EXPECT_FALSE(info.ZenModeIntroTipCompleted);
}

TEST(GameSaveInfoLoad, CurrentFileReadsEveryFieldAndWritesTheSameBytes) {
    const std::string file = CurrentFile();
    const GameSaveInfo info = Read(file);
    EXPECT_EQ(info.ScrollCollection, (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_TRUE(info.PileBonusTipCompleted);
    EXPECT_EQ(info.BestScoreMode4, 4444);
    EXPECT_EQ(info.BestScoreMode5, 5555);
    // The Dungeon Run flag comes first in the file.
    EXPECT_TRUE(info.DungeonRunIntroTipCompleted);
    EXPECT_FALSE(info.ZenModeIntroTipCompleted);

    // Writing must reproduce the fixture byte for byte, which also pins the reserved flags that
    // the record does not hold.
    EXPECT_EQ(SaveLoadManager::WriteSaveBytes(info), file);
}

// Versions outside 1..15 read as the nearest end; bytes after field 36 are ignored.
TEST(GameSaveInfoLoad, VersionsOutsideTheRangeReadAsTheNearestEnd) {
    const GameSaveInfo current = Read(CurrentFile());
    for (std::int16_t v : {16, 99, 32767}) {
        LogCapture log;
        // The extra bytes must neither be read as fields nor cause a failure.
        const std::string file = CurrentFile(v) + std::string("trailing bytes");
        EXPECT_EQ(Read(file), current) << v;
        EXPECT_TRUE(log.Contains("loading, file version: " + std::to_string(v)));
    }
    const GameSaveInfo one = Read(VersionOneFile());
    for (std::int16_t v : {0, -1, -32768}) {
        std::string file = VersionOneFile();
        // The version is stored low byte first: -32768 is 0x8000 and becomes 00 80, while -1
        // becomes FF FF.
        file[0] = static_cast<char>(v & 0xFF);
        file[1] = static_cast<char>((v >> 8) & 0xFF);
        // The 40 added bytes would appear as nonzero fields if the reader went on past the version
        // 1 part.
        EXPECT_EQ(Read(file + std::string(40, '\x7F')), one) << v;
    }
}

TEST(GameSaveInfoLoad, ReservedFlagsChangeNothing) {
    const GameSaveInfo expected = Read(CurrentFile());
    // Positions of reserved flags C, D, A, B in the current fixture.
    const std::string file = CurrentFile();
    // Adds up to 72: version 2, flag 1, eight integers 32, count byte 1, four entries 16, then a
    // length byte and 19 characters of date.
    const std::size_t dateEnd = 2 + 1 + 8 * 4 + 1 + 4 * 4 + 1 + 19;  // version .. field 11
    // Skips the reward index and three tip flags, giving 79. The same way of counting puts the
    // others at 96, 100 and 119.
    const std::size_t c = dateEnd + 4 + 3;
    const std::size_t d = c + 1 + 4 + 4 + 1 + 1 + 4 + 1 + 1;
    const std::size_t a = d + 1 + 3;
    const std::size_t b = a + 1 + 4 + 1 + 3 * 4 + 1;
    // These four checks tie the computed offsets to the fixture. If the layout moves, the test
    // stops here instead of changing unrelated bytes.
    ASSERT_EQ(file[c], '\x01');
    ASSERT_EQ(file[d], '\x01');
    ASSERT_EQ(file[a], '\x00');
    ASSERT_EQ(file[b], '\x00');
    // 0x7F is neither of the two usual flag values, so a reader that rejected odd flags would fail
    // here.
    for (char value : {'\x00', '\x01', '\x7F'}) {
        std::string changed = file;
        changed[a] = changed[b] = changed[c] = changed[d] = value;
        EXPECT_EQ(Read(changed), expected) << int(value);
    }
}

TEST(GameSaveInfoSave, CollectionsOfAThousandWriteCount232) {
    GameSaveInfo info;
    info.PatternCollection.assign(1000, 0);
    // Index 231 is the last one that survives a count of 232, so both ends of the kept range are
    // marked.
    info.PatternCollection[0] = info.PatternCollection[231] = 1;
    info.PatternCollection[500] = 1;  // beyond the count byte's reach: lost
    info.ScrollCollection.assign(1000, 0);
    const std::string file = SaveLoadManager::WriteSaveBytes(info);

    const std::size_t date = std::string("01/01/0001 00:00:00").size();
    // The count is a single byte, so 1000 is written as 1000 - 3 * 256 = 232. Two collections of
    // 232 four-byte entries take 1856 bytes, and the other fields with the count bytes take 80,
    // which makes 1936. The version and the date with its length byte are added separately.
    EXPECT_EQ(file.size(), 2 + 1936 + 1 + date);
    const std::size_t patternCount = 2 + 1 + 8 * 4;
    // The cast is needed because 0xE8 is negative where char is signed and would not compare
    // equal.
    EXPECT_EQ(static_cast<unsigned char>(file[patternCount]), 0xE8);

    GameSaveInfo back = Read(file);
    ASSERT_EQ(back.PatternCollection.size(), 232u);
    ASSERT_EQ(back.ScrollCollection.size(), 232u);
    EXPECT_EQ(back.PatternCollection[231], 1);
    // Saving the loaded record writes 232 again, and the same bytes.
    EXPECT_EQ(SaveLoadManager::WriteSaveBytes(back), file);
}

TEST(GameSaveInfoLoad, EveryCutOfAFileFailsWithTheOffsetInside) {
    for (const std::string& file : {VersionOneFile(), VersionElevenFile(), CurrentFile()}) {
        // Covers each proper prefix, from the empty file to one byte short, so no field may be
        // left at its default quietly because the data ran out.
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            int version = 0;
            try {
                SaveLoadManager::ReadSaveBytes(std::string_view(file).substr(0, cut), version);
                ADD_FAILURE() << "cut at " << cut << " of " << file.size() << " loaded";
            } catch (const BinaryReadError& e) {
                // The reported offset may equal the cut, where the missing byte would be, but must
                // not point beyond it.
                EXPECT_LE(e.Offset(), cut);
            }
        }
    }
}

TEST(GameSaveInfoLoad, HostileDateTextsFailAtTheDate) {
    // Gives 52, the position of the date's length byte; the text begins at 53. The checks below
    // accept either, so the error must name the date and not a later field.
    const std::size_t dateAt = 2 + 1 + 8 * 4 + 1 + 4 * 4;
    // Besides plain nonsense, the list has an empty text, a day that February lacks, a good date
    // with a newline after it and two bytes that are not valid UTF-8.
    for (std::string text : {std::string(""), std::string("yesterday"), std::string("02/30/2021 10:00:00"),
                             std::string("03/07/2021 16:05:09\n"), std::string("\xFF\xFE", 2)}) {
        Bytes b;
        // Version 11 is used because a version 1 file ends before the date.
        b.I16(11);
        // The integer after the date gives the reader something to go on with, so a bad text that
        // was accepted would not fail right behind it for lack of data.
        testing::VersionOneFields(b).Text(text).I32(0);
        try {
            Read(b.Str());
            ADD_FAILURE() << "date \"" << text << "\" loaded";
        } catch (const BinaryReadError& e) {
            EXPECT_GE(e.Offset(), dateAt) << text;
            EXPECT_LE(e.Offset(), dateAt + 1) << text;
        }
    }
}

TEST(DateText, WritesOneFixedFormAndReadsItBack) {
    // Fractions are cut off, not rounded: 0.999999 s after 07:03:00 is still written as 07:03:00.
    EXPECT_EQ(FormatDate(Date(2024, 2, 29, 7, 3, 0) + chr::microseconds(999999)), "02/29/2024 07:03:00");
    EXPECT_EQ(FormatDate(EarliestDate), "01/01/0001 00:00:00");
    EXPECT_EQ(FormatDate(Date(9999, 12, 31, 23, 59, 59)), "12/31/9999 23:59:59");
    for (auto when : {EarliestDate, Date(2024, 2, 29, 7, 3, 0), Date(1999, 12, 31, 23, 59, 59)})
        EXPECT_EQ(ParseDate(FormatDate(when)), when);
}

// "Now" is the local wall clock: the zone's offset is added, not taken away.
TEST(DateText, NowIsTheLocalWallClock) {
    const char* old = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    const auto moment = chr::sys_days{chr::year{2024} / 7 / 1} + chr::hours{12} + chr::milliseconds{250};
    // In this notation the number counts hours west of UTC, so its sign is opposite to the name:
    // `<+03>-3` is three hours ahead and turns 12:00 into 15:00, while `<-10>10` gives 02:00.
    const std::pair<const char*, const char*> zones[] = {{"UTC0", "07/01/2024 12:00:00"},
                                                         {"<+03>-3", "07/01/2024 15:00:00"},
                                                         {"<-10>10", "07/01/2024 02:00:00"}};
    for (auto [zone, expected] : zones) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // A failed EXPECT lets the loop go on, so the zone is still restored below; an ASSERT
        // would leave the test zone set for the tests that follow.
        EXPECT_EQ(FormatDate(ProgressClock::ToLocal(moment)), expected) << zone;
    }
    // A variable that was not set has to be removed again, since an empty TZ is not the same as
    // none.
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(DateText, ParsesLooserUsAndOtherCulturesFormsAndRefusesTheRest) {
    // An empty expectation means that the text must be refused.
    struct Case {
        const char* Text;
        std::optional<LocalDateTime> Expected;
    };
    // With slashes the month comes first, unless the first number is above 12: 13/07 is read as 13
    // July, and 13/13 fits neither way. Dots and dashes put the day first, and a leading
    // four-digit year takes slashes or dashes but not dots. On the 12-hour clock 12 AM is hour 0
    // and 12 PM stays 12, so 13 PM is refused. Two-digit years are refused in each form.
    const Case cases[] = {
        {"3/7/2021 4:05:09 PM", Date(2021, 3, 7, 16, 5, 9)},
        {"3/7/2021 12:05:09 AM", Date(2021, 3, 7, 0, 5, 9)},
        {"12/31/2021 12:00 pm", Date(2021, 12, 31, 12, 0, 0)},
        {"03/07/2021 16:05", Date(2021, 3, 7, 16, 5, 0)},
        // Other cultures' general forms: a machine's date format changed.
        {"24.12.2026 08:54:26", Date(2026, 12, 24, 8, 54, 26)},
        {"24-12-2026 8:54", Date(2026, 12, 24, 8, 54, 0)},
        {"13/07/2021 16:05:09", Date(2021, 7, 13, 16, 5, 9)},
        {"2026/12/24 8:54:26", Date(2026, 12, 24, 8, 54, 26)},
        {"2026-12-24T08:54:26", Date(2026, 12, 24, 8, 54, 26)},
        {"2026-12-24 08:54:26.9999999", Date(2026, 12, 24, 8, 54, 26)},
        {"13/13/2021 16:05:09", std::nullopt},
        {"24.13.2026 08:54:26", std::nullopt},
        {"24.12.26 08:54:26", std::nullopt},
        {"2026.12.24 08:54:26", std::nullopt},
        {"24.12.2026T08:54:26", std::nullopt},
        {"2026-12-24T08:54:26.", std::nullopt},
        {"2026-12-24T08:54:26+25:00", std::nullopt},
        {"2026-12-24T08:54:26 Z", std::nullopt},
        {"00/07/2021 16:05:09", std::nullopt},
        {"02/29/2023 16:05:09", std::nullopt},
        {"03/07/0000 16:05:09", std::nullopt},
        {"03/07/2021 24:00:00", std::nullopt},
        {"03/07/2021 13:05:09 PM", std::nullopt},
        {"03/07/2021 16:60:09", std::nullopt},
        {"03/07/21 16:05:09", std::nullopt},
        {"03/07/2021T16:05:09", std::nullopt},
        {"03/07/2021 16:05:09 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDate(c.Text), c.Expected) << c.Text;

    // A moment with an offset is shown in local time, whatever this machine's zone.
    const auto moment = chr::sys_days{chr::year{2026} / 12 / 24} + chr::hours{8} + chr::minutes{54} + chr::seconds{26};
    // The expected value goes through the same conversion as the clock, so the comparison does not
    // depend on the zone the test runs in.
    const LocalDateTime local = ProgressClock::ToLocal(moment);
    // All four name 08:54:26 UTC. For example, 03:24:26 at -0530 is 5 h 30 m behind, and adding
    // that gives 08:54:26. The half second in the last one is dropped.
    for (const char* text : {"2026-12-24T08:54:26Z", "2026-12-24T09:54:26+01:00", "2026-12-24T03:24:26-0530",
                             "2026-12-24T10:54:26.5+02"})
        EXPECT_EQ(ParseDate(text), local) << text;
    // Far beyond the years a nanosecond clock can hold; the fuzzer found it overflowing.
    const auto far = ParseDate("7268-12-28T08:54:26Z");
    // Must stop the test on failure, because the next line reads the value.
    ASSERT_TRUE(far);
    // Compares the year alone, since the hour depends on the machine's zone and no zone offset can
    // move 28 December into another year.
    EXPECT_EQ(FormatDate(*far).substr(6, 4), "7268");
}

}  // namespace
}  // namespace torvane
