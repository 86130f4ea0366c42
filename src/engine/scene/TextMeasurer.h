#pragma once
// How wide a line of text is and how far apart lines stand, at a font size in
// the label's own units (reference pixels under a canvas). Labels use it for
// word wrap and best fit. The SDL backend measures with its font; the headless
// approximation below is the same on every machine, so tests and tools lay
// text out identically everywhere. Reached through World::GetServices().text.
#include <string_view>

namespace torvane {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of one line of plain UTF-8 text (no tags, no line breaks).
    virtual float Width(std::string_view text, int size, bool bold) const = 0;
    // From the top of one line to the top of the next, at line spacing 1.
    virtual float LineHeight(int size, bool bold) const = 0;
};

// Every code point is half the size wide (bold: 0.55), lines are 1.2 sizes
// apart. Used when the world has no measurer.
class ApproxTextMeasurer final : public TextMeasurer {
public:
    float Width(std::string_view text, int size, bool bold) const override;
    float LineHeight(int size, bool bold) const override;
    static const ApproxTextMeasurer& Shared();
};

}  // namespace torvane
