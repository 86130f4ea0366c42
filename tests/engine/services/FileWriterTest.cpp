#include "engine/services/FileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeldWriter.h"
#include "support/TempFiles.h"

namespace torvane {
namespace {
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

using testing::HeldWriter;

TEST(FileWriter, WritesLandInTheOrderAskedAndALaterWriteReplacesAQueuedOne) {
    TempFolder folder;
    HeldWriter writer;
    std::vector<std::string> reported;
    auto report = [&](std::string name) {
        return [&reported, name](std::error_code ec) { reported.push_back(ec ? name + " failed" : name); };
    };
    FileWriter::Write(folder / "a", "first a", report("a1"));
    FileWriter::Write(folder / "b", "b", report("b"));
    FileWriter::Write(folder / "a", "second a", report("a2"));
    // Nothing is written or reported on the caller's frame.
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    EXPECT_TRUE(FileWriter::Queued(folder / "a"));
    EXPECT_EQ(FileWriter::Outstanding(), 2u);
    FileWriter::Pump();
    EXPECT_TRUE(reported.empty());

    FileWriter::Drain();
    EXPECT_EQ(ReadText(folder / "a"), "second a");
    EXPECT_EQ(ReadText(folder / "b"), "b");
    // The first bytes of "a" never went to disk; its caller hears the later write's result.
    EXPECT_EQ(reported, (std::vector<std::string>{"b", "a1", "a2"}));
    EXPECT_EQ(FileWriter::Outstanding(), 0u);
    EXPECT_FALSE(FileWriter::Queued(folder / "a"));
    EXPECT_EQ(folder.EntryCount(), 2) << "a temp file was left";
}

TEST(FileWriter, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    TempFolder folder;
    WriteText(folder / "plain file", "not a folder");
    WriteText(folder / "kept", "previous");
    std::filesystem::create_directory(folder / "a folder");
    struct Case {
        const char* Name;
        std::filesystem::path Path;
        bool CreateFolder;
    };
    const Case cases[] = {
        {"a parent that is a file", folder / "plain file" / "x", true},
        {"a missing parent not to be made", folder / "missing" / "x", false},
        {"a folder in the file's place", folder / "a folder", false},
    };
    for (bool thread : {false, true}) {
        if (thread) FileWriter::Start();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (thread ? ", writer thread" : ", synchronous"));
            int failures = 0, successes = 0;
            FileWriter::Write(c.Path, "bytes", [&](std::error_code ec) { ++(ec ? failures : successes); },
                              c.CreateFolder);
            FileWriter::Drain();
            EXPECT_EQ(failures, 1);
            EXPECT_EQ(successes, 0);
        }
        FileWriter::Stop();
    }
    EXPECT_EQ(ReadText(folder / "kept"), "previous");
    EXPECT_EQ(folder.EntryCount(), 3) << "a temp file was left";
}

TEST(FileWriter, WithoutTheThreadAWriteIsDoneAndReportedBeforeItReturns) {
    TempFolder folder;
    ASSERT_FALSE(FileWriter::Running());
    bool reported = false;
    FileWriter::Write(folder / "sub" / "f", "now", [&](std::error_code ec) { reported = !ec; }, true);
    EXPECT_TRUE(reported);
    EXPECT_EQ(ReadText(folder / "sub" / "f"), "now");
}

TEST(FileWriter, StopFinishesEveryQueuedWriteAndLaterWritesAreSynchronous) {
    TempFolder folder;
    {
        HeldWriter writer;
        for (int i = 0; i < 20; ++i) FileWriter::Write(folder / ("f" + std::to_string(i)), std::to_string(i), nullptr);
    }
    EXPECT_FALSE(FileWriter::Running());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ReadText(folder / ("f" + std::to_string(i))), std::to_string(i));
    FileWriter::Write(folder / "after", "x", nullptr);
    EXPECT_EQ(ReadText(folder / "after"), "x");
}

}  // namespace
}  // namespace torvane
