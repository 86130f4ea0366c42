/*
 * Turns a label's text into coloured runs, lays those out as positioned pieces, and gives
 * renderers the colours and corners to paint them with. ParseRichText produces the runs,
 * LayoutRuns breaks them into lines for one font size, and Layout picks the size and caches the
 * result. Setters that affect the layout go through Changed, which raises the revision the cache
 * is compared with; those that only affect painting just mark the frame dirty. Draw adds a single
 * item naming the label as its source, and the pieces are obtained from Layout and placed with
 * PieceCorners.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextMeasurer.h"
#include "engine/scene/World.h"

namespace torvane {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; anything else is not a colour.
std::optional<Color> ParseHexColor(std::string_view v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const int d = HexDigit(v[i]);
        if (d < 0) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Six digits get full opacity appended: "#FF8000" becomes 0xFF8000FF, the same layout as the
    // eight-digit form.
    if (v.size() == 7) value = (value << 8) | 0xFF;
    return Color::Hex(value);
}

// The raw text is kept for tags as well, so that one left unmatched can be shown exactly as
// written. It is a view into the parsed string, which must outlive it.
struct Tag {
    enum Kind { Text, Open, Close } kind;
    std::string_view raw;
    Color color{};
    bool matched = false;
};

std::vector<Tag> Tokenize(std::string_view s) {
    std::vector<Tag> out;
    std::size_t textStart = 0;
    // Emits the plain text gathered since the last tag; an empty stretch, as between two adjacent
    // tags, gives no entry.
    auto flushText = [&](std::size_t end) {
        if (end > textStart) out.push_back({Tag::Text, s.substr(textStart, end - textStart)});
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = s.substr(i);
        if (rest.starts_with(kClose)) {
            flushText(i);
            out.push_back({Tag::Close, rest.substr(0, kClose.size())});
            i += kClose.size();
            textStart = i;
            continue;
        }
        if (rest.starts_with(kOpen)) {
            const std::size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                // A tag with a malformed colour is not consumed: the scan moves on by one
                // character and the whole tag ends up in the surrounding text.
                if (auto c = ParseHexColor(rest.substr(kOpen.size(), end - kOpen.size()))) {
                    flushText(i);
                    out.push_back({Tag::Open, rest.substr(0, end + 1), *c});
                    i += end + 1;
                    textStart = i;
                    continue;
                }
            }
        }
        ++i;  // a '<' that starts no tag is text
    }
    flushText(s.size());
    return out;
}

void Append(std::vector<Label::Run>& runs, std::string_view text, std::optional<Color> color) {
    if (text.empty()) return;
    // Joining neighbours of equal colour keeps an unmatched tag in the same run as the text around
    // it.
    if (!runs.empty() && runs.back().color == color)
        runs.back().text.append(text);
    else
        runs.push_back({std::string(text), color});
}

// A stretch of one line as wrapping sees it.
struct Token {
    enum Kind { Word, Space, Break } kind;
    std::string_view text;
    std::size_t run = 0;
    bool glued = false;  // continues the previous word with no break between
};

std::vector<Token> SplitWords(const std::vector<Label::Run>& runs) {
    std::vector<Token> out;
    bool inWord = false;
    // Runs differ in colour, not in spacing, so a word may span several of them. inWord carries
    // over from one run to the next: a red "ab" followed directly by a plain "c" gives two Word
    // tokens, the second glued.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string_view t = runs[r].text;
        std::size_t start = 0;
        bool startGlued = inWord;
        auto flush = [&](std::size_t end) {
            if (end > start) out.push_back({Token::Word, t.substr(start, end - start), r, startGlued});
        };
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char ch = t[i];
            // A carriage return ends a word but leaves no token of its own, so "\r\n" counts as
            // one break.
            if (ch == ' ' || ch == '\n' || ch == '\r') {
                flush(i);
                if (ch == ' ') out.push_back({Token::Space, t.substr(i, 1), r});
                if (ch == '\n') out.push_back({Token::Break, {}, r});
                start = i + 1;
                startGlued = false;
                inWord = false;
            } else {
                // The run began with a separator or outside a word, so the word starting here
                // stands on its own.
                if (!inWord) startGlued = false;
                inWord = true;
            }
        }
        flush(t.size());
    }
    return out;
}

struct Segment {
    std::string_view text;
    std::size_t run;
    float width;
};

}  // namespace

std::vector<Label::Run> Label::ParseRichText(std::string_view text) {
    std::vector<Tag> tags = Tokenize(text);
    // Pair each close with the nearest open before it; what stays unpaired is text.
    std::vector<std::size_t> open;
    // Pairing has to finish before any run is built, because whether an opening tag is real
    // depends on a close that comes later.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].kind == Tag::Open) open.push_back(i);
        if (tags[i].kind == Tag::Close && !open.empty()) {
            tags[open.back()].matched = true;
            tags[i].matched = true;
            open.pop_back();
        }
    }
    std::vector<Run> runs;
    std::vector<Color> stack;
    for (const Tag& t : tags) {
        // The innermost open colour applies. Without one the run has no colour of its own, and
        // ColorOf falls back to the label's.
        const std::optional<Color> current =
            stack.empty() ? std::nullopt : std::optional<Color>(stack.back());
        if (t.kind == Tag::Text || !t.matched) {
            Append(runs, t.raw, current);
        } else if (t.kind == Tag::Open) {
            stack.push_back(t.color);
        } else {
            // The stack cannot be empty here: a matched close always follows its matched open,
            // which pushed a colour.
            stack.pop_back();
        }
    }
    return runs;
}

Label::TextLayout Label::LayoutRuns(const std::vector<Run>& runs, Vec2 size, int fontSize,
                                    const TextMeasurer& m, bool bold, bool wrap, float lineSpacing,
                                    Alignment alignment) {
    TextLayout out;
    out.fontSize = fontSize;
    const float unspaced = m.LineHeight(fontSize, bold);
    out.lineHeight = unspaced * lineSpacing;
    const std::vector<Token> tokens = SplitWords(runs);
    // Without tokens there are no pieces; the remaining fields of the layout keep their defaults.
    if (tokens.empty()) return out;

    // Tolerance against rounding in summed widths, so that text measuring exactly the box width
    // neither wraps nor counts as too large.
    constexpr float eps = 0.01f;
    const float spaceWidth = m.Width(" ", fontSize, bold);
    std::vector<std::vector<Segment>> lines(1);
    std::vector<float> widths(1, 0.0f);
    bool hasWord = false;
    // Spaces join a line only once a word follows them. Trailing ones therefore never add to a
    // line's width or shift its alignment.
    std::vector<Segment> pending;  // spaces waiting for the next word
    float pendingWidth = 0;
    auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0);
        hasWord = false;
        pending.clear();
        pendingWidth = 0;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Break) {
            newLine();
            continue;
        }
        if (t.kind == Token::Space) {
            pending.push_back({t.text, t.run, spaceWidth});
            pendingWidth += spaceWidth;
            continue;
        }
        std::vector<Segment> word;
        float wordWidth = 0;
        std::size_t j = i;
        // Glued tokens are gathered into one word, so a colour change in the middle of a word
        // never becomes a place to break.
        do {
            const float w = m.Width(tokens[j].text, fontSize, bold);
            word.push_back({tokens[j].text, tokens[j].run, w});
            wordWidth += w;
            ++j;
        } while (j < tokens.size() && tokens[j].kind == Token::Word && tokens[j].glued);
        i = j - 1;
        // With a box 100 wide, a line at 60, a space of 5 and a word of 40, the sum of 105 starts
        // a new line. A line without a word never wraps, so a word wider than the box stays whole
        // and overflows instead of looping or leaving an empty line.
        if (wrap && hasWord && widths.back() + pendingWidth + wordWidth > size.x + eps) {
            newLine();  // the spaces at the break are dropped
        } else {
            lines.back().insert(lines.back().end(), pending.begin(), pending.end());
            widths.back() += pendingWidth;
        }
        pending.clear();
        pendingWidth = 0;
        lines.back().insert(lines.back().end(), word.begin(), word.end());
        widths.back() += wordWidth;
        hasWord = true;
    }

    out.lineCount = static_cast<int>(lines.size());
    // Line spacing counts between lines but not after the last: three lines of height 20 at
    // spacing 1.5 take 2 * 30 + 20 = 80.
    const float blockHeight = (out.lineCount - 1) * out.lineHeight + unspaced;
    const float blockWidth = *std::max_element(widths.begin(), widths.end());
    out.size = {blockWidth, blockHeight};
    out.fits = blockWidth <= size.x + eps && blockHeight <= size.y + eps;

    // The spare height is shared out by the alignment. It is negative when the text is taller than
    // the box, so the text then sticks out by the same shares.
    const float top = (size.y - blockHeight) * VerticalFraction(alignment);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float lw = widths[l];
        float x = (size.x - lw) * HorizontalFraction(alignment);
        // Measured down from the top of the rectangle, unlike screen coordinates; PieceCorners
        // does the turning over.
        const float y = top + static_cast<float>(l) * out.lineHeight;
        for (const Segment& s : lines[l]) {
            const std::optional<Color>& color = runs[s.run].color;
            // Neighbouring segments of one colour on one line become a single piece, spaces
            // included. Blank lines add no piece but still move the following lines down through
            // l.
            Piece* last = out.pieces.empty() ? nullptr : &out.pieces.back();
            if (last && last->line == static_cast<int>(l) && last->color == color) {
                last->text.append(s.text);
                last->box.w += s.width;
            } else {
                out.pieces.push_back(
                    {std::string(s.text), color, Rect{x, y, s.width, unspaced}, static_cast<int>(l)});
            }
            x += s.width;
        }
    }
    return out;
}

Label::Label() {
    // Text lets pointer events through by default, so a caption does not block what lies under it.
    raycastTarget = false;
}

void Label::Changed() {
    // The raised revision makes the cached layout stale; it is rebuilt at the next call to Layout,
    // so several setters in a row cost one layout.
    ++revision_;
    MarkDirty();
}

void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    runsStale_ = true;
    Changed();
}

const std::vector<Label::Run>& Label::Runs() const {
    // Parsing is put off until the runs are needed, and the result is kept until the text or the
    // rich text setting changes.
    if (runsStale_) {
        runsStale_ = false;
        if (text_.empty())
            runs_.clear();
        else if (richText_)
            runs_ = ParseRichText(text_);
        else
            runs_ = {{text_, std::nullopt}};
    }
    return runs_;
}

std::string Label::PlainText() const {
    std::string out;
    for (const Run& r : Runs()) out += r.text;
    return out;
}

void Label::SetFontSize(int size) {
    // Sizes below 1 are raised before the comparison, so setting 0 on a label already at 1 changes
    // nothing.
    size = std::max(size, 1);
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}

void Label::SetBestFit(bool bestFit) {
    if (bestFit == bestFit_) return;
    bestFit_ = bestFit;
    Changed();
}

void Label::SetBestFitRange(int minSize, int maxSize) {
    minSize = std::max(minSize, 1);
    // Keeps the range from being empty: (20, 10) becomes 20 to 20. The search in Layout then has
    // at least one size to try.
    maxSize = std::max(maxSize, minSize);
    minSize_ = minSize;
    maxSize_ = maxSize;
    Changed();
}

void Label::SetAlignment(Alignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}

void Label::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Changed();
}

void Label::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    Changed();
}

void Label::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    Changed();
}

void Label::SetRichText(bool rich) {
    if (rich == richText_) return;
    richText_ = rich;
    runsStale_ = true;
    Changed();
}

void Label::SetOutline(bool on, Color color, float width) {
    outline_ = on;
    outlineColor_ = color;
    outlineWidth_ = width;
    // The outline takes no part in the layout, so the revision stays and the cached layout is
    // kept.
    MarkDirty();
}

void Label::SetShadow(bool on, Color color, Vec2 offset) {
    shadow_ = on;
    shadowColor_ = color;
    shadowOffset_ = offset;
    MarkDirty();
}

void Label::SetShadowColor(Color color) {
    if (color == shadowColor_) return;
    shadowColor_ = color;
    MarkDirty();
}

Color Label::OutlineDrawColor() const {
    // The outline fades with the label: an outline alpha of 0.8 on a label drawn at 0.5 gives 0.4.
    return outlineColor_.WithAlpha(outlineColor_.a * DrawColor().a);
}
Color Label::ShadowDrawColor() const {
    return shadowColor_.WithAlpha(shadowColor_.a * DrawColor().a);
}

Color Label::ColorOf(const Piece& piece) const {
    if (!piece.color) return DrawColor();
    const Color c = *piece.color;
    // A tag's colour replaces the label's red, green and blue but still takes the tint, and its
    // alpha is multiplied by the label's, so coloured words fade and highlight with the rest.
    return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * DrawColor().a};
}

const TextMeasurer& Label::Measurer() const {
    // The fallback measurer lets a label be laid out before it is in a world or when the world has
    // no text service.
    if (const World* w = GetWorld(); w && w->GetServices().text) return *w->GetServices().text;
    return ApproxTextMeasurer::Shared();
}

const Label::TextLayout& Label::Layout() const {
    const Vec2 size = GetNode().Rect().Size();
    const TextMeasurer& m = Measurer();
    // Size and measurer are compared as well because either can change without a setter being
    // called here. The returned reference is to the cache, so a later rebuild overwrites its
    // contents.
    if (cache_.revision == revision_ && cache_.size == size && cache_.measurer == &m) return cache_.layout;
    if (!bestFit_) {
        cache_.layout = LayoutRuns(Runs(), size, fontSize_, m, bold_, wrap_, lineSpacing_, alignment_);
    } else {
        // Binary search for the largest size that fits; assumes that a text
        // which fits at some size fits at every smaller one.
        const std::vector<Run>& runs = Runs();
        // From 10 to 40 the first try is 25; if it fits, 26 to 40 remains and 33 is next,
        // otherwise 10 to 24. best remembers the last size that fitted.
        int lo = minSize_, hi = maxSize_, best = -1;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (LayoutRuns(runs, size, mid, m, bold_, wrap_, lineSpacing_, alignment_).fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // Only the verdict of each try was kept, so the chosen size is laid out once more. If
        // nothing fitted, the smallest size is used and the text overflows.
        cache_.layout =
            LayoutRuns(runs, size, best < 0 ? minSize_ : best, m, bold_, wrap_, lineSpacing_, alignment_);
    }
    cache_.revision = revision_;
    cache_.size = size;
    cache_.measurer = &m;
    return cache_.layout;
}

std::array<Vec2, 4> Label::PieceCorners(const DrawItem& item, const Piece& piece) const {
    const Vec2 size = GetNode().Rect().Size();
    const Vec2 tl = item.corners[1];
    Vec2 xAxis, yAxis;  // per unit of the rectangle; y points down the text
    if (size.x > 0 && size.y > 0) {
        // Taking both axes from the item's own corners makes the pieces follow its rotation and
        // scale.
        xAxis = (item.corners[2] - tl) / size.x;
        yAxis = (item.corners[0] - tl) / size.y;
    } else {
        // A rectangle without area cannot give directions by division, so they come from the
        // node's transform. The y axis is negated because boxes count downwards.
        const Affine m = GetNode().Rect().LocalToWorld();
        xAxis = {m.a, m.b};
        yAxis = {-m.c, -m.d};
    }
    const Rect& b = piece.box;
    auto at = [&](float x, float y) { return tl + xAxis * x + yAxis * y; };
    // Same corner order as a draw item: bottom-left, top-left, top-right, bottom-right.
    return {at(b.x, b.y + b.h), at(b.x, b.y), at(b.x + b.w, b.y), at(b.x + b.w, b.y + b.h)};
}

float Label::PixelsPerUnit(const DrawItem& item) const {
    const Vec2 size = GetNode().Rect().Size();
    Vec2 xAxis;
    if (size.x > 0) {
        // The length of the top edge over its width in units: 200 pixels for a width of 100 gives
        // 2. Using the length makes the result independent of rotation.
        xAxis = (item.corners[2] - item.corners[1]) / size.x;
    } else {
        const Affine m = GetNode().Rect().LocalToWorld();
        xAxis = {m.a, m.b};
    }
    return std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
}

void Label::Draw(DrawList& out) const {
    // Rich text made up only of paired tags is not empty but yields no runs, so both are checked.
    if (text_.empty() || Runs().empty()) return;
    const Color c = DrawColor();
    if (c.a <= 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.corners = GetNode().Rect().WorldCorners();
    item.color = c;
    item.source = this;
    out.Add(item);
}

}  // namespace torvane
