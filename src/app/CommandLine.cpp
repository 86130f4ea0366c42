/*
 * Turns the command line into either a filled set of options or a text and exit status to leave
 * with. CLI11 only splits the arguments into raw strings and flags; the checks after it convert
 * each string with the small parsers at the top and gather the complaints in a list. The order of
 * those checks matters near the end, because the screenshot, headless and drive rules look at what
 * earlier blocks stored. Options are handed over only when the list of complaints stays empty. The
 * window, mode and seed parsers are also callable from outside.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <regex>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace torvane {

namespace {

struct ModeName {
    std::string_view Name;
    GameControl::GameMode Mode;
};
// Read in both directions: ParseMode looks up by name, ModeArgument by mode. The names must stay
// in lower case, because ParseMode lowers the typed text and not the table. A new mode also has to
// be added to the --mode help and error texts, which spell the names out.
constexpr std::array<ModeName, 5> kModes = {{{"boost", GameControl::GameMode::Boost},
                                              {"hardcore", GameControl::GameMode::Hardcore},
                                              {"jumbo", GameControl::GameMode::JumboDeck},
                                              {"zen", GameControl::GameMode::Zen},
                                              {"dungeon", GameControl::GameMode::Dungeon}}};
// Lower case for the same reason as kModes. The help and error texts are built from this list
// through JoinNames, so they follow a change here.
constexpr std::array<std::string_view, 5> kPlatforms = {"android", "ios", "steam", "web", "switch"};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Accepts plain decimal digits only. A sign is refused up front since from_chars would take '-';
// "12a" fails because parsing stops before the end, and a number too big for int fails through ec.
std::optional<int> ParseInt(std::string_view s) {
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

template <std::size_t N>
std::string JoinNames(const std::array<std::string_view, N>& names) {
    std::string out;
    for (auto n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    // Splits at the first x in either case: "1280x720" gives 1280 and 720. A second x stays in the
    // height, so "1x2x3" fails on "2x3", and a missing side such as "x720" fails as an empty
    // number.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = ParseInt(text.substr(0, x));
    auto h = ParseInt(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    // Both limits are inclusive: 360x360 and 16384x16384 pass, 359x720 does not.
    if (*w < kMinWindowWidth || *h < kMinWindowHeight || *w > kMaxWindowSide || *h > kMaxWindowSide)
        return std::nullopt;
    return WindowSize{*w, *h};
}

// Case does not matter, so "Zen" and "ZEN" both match, but the whole word must: there are no
// abbreviations.
std::optional<GameControl::GameMode> ParseMode(std::string_view text) {
    const std::string lower = Lower(text);
    for (const auto& m : kModes)
        if (m.Name == lower) return m.Mode;
    return std::nullopt;
}

std::string_view ModeArgument(GameControl::GameMode mode) {
    for (const auto& m : kModes)
        if (m.Mode == mode) return m.Name;
    // A mode without an entry in kModes gives an empty view, so callers can test for that.
    return {};
}

// Takes the full unsigned 64-bit range including 0. The text must start with a digit, which rules
// out signs and blanks; 18446744073709551616 is one too many and fails through ec instead of
// wrapping.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Torvane: a push-your-luck card game with a die.", "torvane"};
    cli.set_version_flag("--version", "torvane 0.1.0");
    cli.footer(kUsageErrorFooter);
    // Numbers and sizes are bound as strings too, so that the checks below decide what is valid
    // and can quote the text exactly as it was typed.
    std::string dataDir, seed, window, mode, platform, lang, scene, frames, screenshot, drive;
    bool fullscreen = false, listScreens = false, headless = false;
    cli.add_option("--data-dir", dataDir, "Folder for the save, settings and screenshots");
    cli.add_option("--seed", seed, "Seed of the game's random numbers (0 to 2^64-1)");
    cli.add_option("--window", window, "Window size, e.g. 1280x720 (portrait works: 720x1280)");
    cli.add_flag("--fullscreen", fullscreen, "Fill the screen");
    cli.add_option("--mode", mode, "Start straight into a game: boost, hardcore, jumbo, zen or dungeon");
    cli.add_option("--platform", platform, "Platform branch for development: " + JoinNames(kPlatforms));
    cli.add_option("--lang", lang, "Language of the texts, e.g. en or de");
    cli.add_option("--scene", scene, "Development: start on this screen (e.g. title)");
    cli.add_option("--frames", frames, "Development: run this many frames at a fixed step, then quit");
    cli.add_option("--screenshot", screenshot, "Development: write the last frame to this PNG file and quit");
    cli.add_flag("--list-screens", listScreens, "Development: print the screens --scene knows, one a line");
    cli.add_option("--drive", drive, "Play from a script of commands, one a line ('-' reads standard input)");
    cli.add_flag("--headless", headless, "With --drive: no window, the same game without drawing");

    CommandLineResult result;
    // The help and version exceptions derive from ParseError in CLI11. Their handlers have to come
    // first, or --help would end as a usage error. Both leave ExitCode at 0.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.Output = cli.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.Output = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.ExitCode = kUsageErrorExitCode;
        result.Output = fmt::format("torvane: {}\nRun with --help for more information.\n", e.what());
        return result;
    }

    // Complaints are collected instead of returned at the first one, so a single run reports
    // several bad values together.
    std::vector<std::string> errors;
    CommandLineOptions o;
    // Asks whether the option appeared at all, which the string alone cannot tell: an empty value
    // and an absent option both leave it empty.
    auto given = [&](const char* name) { return cli.count(name) > 0; };

    if (given("--data-dir")) {
        if (dataDir.empty())
            errors.push_back("--data-dir: the folder name is empty");
        else
            o.DataDir = std::filesystem::path(dataDir);
    }
    if (given("--seed")) {
        if (auto s = ParseSeed(seed))
            o.Seed = *s;
        else
            errors.push_back(fmt::format("--seed: '{}' is not a whole number from 0 to 18446744073709551615", seed));
    }
    if (given("--window")) {
        if (auto w = ParseWindowSize(window))
            o.Window = *w;
        else
            errors.push_back(fmt::format("--window: '{}' is not a size WIDTHxHEIGHT from {}x{} to {}x{}", window,
                                         kMinWindowWidth, kMinWindowHeight, kMaxWindowSide, kMaxWindowSide));
    }
    o.Fullscreen = fullscreen;
    o.ListScreens = listScreens;
    if (given("--mode")) {
        if (auto m = ParseMode(mode))
            o.Mode = *m;
        else
            errors.push_back(
                fmt::format("--mode: '{}' is not a mode (boost, hardcore, jumbo, zen or dungeon)", mode));
    }
    if (given("--platform")) {
        const std::string p = Lower(platform);
        if (std::find(kPlatforms.begin(), kPlatforms.end(), p) != kPlatforms.end())
            o.Platform = p;
        else
            errors.push_back(fmt::format("--platform: '{}' is not a platform ({})", platform, JoinNames(kPlatforms)));
    }
    if (given("--lang")) {
        // Two or three letters, then optionally a separator and 2 to 8 letters or digits: "en" and
        // "pt_BR" pass, "english" does not. Static, so the pattern is compiled once. The accepted
        // text is stored with its case and separator unchanged.
        static const std::regex code("^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})?$");
        if (std::regex_match(lang, code))
            o.Language = lang;
        else
            errors.push_back(fmt::format("--lang: '{}' is not a language code like en or pt-BR", lang));
    }
    if (given("--scene")) {
        if (scene.empty())
            errors.push_back("--scene: the screen name is empty");
        else
            o.Scene = scene;
    }
    if (given("--frames")) {
        // 0 is refused although it is a number, because Frames uses 0 for running without a limit.
        auto n = ParseInt(frames);
        if (n && *n >= 1 && *n <= kMaxFrames)
            o.Frames = *n;
        else
            errors.push_back(fmt::format("--frames: '{}' is not a whole number from 1 to {}", frames, kMaxFrames));
    }
    if (given("--screenshot")) {
        const std::filesystem::path file(screenshot);
        std::error_code ec;
        // A bare name like "a.png" has no parent path, so the current folder is the one tested.
        const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (screenshot.empty())
            errors.push_back("--screenshot: the file name is empty");
        else if (!std::filesystem::is_directory(folder, ec))
            errors.push_back(fmt::format("--screenshot: folder '{}' does not exist", folder.string()));
        else if (std::filesystem::is_directory(file, ec))
            errors.push_back(fmt::format("--screenshot: '{}' is a folder, not a file", screenshot));
        else {
            o.Screenshot = file;
            // A screenshot needs a last frame, so without --frames the run gets kScreenshotFrames
            // (60). This relies on the --frames block having run already; a rejected --frames
            // value leaves Frames at 0 but does not get the default.
            if (o.Frames == 0 && !given("--frames")) o.Frames = kScreenshotFrames;
        }
    }

    if (given("--drive")) {
        std::error_code ec;
        if (drive.empty())
            errors.push_back("--drive: the script name is empty");
        else if (drive != "-" && !std::filesystem::is_regular_file(drive, ec))
            errors.push_back(fmt::format("--drive: there is no script file '{}'", drive));
        else
            o.Drive = std::filesystem::path(drive);
    }
    o.Headless = headless;
    if (headless && !o.Drive) errors.push_back("--headless: only with --drive (there is nothing to show otherwise)");
    // Frames is also above 0 when only --screenshot was given, through its default of 60. That
    // still adds just one complaint here.
    if (o.Drive && (o.Frames > 0 || o.Screenshot))
        errors.push_back("--drive: the script steps the frames itself; use its 'wait' and 'shot' commands instead "
                         "of --frames and --screenshot");

    // One complaint is enough to leave Options unset, even when the other values were good, so the
    // game never starts on half of a command line.
    if (!errors.empty()) {
        result.ExitCode = kUsageErrorExitCode;
        for (const auto& e : errors) result.Output += "torvane: " + e + "\n";
        result.Output += "Run with --help for more information.\n";
        return result;
    }
    result.Options = std::move(o);
    return result;
}

}  // namespace torvane
