#include "game/TableTheme.h"

namespace torvane {

// By hand rather than through fmt: the banners and the HUD tag a colour into
// their texts several times a turn.
std::string HexRGBA(Color c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::uint32_t v = c.ToHex();
    std::string out(8, '0');
    for (std::size_t i = 8; i-- > 0; v >>= 4) out[i] = kDigits[v & 0xF];
    return out;
}

std::string ColorTag(Color c, const std::string& text) {
    std::string out;
    out.reserve(text.size() + 25);
    out.append("<color=#").append(HexRGBA(c)).append(">").append(text).append("</color>");
    return out;
}

}  // namespace torvane
