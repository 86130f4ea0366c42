/*
 * Turns blocks of styled text into premultiplied bitmaps and keeps them in a budgeted cache. Get
 * looks a block up by its key and, on a miss, has Compose draw the shadow, outline and fill layers
 * into one picture. Beside the blocks it records, per look, which pixel sizes were made, so that
 * StandInSize and Touch can find a picture of the same look at another size. Those records can
 * outlive the blocks they name, so they are checked against the cache before use.
 */
#include "engine/sdl/TextCache.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include "engine/sdl/SpentTime.h"

namespace torvane {

// Every field Compose reads has to be in here, or two different pictures would share one entry.
// Offsets and positions enter with two decimals, so 1.001 and 1.004 give the same key.
std::string TextCache::Block::Key() const {
    std::string k = fmt::format("{}|{}|{}|{:08x}|{}|{:.2f},{:.2f}|{:08x}", static_cast<int>(Face), PixelSize, Outline,
                                OutlineColor.ToHex(), Shadow, ShadowOffset.x, ShadowOffset.y, ShadowColor.ToHex());
    for (const auto& r : Runs)
        k += fmt::format("\x1f{:.2f},{:.2f},{:.2f},{:08x}\x1e{}", r.TopLeft.x, r.TopLeft.y, r.LineHeight,
                         r.Tint.ToHex(), r.Text);
    return k;
}

TextCache::TextCache(FontLibrary& fonts, CacheBudget& budget) : fonts_(fonts), blocks_(budget) {}

TextCache::~TextCache() = default;

namespace {

// White glyphs whose alpha is the coverage; positioned in block pixels.
struct Glyphs {
    SDL_Surface* Surface = nullptr;
    int X = 0, Y = 0;
};

SDL_Surface* Render(TTF_Font* font, const std::string& text) {
    // Empty or all-space text has nothing to draw and yields null, as a failed render does. A
    // surface that is returned belongs to the caller.
    if (!font || text.find_first_not_of(' ') == std::string::npos) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    // Over reads coverage from the top byte of each 32-bit pixel, which holds only for this
    // format.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    return s;
}

// Premultiplied "over" of one layer of coverage in one colour.
void Over(std::vector<float>& dst, int w, int h, const Glyphs& g, int dx, int dy, Color c) {
    if (!g.Surface || c.a <= 0) return;
    const SDL_Surface* s = g.Surface;
    for (int y = 0; y < s->h; ++y) {
        // Moves the row from block pixels to buffer pixels; whatever lands outside the buffer is
        // skipped.
        const int ty = g.Y + dy + y;
        if (ty < 0 || ty >= h) continue;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int tx = g.X + dx + x;
            if (tx < 0 || tx >= w) continue;
            // Coverage 128 in a colour of alpha 0.5 gives about 0.25, so about 0.75 of what lies
            // beneath is kept.
            const float a = static_cast<float>(row[x] >> 24) / 255.0f * c.a;
            if (a <= 0) continue;
            float* p = &dst[(static_cast<std::size_t>(ty) * w + tx) * 4];
            const float keep = 1 - a;
            p[0] = c.r * a + p[0] * keep;
            p[1] = c.g * a + p[1] * keep;
            p[2] = c.b * a + p[2] * keep;
            p[3] = a + p[3] * keep;
        }
    }
}

}  // namespace

// Works in two passes: the first renders the runs and grows a box around them, the second blends
// the layers into a float buffer of that box's size and packs it to 32 bits. With nothing visible
// the result stays empty.
TextCache::Rendered TextCache::Compose(const Block& b) {
    std::vector<Glyphs> fills, outlines;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    auto grow = [&](float ax, float ay, float bx, float by) {
        if (!any) {
            x0 = ax, y0 = ay, x1 = bx, y1 = by;
            any = true;
        }
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    };
    const Vec2 sh = b.Shadow ? b.ShadowOffset : Vec2{};
    for (const auto& run : b.Runs) {
        Glyphs fill{Render(fonts_.Font(b.Face, b.PixelSize), run.Text)};
        if (!fill.Surface) continue;
        // Glyphs sit in the middle of their line's box.
        fill.X = static_cast<int>(std::lround(run.TopLeft.x));
        // A 30 pixel high surface in a 40 pixel line starting at 10 is placed at 15.
        fill.Y = static_cast<int>(std::lround(run.TopLeft.y + (run.LineHeight - static_cast<float>(fill.Surface->h)) * 0.5f));
        Glyphs outline;
        if (b.Outline > 0) {
            outline.Surface = Render(fonts_.Font(b.Face, b.PixelSize, b.Outline), run.Text);
            // The outlined surface is larger by the outline's width on each side, so it starts
            // that much earlier: with a fill at 20 and an outline of 2, at 18.
            outline.X = fill.X - b.Outline;
            outline.Y = fill.Y - b.Outline;
        }
        const Glyphs& outer = outline.Surface ? outline : fill;
        const float ox = static_cast<float>(outer.X), oy = static_cast<float>(outer.Y);
        const float ow = static_cast<float>(outer.Surface->w), oh = static_cast<float>(outer.Surface->h);
        grow(ox, oy, ox + ow, oy + oh);
        if (b.Shadow) grow(ox + sh.x, oy + sh.y, ox + ow + sh.x, oy + oh + sh.y);
        fills.push_back(fill);
        // Pushed even when it has no surface, so that outlines[i] always belongs to fills[i].
        outlines.push_back(outline);
    }
    Rendered t;
    if (any) {
        // Rounding outwards keeps fractional shadow edges inside: a box from -2 to 98.5 gets left
        // -2 and width 101.
        const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
        const int w = static_cast<int>(std::ceil(x1)) - left, h = static_cast<int>(std::ceil(y1)) - top;
        std::vector<float> px(static_cast<std::size_t>(w) * h * 4, 0.0f);
        const int sx = static_cast<int>(std::lround(sh.x)), sy = static_cast<int>(std::lround(sh.y));
        // All shadows go down first, then all outlines, then the fills, so no run's shadow or
        // outline covers a neighbour's letters.
        for (std::size_t i = 0; i < fills.size(); ++i) {
            if (!b.Shadow) break;
            const Glyphs& outer = outlines[i].Surface ? outlines[i] : fills[i];
            Over(px, w, h, outer, sx - left, sy - top, b.ShadowColor);
        }
        for (const auto& o : outlines) Over(px, w, h, o, -left, -top, b.OutlineColor);
        for (std::size_t i = 0; i < fills.size(); ++i) Over(px, w, h, fills[i], -left, -top, b.Runs[i].Tint);

        Bitmap& out = t.Pixels;
        out.Width = w;
        out.Height = h;
        out.Pixels.resize(static_cast<std::size_t>(w) * h);
        // std::lround, to the bit for every value in [0, 255] (checked over
        // every float there), without its library call per channel.
        auto byte = [](float v) {
            const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
            const int whole = static_cast<int>(x);
            // For v = 0.5, x is 127.5 and whole is 127; the remainder of 0.5 adds one, giving 128.
            return static_cast<std::uint32_t>(whole + (x - static_cast<float>(whole) >= 0.5f));
        };
        for (std::size_t i = 0; i < out.Pixels.size(); ++i) {
            const float* p = &px[i * 4];
            // Already premultiplied; a channel never exceeds its alpha.
            const std::uint32_t a = byte(p[3]);
            out.Pixels[i] = (a << 24) | (std::min(byte(p[0]), a) << 16) | (std::min(byte(p[1]), a) << 8) | std::min(byte(p[2]), a);
        }
        out.Analyse();
        // Where the block's own (0,0) lies in the picture: with left at -2 it is 2 pixels in.
        t.Origin = {static_cast<float>(-left), static_cast<float>(-top)};
    }
    for (auto& g : fills) SDL_FreeSurface(g.Surface);
    for (auto& g : outlines)
        if (g.Surface) SDL_FreeSurface(g.Surface);
    return t;
}

// The key is not compared with the block, so the caller must pass the one that belongs to it.
// Returns null when there is nothing to draw.
const TextCache::Rendered* TextCache::Get(const std::string& key, const Block& block, std::uint64_t look) {
    if (block.Runs.empty() || block.PixelSize <= 0) return nullptr;
    const Rendered* found = blocks_.Find(key);
    if (!found) {
        // Nothing is stored here, so a later call with the same key tries again.
        if (!fonts_.Available()) return nullptr;
        ++composed_;
        // Counts until the end of this branch, so storing the block is timed along with composing
        // it.
        const SpentTime spent(mainSeconds_);
        Rendered r = Compose(block);
        const std::size_t bytes = r.Pixels.Bytes() + key.size() + 64;
        found = &blocks_.Keep(key, std::move(r), bytes);
    }
    // A look of 0 leaves the block out of the size records.
    if (look != 0) {
        std::vector<Kept>& sizes = looks_[look];
        std::erase_if(sizes, [this](const Kept& k) { return !blocks_.Contains(k.Key); });
        // One entry per size is enough: another block of this look at the same size is not added
        // while the first is still cached.
        if (std::none_of(sizes.begin(), sizes.end(), [&](const Kept& k) { return k.PixelSize == block.PixelSize; }))
            sizes.push_back({block.PixelSize, key});
        // Looks whose blocks are all gone are forgotten now and then.
        if (looks_.size() > 2 * blocks_.Count() + 64)
            for (auto it = looks_.begin(); it != looks_.end();) {
                // With 100 cached blocks this sweep starts once there are more than 264 looks.
                std::erase_if(it->second, [this](const Kept& k) { return !blocks_.Contains(k.Key); });
                it = it->second.empty() ? looks_.erase(it) : std::next(it);
            }
    }
    // An empty picture is cached as well, so a block of blanks is not composed on each call, but
    // the caller gets null for it.
    return found->Pixels.Empty() ? nullptr : found;
}

// The largest size of this look still in the cache, or 0 if there is none. If 24 and 48 were
// recorded and the 48 block has been dropped, the answer is 24.
int TextCache::StandInSize(std::uint64_t look) const {
    int largest = 0;
    if (auto it = looks_.find(look); it != looks_.end())
        for (const Kept& k : it->second)
            if (k.PixelSize > largest && blocks_.Contains(k.Key)) largest = k.PixelSize;
    return largest;
}

void TextCache::Touch(std::uint64_t look, int pixelSize) {
    if (auto it = looks_.find(look); it != looks_.end())
        for (const Kept& k : it->second)
            if (k.PixelSize == pixelSize) blocks_.Find(k.Key);
}

}  // namespace torvane
