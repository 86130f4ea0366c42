#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/services/Files.h"
#include "support/TempFiles.h"

namespace torvane {
namespace {
namespace fs = std::filesystem;
using testing::DeadProcessId;
using testing::FileSizeLimit;
using testing::HangGuard;
using testing::MakeFifo;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Error codes are true on failure; this says so at the call site.
bool Failed(std::error_code ec) {
    return static_cast<bool>(ec);
}

Files::Env FakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

struct ResolveCase {
    const char* Name;
    std::map<std::string, std::string> Env;
    const char* Data;
    const char* Config;
};

TEST(FilesResolve, FollowsXdgVariablesAndHomeDefaults) {
    const ResolveCase cases[] = {
        {"both set",
         {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}},
         "/d/torvane",
         "/c/torvane"},
        {"unset", {{"HOME", "/h"}}, "/h/.local/share/torvane", "/h/.config/torvane"},
        {"empty",
         {{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
         "/h/.local/share/torvane",
         "/h/.config/torvane"},
        {"relative ignored",
         {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", "/c"}},
         "/h/.local/share/torvane",
         "/c/torvane"},
        {"no HOME needed when both set",
         {{"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}},
         "/d/torvane",
         "/c/torvane"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto files = Files::Resolve(std::nullopt, error, FakeEnv(c.Env));
        ASSERT_TRUE(files) << c.Name << ": " << error;
        EXPECT_EQ(files->DataDir(), fs::path(c.Data)) << c.Name;
        EXPECT_EQ(files->ConfigDir(), fs::path(c.Config)) << c.Name;
    }
}

TEST(FilesResolve, ARelativeHomeIsIgnoredLikeARelativeXdgValue) {
    std::string error;
    auto files = Files::Resolve(std::nullopt, error, FakeEnv({{"HOME", "games/home"}}));
    if (!files) {  // no user database entry either: refused, never relative
        EXPECT_NE(error.find("no home folder"), std::string::npos) << error;
        return;
    }
    // The user database's home stands in; never a folder under wherever the game was started.
    EXPECT_TRUE(files->DataDir().is_absolute()) << files->DataDir();
    EXPECT_TRUE(files->ConfigDir().is_absolute()) << files->ConfigDir();
    EXPECT_EQ(files->DataDir().string().find("games/home"), std::string::npos);
}

TEST(FilesResolve, ReadsTheRealEnvironment) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/xdg-data-for-test", 1);
    std::string error;
    auto files = Files::Resolve(std::nullopt, error);
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(files) << error;
    EXPECT_EQ(files->DataDir(), fs::path("/xdg-data-for-test/torvane"));
}

TEST(FilesResolve, DataDirOverridePutsBothFoldersThere) {
    auto env = FakeEnv({{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}});
    std::string error;
    auto files = Files::Resolve(fs::path("/games/x/../torvane-data"), error, env);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->DataDir(), fs::path("/games/torvane-data"));
    EXPECT_EQ(files->ConfigDir(), fs::path("/games/torvane-data"));
    EXPECT_EQ(files->DataPath("SavedGame0.obsave"), fs::path("/games/torvane-data/SavedGame0.obsave"));

    auto relative = Files::Resolve(fs::path("here"), error, env);
    ASSERT_TRUE(relative);
    EXPECT_TRUE(relative->DataDir().is_absolute());
    EXPECT_EQ(relative->DataDir().filename(), "here");

    EXPECT_FALSE(Files::Resolve(fs::path(""), error, env));
    EXPECT_NE(error.find("--data-dir"), std::string::npos);
}

TEST(FilesHelpers, CreateFoldersFailsWhenAParentIsAFile) {
    TempFolder tmp;
    WriteText(tmp / "file", "x");
    Files inside(tmp / "file" / "data", tmp / "file" / "config");
    EXPECT_TRUE(Failed(inside.CreateFolders()));

    Files fine(tmp / "a" / "data", tmp / "a" / "config");
    EXPECT_FALSE(Failed(fine.CreateFolders()));
    EXPECT_TRUE(fs::is_directory(fine.DataDir()));
    EXPECT_TRUE(fs::is_directory(fine.ConfigDir()));
}

TEST(FilesHelpers, ReadFileReportsMissingFoldersAndOversizedFiles) {
    TempFolder tmp;
    WriteText(tmp / "f", "hello");
    auto ok = Files::ReadFile(tmp / "f");
    EXPECT_TRUE(ok.Ok());
    EXPECT_EQ(ok.Bytes, "hello");

    EXPECT_EQ(Files::ReadFile(tmp / "missing").Error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(Files::ReadFile(tmp.Path()).Error, std::errc::is_a_directory);
    auto big = Files::ReadFile(tmp / "f", 4);
    EXPECT_EQ(big.Error, std::errc::file_too_large);
    EXPECT_TRUE(big.Bytes.empty());

    EXPECT_FALSE(Failed(Files::Delete(tmp / "missing")));
    EXPECT_FALSE(Failed(Files::Delete(tmp / "f")));
    EXPECT_FALSE(Files::Exists(tmp / "f"));
}

TEST(FilesHelpers, ReadFileRefusesAFifoAtOnceAndADeviceUnread) {
    TempFolder tmp;
    ASSERT_TRUE(MakeFifo(tmp / "fifo"));
    HangGuard guard(10);
    const auto fifo = Files::ReadFile(tmp / "fifo");
    EXPECT_EQ(fifo.Error, Files::NotRegularFile());
    EXPECT_EQ(fifo.Error.message(), "not a regular file");
    // /dev/zero would never end; it is refused before a byte is read.
    EXPECT_EQ(Files::ReadFile("/dev/zero").Error, Files::NotRegularFile());
}

TEST(FilesWriteAtomic, ReplacesTheFileAndLeavesNoTempBehind) {
    TempFolder tmp;
    const auto target = tmp / "SavedGame0.obsave";
    ASSERT_FALSE(Failed(Files::WriteFileAtomic(target, "first")));
    ASSERT_FALSE(Failed(Files::WriteFileAtomic(target, std::string("sec\0nd", 6))));
    EXPECT_EQ(ReadText(target), std::string("sec\0nd", 6));
    EXPECT_EQ(tmp.EntryCount(), 1);
}

TEST(FilesWriteAtomic, AFailedWriteKeepsThePreviousFile) {
    TempFolder tmp;
    const auto target = tmp / "SavedGame0.obsave";
    ASSERT_FALSE(Failed(Files::WriteFileAtomic(target, "the old complete save")));
    {
        // The disk "fills up" half way through the new file.
        FileSizeLimit limit(8);
        auto ec = Files::WriteFileAtomic(target, std::string(64, 'n'));
        EXPECT_EQ(ec, std::errc::file_too_large);
    }
    EXPECT_EQ(ReadText(target), "the old complete save");
    EXPECT_EQ(tmp.EntryCount(), 1);
}

TEST(FilesWriteAtomic, FailsCleanlyWhereNoFileCanBeWritten) {
    TempFolder tmp;
    WriteText(tmp / "file", "x");
    EXPECT_TRUE(Failed(Files::WriteFileAtomic(tmp / "file" / "settings.json", "{}")));
    EXPECT_TRUE(Failed(Files::WriteFileAtomic(tmp / "missing" / "settings.json", "{}")));

    // A folder in the way of the target: the rename fails, the folder stays.
    fs::create_directories(tmp / "target" / "child");
    EXPECT_TRUE(Failed(Files::WriteFileAtomic(tmp / "target", "bytes")));
    EXPECT_TRUE(fs::is_directory(tmp / "target" / "child"));
    EXPECT_EQ(tmp.EntryCount(), 2);
}

TEST(FilesWriteAtomic, RefusesToReplaceAFifoAndLeavesIt) {
    TempFolder tmp;
    ASSERT_TRUE(MakeFifo(tmp / "settings.json"));
    HangGuard guard(10);
    EXPECT_EQ(Files::WriteFileAtomic(tmp / "settings.json", "{}"), Files::NotRegularFile());
    EXPECT_TRUE(fs::is_fifo(tmp / "settings.json"));
    EXPECT_EQ(tmp.EntryCount(), 1);
}

TEST(FilesWriteAtomic, AStaleTempOfOurOwnProcessIdDoesNotStopTheWrite) {
    TempFolder tmp;
    const auto target = tmp / "SavedGame0.obsave";
    // What a killed run that had our process id left, in the names it used.
    const std::string stale = "SavedGame0.obsave.tmp." + std::to_string(::getpid()) + ".";
    for (int n = 0; n < 16; ++n) WriteText(tmp / (stale + std::to_string(n)), "half a save");
    EXPECT_FALSE(Failed(Files::WriteFileAtomic(target, "a whole save")));
    EXPECT_FALSE(Failed(Files::WriteFileAtomic(target, "another")));
    EXPECT_EQ(ReadText(target), "another");
}

TEST(FilesStaleTemporaries, ListsTheTempsOfGoneWritersOnly) {
    TempFolder tmp;
    const std::string dead = std::to_string(DeadProcessId());
    const std::string mine = std::to_string(::getpid());
    WriteText(tmp / ("SavedGame0.obsave.tmp." + dead + ".7f3a"), "x");
    WriteText(tmp / ("settings.json.tmp." + mine + ".0"), "x");  // a run before ours had our id
    // Kept: a live writer's (pid 1 always runs), and names that are not ours.
    WriteText(tmp / "SavedGame0.obsave.tmp.1.0", "x");
    WriteText(tmp / "notes.tmp.txt", "x");
    WriteText(tmp / ("SavedGame0.obsave.tmp." + dead), "x");
    fs::create_directory(tmp / ("SavedGame1.obsave.tmp." + dead + ".0"));

    std::map<std::string, std::string> found;
    for (const auto& t : Files::StaleTemporaries(tmp.Path())) found[t.Path.filename().string()] = t.Target;
    const std::map<std::string, std::string> expected{
        {"SavedGame0.obsave.tmp." + dead + ".7f3a", "SavedGame0.obsave"},
        {"settings.json.tmp." + mine + ".0", "settings.json"},
    };
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(Files::StaleTemporaries(tmp / "missing").empty());
}

}  // namespace
}  // namespace torvane
