/*
 * Checks how a list of program arguments becomes either a set of options or an exit with a
 * message. The tests go through Parse, which shapes the words like a real argv and hands them to
 * ParseCommandLine. Three outcomes are told apart: options with exit code 0, no options with code
 * 0 for help and version, and no options with code 2 for refused input. Messages are matched by a
 * piece of their text, so the wording around that piece may change.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torvane {
namespace {

// The list is taken by value so that the program name can go in front as argv[0]. The pointers are
// collected only after that insert, since it can move the strings, and they stay valid until the
// call returns.
CommandLineResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "torvane");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, NoArgumentsStartsTheGameWithDefaults) {
    auto r = Parse({});
    ASSERT_TRUE(r.Options);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(r.Options->Mode);
    EXPECT_FALSE(r.Options->Window);
    EXPECT_FALSE(r.Options->Fullscreen);
    EXPECT_EQ(r.Options->Frames, 0);
}

// The seed is the largest unsigned 64-bit number. "Jumbo" is accepted here as "jumbo" is below,
// and "IOS" comes back as "ios", while "pt-BR" keeps its case.
TEST(CommandLine, EveryOptionReadsItsValue) {
    auto r = Parse({"--data-dir", "saves", "--seed", "18446744073709551615", "--window", "720x1280", "--fullscreen",
                    "--mode", "Jumbo", "--platform", "IOS", "--lang", "pt-BR", "--scene", "title", "--frames",
                    "5", "--list-screens"});
    ASSERT_TRUE(r.Options) << r.Output;
    const auto& o = *r.Options;
    EXPECT_EQ(o.DataDir, std::filesystem::path("saves"));
    EXPECT_EQ(o.Seed, 18446744073709551615ull);
    EXPECT_EQ(o.Window, (WindowSize{720, 1280}));
    EXPECT_TRUE(o.Fullscreen);
    EXPECT_EQ(o.Mode, GameControl::GameMode::JumboDeck);
    EXPECT_EQ(o.Platform, "ios");
    EXPECT_EQ(o.Language, "pt-BR");
    EXPECT_EQ(o.Scene, "title");
    EXPECT_EQ(o.Frames, 5);
    EXPECT_TRUE(o.ListScreens);
}

TEST(CommandLine, EachModeNameMapsToItsMode) {
    const std::pair<const char*, GameControl::GameMode> cases[] = {
        {"boost", GameControl::GameMode::Boost}, {"hardcore", GameControl::GameMode::Hardcore},
        {"jumbo", GameControl::GameMode::JumboDeck}, {"zen", GameControl::GameMode::Zen},
        {"dungeon", GameControl::GameMode::Dungeon}};
    for (auto [name, mode] : cases) {
        auto r = Parse({"--mode", name});
        ASSERT_TRUE(r.Options) << name;
        EXPECT_EQ(r.Options->Mode, mode) << name;
        // The way back must give the same word, so that a mode turned into an argument can be
        // parsed again.
        EXPECT_EQ(ModeArgument(mode), name);
    }
}

TEST(CommandLine, ScreenshotAloneRunsAFixedNumberOfFrames) {
    // The folder has to exist, as the parser refuses a screenshot path whose folder does not.
    const auto file = (std::filesystem::temp_directory_path() / "torvane-shot.png").string();
    auto r = Parse({"--screenshot", file});
    ASSERT_TRUE(r.Options) << r.Output;
    EXPECT_EQ(r.Options->Screenshot, std::filesystem::path(file));
    EXPECT_EQ(r.Options->Frames, kScreenshotFrames);
    // A count given by the user wins over the screenshot default, even when it comes first on the
    // line.
    auto withFrames = Parse({"--frames", "3", "--screenshot", file});
    ASSERT_TRUE(withFrames.Options);
    EXPECT_EQ(withFrames.Options->Frames, 3);
}

struct BadCase {
    std::vector<std::string> Args;
    const char* Says;  // a piece of the message that names the fault
};

class CommandLineRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineRejects, WithAClearMessageAndExitCodeTwo) {
    auto r = Parse(GetParam().Args);
    EXPECT_FALSE(r.Options);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Output.find(GetParam().Says), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("--help"), std::string::npos);
}

// The seed 18446744073709551616 is one past the 64-bit maximum and must be refused, not wrap to 0.
// A lone "--seed" covers an option without its value, and the "--headless" and "--frames" cases
// cover rules between options.
INSTANTIATE_TEST_SUITE_P(
    BadValues, CommandLineRejects,
    ::testing::Values(BadCase{{"--window", "1280"}, "--window: '1280'"},
                      BadCase{{"--window", "x720"}, "--window: 'x720'"},
                      BadCase{{"--window", "1280x720x3"}, "--window"},
                      BadCase{{"--window", "-1280x720"}, "--window"},
                      BadCase{{"--window", "100x100"}, "from 360x360"},
                      BadCase{{"--window", "99999x720"}, "--window"},
                      BadCase{{"--window", "12abx720"}, "--window"},
                      BadCase{{"--seed", "-1"}, "--seed: '-1'"},
                      BadCase{{"--seed", "12x"}, "--seed"},
                      BadCase{{"--seed", "18446744073709551616"}, "--seed"},
                      BadCase{{"--mode", "easy"}, "--mode: 'easy' is not a mode"},
                      BadCase{{"--platform", "amiga"}, "--platform: 'amiga'"},
                      BadCase{{"--lang", "english!"}, "--lang: 'english!'"},
                      BadCase{{"--data-dir", ""}, "--data-dir"},
                      BadCase{{"--frames", "0"}, "--frames: '0'"},
                      BadCase{{"--frames", "ten"}, "--frames"},
                      BadCase{{"--screenshot", "no/such/folder/shot.png"}, "does not exist"},
                      BadCase{{"--seed"}, "--seed"},
                      BadCase{{"--colour", "red"}, "--colour"},
                      BadCase{{"--drive", "no/such/script.txt"}, "--drive: there is no script file"},
                      BadCase{{"--drive", ""}, "--drive: the script name is empty"},
                      BadCase{{"--headless"}, "--headless: only with --drive"},
                      BadCase{{"--drive", "-", "--frames", "3"}, "--drive: the script steps the frames itself"},
                      BadCase{{"stray"}, "stray"}));

TEST(CommandLine, DriveReadsAScriptOrStandardInputWithOrWithoutAWindow) {
    auto piped = Parse({"--drive", "-", "--headless"});
    ASSERT_TRUE(piped.Options);
    EXPECT_EQ(piped.Options->Drive, std::filesystem::path("-"));
    EXPECT_TRUE(piped.Options->Headless);
    auto window = Parse({"--drive", "-"});
    ASSERT_TRUE(window.Options);
    EXPECT_FALSE(window.Options->Headless);
}

TEST(CommandLine, SeveralBadValuesAreAllReported) {
    // Parsing goes on after the first bad value, so that one run tells the user about both.
    auto r = Parse({"--seed", "abc", "--mode", "easy"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Output.find("--seed"), std::string::npos);
    EXPECT_NE(r.Output.find("--mode"), std::string::npos);
}

TEST(CommandLine, HelpAndVersionPrintAndLeaveWithoutError) {
    for (const char* flag : {"--help", "--version"}) {
        auto r = Parse({flag});
        EXPECT_FALSE(r.Options) << flag;
        EXPECT_EQ(r.ExitCode, 0) << flag;
        // Comparing with a std::string compares the text; two char pointers would compare
        // addresses.
        EXPECT_NE(r.Output.find(flag == std::string("--help") ? "--window" : "torvane"), std::string::npos);
    }
}

}  // namespace
}  // namespace torvane
