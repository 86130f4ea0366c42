#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameControl.h"

namespace torvane {

struct WindowSize {
    int Width = 1280;
    int Height = 720;
    bool operator==(const WindowSize&) const = default;
};

// What the player (or a script) asked for on the command line:
//   torvane [--data-dir DIR] [--seed N] [--window WxH] [--fullscreen]
//           [--mode boost|hardcore|jumbo|zen|dungeon] [--platform NAME]
//           [--lang CODE]
// and, for development and scripts, [--scene NAME] [--frames N]
// [--screenshot FILE] [--list-screens]: start on a given screen, run N
// frames at a fixed step and quit, writing the last frame as a PNG; or list
// the screens --scene knows. [--drive FILE|-] [--headless] play the game
// from a script of commands (app/Driver.h), with or without a window.
struct CommandLineOptions {
    std::optional<std::filesystem::path> DataDir;
    std::optional<std::uint64_t> Seed;
    std::optional<WindowSize> Window;
    bool Fullscreen = false;
    std::optional<GameControl::GameMode> Mode;
    std::optional<std::string> Platform;  // lower case
    std::optional<std::string> Language;
    std::optional<std::string> Scene;
    int Frames = 0;  // 0: run until the window closes
    std::optional<std::filesystem::path> Screenshot;
    bool ListScreens = false;
    // The script to drive the game with; "-" reads standard input.
    std::optional<std::filesystem::path> Drive;
    // No window: the null backend (only with --drive).
    bool Headless = false;
};

// The exit status of every usage error (an unknown option, a missing or bad
// value) in torvane, torvane-sim and torvane-save alike; each --help says so.
inline constexpr int kUsageErrorExitCode = 2;
inline constexpr const char* kUsageErrorFooter = "Exit status 2: a usage error (an unknown option or a bad value).";

// The outcome of reading the command line. Options is set when the game
// should start; otherwise ExitCode says how to leave (0 after --help or
// --version, kUsageErrorExitCode for a bad value) and Output holds the text to print (help to
// standard output, errors to standard error).
struct CommandLineResult {
    std::optional<CommandLineOptions> Options;
    int ExitCode = 0;
    std::string Output;
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// The pieces, for the app's own checks and for tests. Each returns nullopt
// for a value it does not accept.
std::optional<WindowSize> ParseWindowSize(std::string_view text);
std::optional<GameControl::GameMode> ParseMode(std::string_view text);
std::optional<std::uint64_t> ParseSeed(std::string_view text);
// The mode's command-line name ("jumbo" for JumboDeck).
std::string_view ModeArgument(GameControl::GameMode mode);

// The smallest window the game screen's layouts support (the window itself
// refuses to shrink below it too).
inline constexpr int kMinWindowWidth = 360;
inline constexpr int kMinWindowHeight = 360;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxFrames = 1000000;
inline constexpr int kScreenshotFrames = 60;

}  // namespace torvane
