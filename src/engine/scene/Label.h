#pragma once
// A text in its node's rectangle: rich-text colour runs, word wrap, one of nine
// alignments, a fixed or best-fit font size, bold, outline and shadow. Every
// text the player reads is one. The label lays itself out (with the world's
// TextMeasurer) when asked and keeps the result until the text, a setting or
// its rectangle's size changes, so the renderer just reads Layout().
//
// Rich text: "<color=#RRGGBBAA>...</color>" (or #RRGGBB, opaque) colours what
// it encloses; tags nest. A tag that is malformed, never closed or closes
// nothing is shown as plain text. A tag colour's alpha is multiplied by the
// label's, so fading a label fades its coloured words too.
//
// For the renderer: Draw emits one DrawItem of kind Text with the rectangle's
// corners and source = the label. Each Piece of Layout() is one run of one
// colour on one line; Piece::box is in the rectangle's own units measured from
// its top-left corner (x right, y down). PieceCorners maps a box onto the
// item's corners and PixelsPerUnit gives the font's pixel size factor.
// Outline and shadow are drawn under the text, in OutlineDrawColor() and
// ShadowDrawColor(); the shadow is offset by ShadowOffset() (x right, y up).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Alignment.h"
#include "engine/scene/Graphic.h"

namespace torvane {

struct DrawItem;
class TextMeasurer;

class Label : public Graphic {
public:
    using Alignment = torvane::Alignment;

    // A stretch of text in one colour; no colour = the label's own.
    struct Run {
        std::string text;
        std::optional<Color> color;
        bool operator==(const Run&) const = default;
    };
    struct Piece {
        std::string text;
        std::optional<Color> color;
        Rect box;  // from the rectangle's top-left, x right, y down
        int line = 0;
    };
    struct TextLayout {
        int fontSize = 0;
        float lineHeight = 0;  // line to line, spacing included
        int lineCount = 0;
        Vec2 size;         // of the whole block
        bool fits = true;  // the block fits the rectangle at fontSize
        std::vector<Piece> pieces;
    };

    Label();

    // The text as given, tags included.
    const std::string& Text() const { return text_; }
    // Tags are resolved when the text is first measured, drawn or read as
    // runs, so a text replaced before anyone looks costs no parse.
    void SetText(std::string text);
    // The text as shown: runs joined, tags resolved.
    std::string PlainText() const;
    const std::vector<Run>& Runs() const;

    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    // Best fit: the largest size in [min, max] at which the text fits its
    // rectangle (wrapped if wrapping), else min. FontSize is then unused.
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool bestFit);
    int BestFitMinSize() const { return minSize_; }
    int BestFitMaxSize() const { return maxSize_; }
    void SetBestFitRange(int minSize, int maxSize);

    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment a);
    // Wrap at word boundaries to the rectangle's width (a word wider than the
    // line stands alone and overflows). Off: only line breaks in the text.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    // Multiplies the distance between lines.
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    // Off: tags are shown as written.
    bool RichText() const { return richText_; }
    void SetRichText(bool rich);

    bool HasOutline() const { return outline_; }
    Color OutlineColor() const { return outlineColor_; }
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutline(bool on, Color color = Color::Black(), float width = 1);
    Color OutlineDrawColor() const;

    bool HasShadow() const { return shadow_; }
    Color ShadowColor() const { return shadowColor_; }
    Vec2 ShadowOffset() const { return shadowOffset_; }
    void SetShadow(bool on, Color color = Color{0, 0, 0, 0.5f}, Vec2 offset = {1, -1});
    void SetShadowColor(Color color);
    Color ShadowDrawColor() const;

    // The laid-out text for the current rectangle; computed when first asked
    // after a change.
    const TextLayout& Layout() const;
    int ResolvedFontSize() const { return Layout().fontSize; }
    // The colour a piece is painted in (tag colour or the label's, with alpha and tint).
    Color ColorOf(const Piece& piece) const;
    // A piece's box on screen, from the corners of this label's DrawItem.
    std::array<Vec2, 4> PieceCorners(const DrawItem& item, const Piece& piece) const;
    // Screen pixels per unit of this label's rectangle, from its DrawItem:
    // the font's pixel size is ResolvedFontSize() times this.
    float PixelsPerUnit(const DrawItem& item) const;

    // Splits rich text into runs; malformed tags become text. Pure.
    static std::vector<Run> ParseRichText(std::string_view text);
    // Lays runs out in a box of `size`, with this label's settings, at one font size.
    static TextLayout LayoutRuns(const std::vector<Run>& runs, Vec2 size, int fontSize, const TextMeasurer& m,
                                 bool bold, bool wrap, float lineSpacing, Alignment alignment);

    void Draw(DrawList& out) const override;

private:
    void Changed();
    const TextMeasurer& Measurer() const;

    std::string text_;
    mutable std::vector<Run> runs_;
    mutable bool runsStale_ = false;
    int fontSize_ = 32;
    int minSize_ = 10;
    int maxSize_ = 40;
    bool bestFit_ = false;
    Alignment alignment_ = Alignment::UpperLeft;
    bool wrap_ = true;
    bool bold_ = false;
    bool richText_ = true;
    float lineSpacing_ = 1;
    bool outline_ = false;
    Color outlineColor_ = Color::Black();
    float outlineWidth_ = 1;
    bool shadow_ = false;
    Color shadowColor_{0, 0, 0, 0.5f};
    Vec2 shadowOffset_{1, -1};

    struct Cache {
        std::uint64_t revision = 0;
        Vec2 size{-1, -1};
        const TextMeasurer* measurer = nullptr;
        TextLayout layout;
    };
    std::uint64_t revision_ = 1;
    mutable Cache cache_;
};

}  // namespace torvane
