/*
 * Estimates text size from the character count and font size alone, without a font.
 */
#include "engine/scene/TextMeasurer.h"

namespace torvane {

// Four code points at size 20 measure 40, or 44 in bold, however many bytes each takes.
float ApproxTextMeasurer::Width(std::string_view text, int size, bool bold) const {
    int codePoints = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++codePoints;  // continuation bytes belong to the previous code point
    return static_cast<float>(codePoints) * static_cast<float>(size) * (bold ? 0.55f : 0.5f);
}

float ApproxTextMeasurer::LineHeight(int size, bool) const {
    return static_cast<float>(size) * 1.2f;
}

const ApproxTextMeasurer& ApproxTextMeasurer::Shared() {
    static const ApproxTextMeasurer shared;
    return shared;
}

}  // namespace torvane
