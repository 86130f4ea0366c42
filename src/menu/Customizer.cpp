/*
 * Turns ".theme" text files into Customizer values and keeps the results in memory for the rest of
 * the run. Customizer::Load asks a cache keyed by asset name first; on a miss ReadDefinition
 * checks the name, reads the file and hands its text to Parse, which returns a definition only
 * when every field is present and valid. The theme folder and the cache are function-local statics
 * shared by all callers. The cache belongs to one folder, so changing the folder empties it.
 */
#include "menu/Customizer.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fmt/format.h>
#include <map>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"

namespace torvane {

namespace {

// ParseEffectType casts a position in this table to EffectType, so the order must follow the
// enum's values. The spellings are what theme files contain, so changing one makes files that use
// it fail to parse.
constexpr std::array<std::string_view, kEffectTypeCount> kEffectTypeNames{
    "None",         "Leaf",    "Stars",       "Fog",          "SunRays",      "FireEmbers",
    "SunPlusLeaf",  "SunPlusFog", "ToxicBubbles", "ToxicPlusFog", "Lantern", "Destiny",
    "StarsPlusFog", "WaterBubbles", "SunPlusWaterBubbles", "Magic", "SunPlusWaterGlint"};

// Positions are cast to CustomizeType in Parse, so the order has to match that enum too.
constexpr std::array<std::string_view, 3> kCustomizeTypeNames{"None", "Pattern", "ExpansionCard"};

// The fields in file order; each must appear exactly once.
constexpr std::array<std::string_view, 16> kCustomizerFields{
    "Type",      "NameKey",          "ItemID",            "Index",         "CardBack",      "BackgroundTexture",
    "BackgroundIcon", "ColorValue1", "ColorValue2",       "Cost",          "PortraitTexture", "PortraitThumbnail",
    "SpecialEffect", "ColorValue3",  "StoryTextKey",      "LandscapeFiller"};

// Stripping '\r' as well lets files with Windows line ends parse the same way. The result is a
// view into `s`, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole text has to be the number: "12x", "+5", an empty string and a value beyond 32 bits all
// give nothing.
std::optional<std::int32_t> ParseInt(std::string_view s) {
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<Color> ParseColor(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s.front() != '#') return std::nullopt;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    // Six digits get full opacity appended: "#FF8000" reads as 0xFF8000 and becomes 0xFF8000FF.
    // Eight digits already carry their alpha and pass unchanged.
    return Color::Hex(s.size() == 7 ? (v << 8) | 0xFF : v);
}

// An environment variable that is set but empty counts as unset, and the compiled-in folder is
// used.
std::filesystem::path DefaultFolder() {
    if (const char* dir = std::getenv("TORVANE_ASSET_DIR"); dir && *dir) return std::filesystem::path(dir) / "themes";
    return std::filesystem::path(TORVANE_ASSET_DIR) / "themes";
}

// The default is worked out on first use. A later change of the environment is picked up only when
// SetFolder is given an empty path.
std::filesystem::path& FolderSlot() {
    static std::filesystem::path folder = DefaultFolder();
    return folder;
}

}  // namespace

// The match is exact, including case.
std::optional<EffectType> ParseEffectType(std::string_view name) {
    for (std::size_t i = 0; i < kEffectTypeNames.size(); ++i)
        if (kEffectTypeNames[i] == name) return static_cast<EffectType>(i);
    return std::nullopt;
}

std::string Customizer::GetName(const Localization* loc) const {
    std::string name = loc ? loc->Get(NameKey) : NameKey;
    if (Index > 0) name += fmt::format(" {}", Index);
    return name;
}

std::string Customizer::GetStoryText(const Localization* loc) const {
    return loc ? loc->Get(StoryTextKey) : StoryTextKey;
}

// Theme ids start at 0 and asset numbers at 1, so id 4 gives "Customizers/Pattern_5".
std::string Customizer::AssetName(int themeId) { return fmt::format("Customizers/Pattern_{}", themeId + 1); }

// Stops at the first problem. Fields are matched by name, so their order in the text is not
// checked. `error` may be null and is written only on failure.
std::optional<Customizer> Customizer::Parse(std::string_view text, std::string_view source, std::string* error) {
    Customizer c;
    // Holds the line each field was first given on. Lines count from 1, which leaves 0 to mean
    // "not seen yet".
    std::array<int, kCustomizerFields.size()> seenAt{};
    auto fail = [&](int line, std::string message) -> std::optional<Customizer> {
        if (error) *error = fmt::format("{}:{}: {}", source, line, message);
        return std::nullopt;
    };
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // After the last line `text` becomes empty, which ends the loop. A final newline does not
        // count as one more line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        const std::string_view line = Trim(raw);
        // Only a '#' at the start of a line makes a comment, so "ColorValue1: #FF8000" keeps its
        // value.
        if (line.empty() || line.front() == '#') continue;
        // Splits at the first colon, so a value may contain further colons.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return fail(lineNo, "expected \"Field: value\"");
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        std::size_t field = kCustomizerFields.size();
        for (std::size_t i = 0; i < kCustomizerFields.size(); ++i)
            if (kCustomizerFields[i] == key) field = i;
        if (field == kCustomizerFields.size()) return fail(lineNo, fmt::format("unknown field \"{}\"", key));
        if (seenAt[field]) return fail(lineNo, fmt::format("\"{}\" given twice (first on line {})", key, seenAt[field]));
        seenAt[field] = lineNo;

        auto color = [&](Color& out) {
            const auto v = ParseColor(value);
            if (v) out = *v;
            return v.has_value();
        };
        auto integer = [&](std::int32_t& out) {
            const auto v = ParseInt(value);
            if (v) out = *v;
            return v.has_value();
        };
        // Accepts only a non-empty path without ".." or a leading '/'. `out` is written even when
        // the path is refused, which does no harm because fail() drops the whole definition.
        auto picture = [&](std::string& out) {
            out = std::string(value);
            return !value.empty() && value.find("..") == std::string_view::npos && value.front() != '/';
        };
        bool ok = true;
        std::string expected;
        // The case numbers are positions in kCustomizerFields. Inserting or moving a name there
        // means renumbering here, or values land in the wrong members.
        switch (field) {
            case 0: {
                ok = false;
                for (std::size_t i = 0; i < kCustomizeTypeNames.size(); ++i)
                    if (kCustomizeTypeNames[i] == value) {
                        c.Type = static_cast<CustomizeType>(i);
                        ok = true;
                    }
                expected = "None, Pattern or ExpansionCard";
                break;
            }
            case 1: c.NameKey = std::string(value); ok = !value.empty(); expected = "a term key"; break;
            case 2:
                ok = integer(c.ItemID) && c.ItemID >= 0 && c.ItemID < 232;
                expected = "a theme id from 0 to 231";
                break;
            case 3: ok = integer(c.Index); expected = "a whole number"; break;
            case 4: ok = picture(c.CardBack); expected = "a picture path"; break;
            case 5: ok = picture(c.BackgroundTexture); expected = "a picture path"; break;
            case 6: ok = picture(c.BackgroundIcon); expected = "a picture path"; break;
            case 7: ok = color(c.ColorValue1); expected = "a colour #RRGGBB or #RRGGBBAA"; break;
            case 8: ok = color(c.ColorValue2); expected = "a colour #RRGGBB or #RRGGBBAA"; break;
            case 9: ok = integer(c.Cost); expected = "a whole number"; break;
            case 10: ok = picture(c.PortraitTexture); expected = "a picture path"; break;
            case 11: ok = picture(c.PortraitThumbnail); expected = "a picture path"; break;
            case 12: {
                const auto e = ParseEffectType(value);
                if (e) c.SpecialEffect = *e;
                ok = e.has_value();
                expected = "an effect name (None, Leaf, Stars, ... SunPlusWaterGlint)";
                break;
            }
            case 13: ok = color(c.ColorValue3); expected = "a colour #RRGGBB or #RRGGBBAA"; break;
            case 14: c.StoryTextKey = std::string(value); ok = !value.empty(); expected = "a term key"; break;
            case 15: ok = picture(c.LandscapeFiller); expected = "a picture path"; break;
        }
        if (!ok) return fail(lineNo, fmt::format("{}: \"{}\" is not {}", key, value, expected));
    }
    // A missing field has no line of its own, so the error carries the number of the last line
    // read, or 0 for empty text.
    for (std::size_t i = 0; i < kCustomizerFields.size(); ++i)
        if (!seenAt[i]) return fail(lineNo, fmt::format("\"{}\" is missing", kCustomizerFields[i]));
    return c;
}

namespace {

// Definitions are read once per folder: the game screen applies the saved
// theme every game, and headless runs play hundreds of games a second.
struct LoadedDefinitions {
    std::filesystem::path folder;
    // An empty optional records a load that failed. std::less<> lets find take a string_view
    // without building a string.
    std::map<std::string, std::optional<Customizer>, std::less<>> byName;
};

LoadedDefinitions& Loaded() {
    static LoadedDefinitions loaded;
    return loaded;
}

std::optional<Customizer> ReadDefinition(std::string_view assetName);

}  // namespace

std::optional<Customizer> Customizer::Load(std::string_view assetName) {
    LoadedDefinitions& loaded = Loaded();
    // Catches a folder that differs from the one the entries were read from, including the first
    // call, when no folder is recorded yet.
    if (loaded.folder != Folder()) {
        loaded.byName.clear();
        loaded.folder = Folder();
    }
    if (auto it = loaded.byName.find(assetName); it != loaded.byName.end()) {
        // A definition that failed stays failed, but says so each time.
        if (!it->second) Log::Errorf("Theme definition \"{}\" did not load", assetName);
        return it->second;
    }
    auto c = ReadDefinition(assetName);
    // Failures are stored too, so a file corrected on disk is not read again until the cache is
    // cleared.
    loaded.byName.emplace(std::string(assetName), c);
    return c;
}

namespace {

std::optional<Customizer> ReadDefinition(std::string_view assetName) {
    // Asset names are ours ("Customizers/Pattern_5"); anything that could
    // leave the theme folder is refused before the file system sees it.
    if (assetName.empty() || assetName.find("..") != std::string_view::npos || assetName.front() == '/') {
        Log::Errorf("Theme definition \"{}\" is not a theme asset name", assetName);
        return std::nullopt;
    }
    const std::filesystem::path file = Customizer::Folder() / (std::string(assetName) + ".theme");
    const Files::ReadResult read = Files::ReadFile(file, 64 * 1024);
    if (!read.Ok()) {
        Log::Errorf("Theme definition {} cannot be read: {}", file.string(), read.Error.message());
        return std::nullopt;
    }
    std::string error;
    auto c = Customizer::Parse(read.Bytes, file.string(), &error);
    // Parse has already put the file and line into `error`, so only that text is logged.
    if (!c) Log::Errorf("Theme definition {}", error);
    return c;
}

}  // namespace

const std::filesystem::path& Customizer::Folder() { return FolderSlot(); }

// The cache is cleared even when the folder stays the same, so setting it again forces the files
// to be read afresh.
void Customizer::SetFolder(std::filesystem::path folder) {
    FolderSlot() = folder.empty() ? DefaultFolder() : std::move(folder);
    Loaded().byName.clear();
}

}  // namespace torvane
