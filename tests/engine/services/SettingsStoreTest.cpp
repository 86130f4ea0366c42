#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/SettingsStore.h"
#include "support/TempFiles.h"

namespace torvane {
namespace {
using testing::DeadProcessId;
using testing::FileSizeLimit;
using testing::HangGuard;
using testing::MakeFifo;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

TEST(SettingsStore, FreshInstallReadsDefaultsSilentlyAndWritesNothing) {
    TempFolder tmp;
    LogCapture log;
    SettingsStore store(tmp / "config" / "settings.json");
    EXPECT_FLOAT_EQ(store.GetFloat("Sfx Volume", 1.0f), 1.0f);
    EXPECT_EQ(store.GetInt("Messy Piles", 1), 1);
    EXPECT_FALSE(store.HasKey("Night Mode"));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(Files::Exists(tmp / "config"));
}

TEST(SettingsStore, ChangesAreOnDiskAtOnceAndReadBackExactly) {
    TempFolder tmp;
    const auto file = tmp / "config" / "settings.json";
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.SetFloat("Music Volume", 0.55f));
        EXPECT_TRUE(store.SetInt("Night Mode", 0));
        EXPECT_TRUE(Files::Exists(file));  // no Save() needed
    }
    SettingsStore again(file);
    EXPECT_EQ(again.GetFloat("Music Volume", 1.0f), 0.55f);
    EXPECT_EQ(again.GetInt("Night Mode", 1), 0);
    EXPECT_TRUE(again.HasKey("Night Mode"));
    // Readable by hand: the float is written in its short form.
    EXPECT_NE(ReadText(file).find("0.55"), std::string::npos);
    EXPECT_EQ(ReadText(file).find("0.550000"), std::string::npos);
}

TEST(SettingsStore, NumbersReadAcrossIntAndFloat) {
    TempFolder tmp;
    WriteText(tmp / "settings.json", R"({"a": 1, "b": 0.5, "c": 2.0, "d": 99999999999})");
    SettingsStore store(tmp / "settings.json");
    EXPECT_EQ(store.GetFloat("a", 0), 1.0f);
    EXPECT_EQ(store.GetInt("b", 7), 7);  // not a whole number
    EXPECT_EQ(store.GetInt("c", 7), 2);
    EXPECT_EQ(store.GetInt("d", 7), 7);  // out of range for an int
}

struct DamagedCase {
    const char* Name;
    const char* Text;
    const char* Problem;  // part of the one warning
    bool KeepsGoodKey;    // "Night Mode": 0 survives beside the fault
};

TEST(SettingsStore, DamagedFileGivesDefaultsWithOneWarningAndIsLeftAlone) {
    const DamagedCase cases[] = {
        {"bad JSON", "{\"Night Mode\": 0,\n \"Sfx Volume\": }", "line 2", false},
        {"not an object", "[1, 2]", "array", false},
        {"empty", "", "parse error", false},
        {"wrong types", R"({"Night Mode": 0, "Sfx Volume": "loud", "Messy Piles": [1]})", "\"Sfx Volume\"",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder tmp;
        const auto file = tmp / "settings.json";
        WriteText(file, c.Text);

        LogCapture log;
        SettingsStore store(file);
        EXPECT_EQ(store.GetFloat("Sfx Volume", 1.0f), 1.0f);
        EXPECT_EQ(store.GetInt("Messy Piles", 1), 1);
        EXPECT_EQ(store.GetInt("Night Mode", 1), c.KeepsGoodKey ? 0 : 1);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning);
        EXPECT_NE(log.Entries()[0].Text.find(file.string()), std::string::npos) << log.Entries()[0].Text;
        EXPECT_NE(log.Entries()[0].Text.find(c.Problem), std::string::npos) << log.Entries()[0].Text;

        // Reading leaves the damaged file as it was...
        EXPECT_EQ(ReadText(file), c.Text);

        // ...a real change does, with a file that loads cleanly again.
        ASSERT_TRUE(store.SetInt("Night Mode", 1 - store.GetInt("Night Mode", 1)));
        EXPECT_TRUE(nlohmann::json::accept(ReadText(file)));
        log.Clear();
        SettingsStore reread(file);
        EXPECT_EQ(reread.GetInt("Night Mode", 5), c.KeepsGoodKey ? 1 : 0);
        EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), c.KeepsGoodKey ? 1 : 0);
    }
}

TEST(SettingsStore, UnchangedValueDoesNotRewriteTheFile) {
    TempFolder tmp;
    const auto file = tmp / "settings.json";
    SettingsStore store(file);
    ASSERT_TRUE(store.SetInt("Camera Effects On", 1));
    WriteText(file, "{\"Camera Effects On\": 1, \"marker\": 1}");
    ASSERT_TRUE(store.SetInt("Camera Effects On", 1));
    EXPECT_NE(ReadText(file).find("marker"), std::string::npos);
}

TEST(SettingsStore, UnknownKeysSurviveAChange) {
    TempFolder tmp;
    const auto file = tmp / "settings.json";
    WriteText(file, R"({"Future Option": 3, "Night Mode": 1})");
    SettingsStore store(file);
    store.SetInt("Night Mode", 0);
    auto json = nlohmann::json::parse(ReadText(file));
    EXPECT_EQ(json["Future Option"], 3);
    EXPECT_EQ(json["Night Mode"], 0);
}

TEST(SettingsStore, FailedWriteKeepsValueInMemoryAndLogsOnce) {
    TempFolder tmp;
    WriteText(tmp / "config", "a file where the folder should be");
    LogCapture log;
    SettingsStore store(tmp / "config" / "settings.json");
    EXPECT_FALSE(store.SetFloat("Sfx Volume", 0.0f));
    EXPECT_FALSE(store.SetFloat("Sfx Volume", 0.5f));
    EXPECT_EQ(store.GetFloat("Sfx Volume", 1.0f), 0.5f);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

TEST(SettingsStore, FailedWriteLeavesThePreviousFile) {
    TempFolder tmp;
    const auto file = tmp / "settings.json";
    SettingsStore store(file);
    ASSERT_TRUE(store.SetInt("Night Mode", 1));
    const std::string before = ReadText(file);
    {
        FileSizeLimit limit(4);
        EXPECT_FALSE(store.SetInt("Night Mode", 0));
    }
    EXPECT_EQ(ReadText(file), before);
    EXPECT_EQ(tmp.EntryCount(), 1);
    // The next successful write catches up.
    EXPECT_TRUE(store.SetInt("Messy Piles", 0));
    EXPECT_EQ(SettingsStore(file).GetInt("Night Mode", 1), 0);
}

TEST(SettingsStore, NonFiniteFloatIsRefused) {
    SettingsStore store;  // in memory
    LogCapture log;
    ASSERT_TRUE(store.SetFloat("Sfx Volume", 0.25f));
    EXPECT_FALSE(store.SetFloat("Sfx Volume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(store.SetFloat("Sfx Volume", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(store.GetFloat("Sfx Volume", 1.0f), 0.25f);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 2);
}

// {"Sfx Volume": 0.25, "k1": 1, "k2": 1, ...}: a good key first, then filler.
std::string ManyKeys(int count) {
    std::string text = "{\"Sfx Volume\": 0.25";
    for (int i = 1; i < count; ++i) text += ",\"k" + std::to_string(i) + "\":1";
    return text + "}";
}

TEST(SettingsStore, AnOversizedFileOrOneWithTooManyKeysReadsAsDefaults) {
    struct Case {
        const char* Name;
        std::string Text;
        const char* Problem;
    };
    const Case cases[] = {
        // 300,000 keys once took most of a minute before the window opened.
        {"300,000 keys", ManyKeys(300000), "too large"},
        {"small but 257 keys", ManyKeys(257), "more than 256 keys"},
        {"keys nested in a value", R"({"Sfx Volume": 0.25, "x": )" + ManyKeys(300) + "}",
         "more than 256 keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder tmp;
        WriteText(tmp / "settings.json", c.Text);
        LogCapture log;
        SettingsStore store(tmp / "settings.json");
        EXPECT_EQ(store.GetFloat("Sfx Volume", 1.0f), 1.0f);
        ASSERT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
        EXPECT_NE(log.Entries()[0].Text.find(c.Problem), std::string::npos) << log.Entries()[0].Text;
    }
    // Right at the cap it still reads.
    TempFolder tmp;
    WriteText(tmp / "settings.json", ManyKeys(256));
    EXPECT_EQ(SettingsStore(tmp / "settings.json").GetFloat("Sfx Volume", 1.0f), 0.25f);
}

TEST(SettingsStore, AFifoInPlaceOfTheFileIsNeitherReadNorReplaced) {
    TempFolder tmp;
    const auto file = tmp / "settings.json";
    ASSERT_TRUE(MakeFifo(file));
    HangGuard guard(10);
    LogCapture log;
    SettingsStore store(file);
    EXPECT_EQ(store.GetInt("Night Mode", 1), 1);
    ASSERT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
    EXPECT_NE(log.Entries()[0].Text.find("not a regular file"), std::string::npos) << log.Entries()[0].Text;
    // A change lasts for this run; the FIFO stays what it is.
    EXPECT_FALSE(store.SetInt("Night Mode", 0));
    EXPECT_EQ(store.GetInt("Night Mode", 1), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST(SettingsStore, StaleTempsOfTheFileAreRemovedWhenItIsRead) {
    TempFolder tmp;
    const std::string dead = std::to_string(DeadProcessId());
    WriteText(tmp / ("settings.json.tmp." + dead + ".1"), "{");
    WriteText(tmp / ("SavedGame0.obsave.tmp." + dead + ".1"), "not ours to tidy");
    SettingsStore store(tmp / "settings.json");
    EXPECT_FALSE(Files::Exists(tmp / ("settings.json.tmp." + dead + ".1")));
    EXPECT_TRUE(Files::Exists(tmp / ("SavedGame0.obsave.tmp." + dead + ".1")));
}

}  // namespace
}  // namespace torvane
