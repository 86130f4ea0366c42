#include "game/TableTheme.h"

#include <fmt/format.h>

namespace torvane {

std::string HexRGBA(Color c) { return fmt::format("{:08X}", c.ToHex()); }

std::string ColorTag(Color c, const std::string& text) {
    return "<color=#" + HexRGBA(c) + ">" + text + "</color>";
}

}  // namespace torvane
