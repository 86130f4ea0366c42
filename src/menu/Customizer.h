#pragma once
// One theme definition: the look a collection entry, a story page and the
// table take when the theme is chosen (pattern, portrait, landscape filler,
// card back, three colours, the ambient effect). Read-only data, one file per
// theme under assets/themes ("Customizers/Pattern_1" is theme 0,
// "Customizers/Pattern_17" the bonus theme 16). ThemeManager writes a loaded
// definition into the current look; CustomizeButton shows one in the
// collection; the story reader loads one per page.
//
// A file is lines of "Field: value" in the fields' order below ('#' starts a
// comment line). Colours are "#RRGGBB" or "#RRGGBBAA"; pictures are resource
// paths. Every field must be given once; an unknown field, a missing one or
// a bad value is an error reported as "<file>:<line>: <message>".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace torvane {

class Localization;

enum class CustomizeType : std::uint8_t { None = 0, Pattern = 1, ExpansionCard = 2 };

enum class EffectType : std::uint8_t {
    None = 0,
    Leaf = 1,
    Stars = 2,
    Fog = 3,
    SunRays = 4,
    FireEmbers = 5,
    SunPlusLeaf = 6,
    SunPlusFog = 7,
    ToxicBubbles = 8,
    ToxicPlusFog = 9,
    Lantern = 10,
    Destiny = 11,
    StarsPlusFog = 12,
    WaterBubbles = 13,
    SunPlusWaterBubbles = 14,
    Magic = 15,
    SunPlusWaterGlint = 16,
};
inline constexpr int kEffectTypeCount = 17;

std::optional<EffectType> ParseEffectType(std::string_view name);

struct Customizer {
    CustomizeType Type = CustomizeType::Pattern;
    std::string NameKey;
    std::int32_t ItemID = 0;
    std::int32_t Index = 0;  // appended to the name when above 0
    std::string CardBack;
    std::string BackgroundTexture;
    std::string BackgroundIcon;
    Color ColorValue1;  // accent
    Color ColorValue2;  // secondary (disabled)
    std::int32_t Cost = 0;  // not used
    std::string PortraitTexture;
    std::string PortraitThumbnail;
    EffectType SpecialEffect = EffectType::None;
    Color ColorValue3;  // highlight
    std::string StoryTextKey;
    std::string LandscapeFiller;

    // The localised name, with " <Index>" when Index > 0; the key itself
    // without a localisation.
    std::string GetName(const Localization* loc) const;
    std::string GetStoryText(const Localization* loc) const;
    // The definition is data: nothing to reset, save or load.
    void Reset() {}

    // "Customizers/Pattern_" + (id + 1).
    static std::string AssetName(int themeId);
    // Parses the text of one definition; `source` names it in errors.
    static std::optional<Customizer> Parse(std::string_view text, std::string_view source, std::string* error);
    // Loads "Customizers/Pattern_N" from the theme folder. A missing or
    // damaged file returns nothing and logs the error with file and line.
    static std::optional<Customizer> Load(std::string_view assetName);

    // Where definitions are read from: <asset folder>/themes by default
    // ($TORVANE_ASSET_DIR when set). Tests point it elsewhere; empty restores.
    static const std::filesystem::path& Folder();
    static void SetFolder(std::filesystem::path folder);
};

}  // namespace torvane
