#pragma once
// The colours and pictures of the current theme as the game table reads them.
// ThemeManager is the single source of the look; until it (or a test) installs
// a provider, the table uses the default palette below, so a game always has
// colours. Read fresh each time a face or banner is painted.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace torvane {

struct TableTheme {
    Color CardTextColor = Color::Hex(0x1E2235FF);
    Color CardSpecialColor = Color::Hex(0xC8323CFF);
    Color UIAccentColor = Color::Hex(0x3FD0E6FF);
    Color DisabledColor = Color::Hex(0x0D2699FF);
    Color CoinColor = Color::Hex(0xF9D65AFF);
    Color BuffColor = Color::Hex(0xF9D65AFF);
    Color OutlineColor = Color::Hex(0x3FD0E6FF);
    Color CardIconBasicColor = Color::Hex(0x2E3550FF);
    Color UIHighlightColor = Color::Hex(0xFFD56BFF);
    // Picture path of the theme's card back; empty keeps the deck's own.
    std::string CardBack;
    int ThemeID = 0;

    // Installed by the theme manager; empty means the defaults above. The
    // answer is good until the look next changes: a face or a banner reads it
    // and is done (it is asked for a few hundred times a game).
    static inline std::function<const TableTheme&()> Provider;
    static const TableTheme& Current() {
        static const TableTheme defaults;
        return Provider ? Provider() : defaults;
    }
};

// "RRGGBBAA", upper case, for rich-text colour tags and formatted terms.
std::string HexRGBA(Color c);
// "<color=#RRGGBBAA>" + text + "</color>".
std::string ColorTag(Color c, const std::string& text);

}  // namespace torvane
