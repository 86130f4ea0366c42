/*
 * Software drawing on 32-bit pixels with alpha in the top byte and colours premultiplied by it.
 * The row helpers at the top do the arithmetic, four pixels at a time with SSE2 and singly for the
 * rest; the public functions clip to the target, pick the pixels of each row and pass them down.
 * Analyse records for each row where its non-clear part lies and its longest opaque stretch, which
 * lets Blit skip, copy or blend. Code that changes alpha in a bitmap has to analyse the changed
 * rows again before drawing it, or the blits follow old spans. The scaled and transformed draws
 * walk the source in 16.16 fixed point, where 65536 is one texel.
 */
#include "engine/sdl/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvane {

namespace {

// Picks two channels with eight empty bits above each, so that one 32-bit multiply handles both
// without one spilling into the other.
constexpr std::uint32_t kRB = 0x00FF00FFu;

// Each of the four channels times f / 255, rounded exactly as the vector
// code below does (t = x + 128; (t + t / 256) / 256), so a pixel comes out
// the same whichever path drew it; f in 0..255.
inline std::uint32_t Scale(std::uint32_t p, std::uint32_t f) {
    // Channel 200 at f = 128: 200 x 128 + 128 = 25728, plus 25728 / 256 = 100 gives 25828, and /
    // 256 gives 100. The largest sum, 255 x 255 + 128 + 254 = 65407, still fits its 16 bits.
    std::uint32_t rb = (p & kRB) * f + 0x00800080u;
    std::uint32_t ag = ((p >> 8) & kRB) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kRB)) >> 8) & kRB;
    // Alpha and green were moved down by 8 before the multiply, so their results already lie in
    // the right bytes and need no shift.
    ag = (ag + ((ag >> 8) & kRB)) & ~kRB;
    return rb | ag;
}

// Premultiplied source over destination. No branches, so loops of it
// vectorise; a clear source leaves the destination, an opaque one replaces it.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) { return s + Scale(d, 255 - (s >> 24)); }

#if defined(__SSE2__)
// Four pixels at a time: channels widened to 16 bits, times 255 - alpha, /255.
inline __m128i Div255(__m128i x) {
    // Sums go up to 65407, beyond a signed 16-bit value, so the shifts must be the logical ones.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's factor spread over its four 16-bit channels, low and high pair.
inline void Spread(__m128i f32, __m128i& lo, __m128i& hi) {
    // Factors f0 to f3 become f0 f0 f1 f1 f2 f2 f3 f3, then lo holds f0 four times and f1 four
    // times, and hi the same for f2 and f3. This matches how ScaleBy widens the pixels.
    const __m128i f16 = _mm_packs_epi32(f32, f32);
    const __m128i pairs = _mm_unpacklo_epi16(f16, f16);
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}
inline __m128i ScaleBy(__m128i p, __m128i fLo, __m128i fHi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), fLo));
    const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), fHi));
    return _mm_packus_epi16(lo, hi);
}
// The byte add relies on premultiplied input: no source channel exceeds its alpha, and the scaled
// destination is at most 255 - alpha. With alpha 128 the sum is at most 128 + 127 = 255. A
// brighter source channel would wrap round.
inline __m128i Over4(__m128i s, __m128i d) {
    __m128i lo, hi;
    Spread(_mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24)), lo, hi);
    return _mm_add_epi8(s, ScaleBy(d, lo, hi));
}
#endif

// Loads and stores are the unaligned kind, as spans start at any column. A length of 0 does
// nothing, which Blit relies on for empty ends.
void BlendRow(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Over4(sv, dv));
    }
#endif
    // Takes the last 0 to 3 pixels after the vector loop, or the whole row without SSE2.
    for (; i < n; ++i) d[i] = Over(s[i], d[i]);
}

void BlendRowFaded(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t g) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i gv = _mm_set1_epi16(static_cast<short>(g));
    for (; i + 4 <= n; i += 4) {
        // The fade scales alpha along with the colours, so the pixel stays premultiplied: opaque
        // white at g = 128 becomes 128 in all four channels and then covers the destination by 128
        // / 255.
        const __m128i sv = ScaleBy(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), gv, gv);
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Over4(sv, dv));
    }
#endif
    for (; i < n; ++i) d[i] = Over(Scale(s[i], g), d[i]);
}

// d = s over u, row by row: three rows, one pass.
void OverInto(std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* u, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i uv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Over4(sv, uv));
    }
#endif
    for (; i < n; ++i) d[i] = Over(s[i], u[i]);
}

// A constant opaque colour: plain stores, four at a time.
void SetRow(std::uint32_t* d, std::uint32_t p, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i pv = _mm_set1_epi32(static_cast<int>(p));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), pv);
#endif
    for (; i < n; ++i) d[i] = p;
}

// A constant premultiplied colour over a row.
void FillRow(std::uint32_t* d, std::uint32_t p, int n) {
    // The colour is constant, so the share of the destination that remains is the same for the
    // whole row and is worked out once.
    const std::uint32_t keep = 255 - (p >> 24);
    int i = 0;
#if defined(__SSE2__)
    const __m128i pv = _mm_set1_epi32(static_cast<int>(p));
    const __m128i kv = _mm_set1_epi16(static_cast<short>(keep));
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(pv, ScaleBy(dv, kv, kv)));
    }
#endif
    for (; i < n; ++i) d[i] = p + Scale(d[i], keep);
}

// (1 - f) p + f q with f in 0..256, all four channels.
inline std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    // The weights add up to 256, so f = 0 gives p exactly and f = 256 gives q. Products stay
    // within 255 x 256 = 65280, so channels don't touch. The fraction is cut off: halfway between
    // 10 and 11 gives 10.
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((p & kRB) * g + (q & kRB) * f) >> 8) & kRB;
    const std::uint32_t ag = (((p >> 8) & kRB) * g + ((q >> 8) & kRB) * f) & ~kRB;
    return rb | ag;
}

// A clip larger than the target is cut back here. The drawing functions index rows without further
// checks, so their areas have to pass through this first.
PixelRect Bounds(const PixelTarget& t) { return PixelRect{0, 0, t.Width, t.Height}.Intersect(t.Clip); }

// The four texels at p (p[0], p[1] and the two below), weighted by fx and fy
// in 0..256: the same arithmetic as Mix(Mix(..., fx), Mix(..., fx), fy).
inline std::uint32_t Bilinear(const std::uint32_t* p, int stride, std::uint32_t fx, std::uint32_t fy) {
#if defined(__SSE2__)
    // Reads p[1] and the two texels one stride further on without a check, so the caller must keep
    // p off the last column and the last row.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    // Rows first: each product is at most 255 x 256, so 16 bits hold it.
    const __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                                        _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy)))),
                                          8);
    const short gx = static_cast<short>(256 - fx), hx = static_cast<short>(fx);
    // The low four lanes are the left texel and the high four the right; shifting by 8 bytes then
    // lays the right one over the left to be added.
    const __m128i weighted = _mm_mullo_epi16(column, _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
    return Mix(Mix(p[0], p[1], fx), Mix(p[stride], p[stride + 1], fx), fy);
#endif
}

// The stretch of i (real) where lo <= c + d * i < hi; empty when lo >= hi.
struct Interval {
    double From, To;
};
Interval Where(double c, double d, double lo, double hi) {
    // With no slope, c is the value for the whole row, so either every i fits or none does; {1, 0}
    // stands for none.
    if (std::fabs(d) < 1e-12) return c >= lo && c < hi ? Interval{-1e18, 1e18} : Interval{1, 0};
    // A negative slope swaps the ends: c = 10, d = -2, range 0 to 6 gives a = 5 and b = 2, so the
    // stretch is 2 to 5.
    const double a = (lo - c) / d, b = (hi - c) / d;
    return {std::min(a, b), std::max(a, b)};
}

}  // namespace

// Rectangles that don't meet give a size of 0, not a negative one: 0 to 10 against 20 to 25 has x0
// = 20 and x1 = 10, so W is 0.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(X, o.X), y0 = std::max(Y, o.Y);
    const int x1 = std::min(X + W, o.X + o.W), y1 = std::min(Y + H, o.Y + o.H);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Borrows the bitmap's pixels and owns nothing, so resizing or destroying the bitmap leaves the
// target dangling. Pitch counts pixels here, not bytes.
PixelTarget PixelTarget::Of(Bitmap& b) { return {b.Pixels.data(), b.Width, b.Width, b.Height, {0, 0, b.Width, b.Height}}; }

PixelTarget PixelTarget::Of(SDL_Surface* s) {
    // SDL gives the pitch in bytes; dividing by 4 turns it into pixels, which holds only for a
    // surface with 32 bits per pixel.
    return {static_cast<std::uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h, {0, 0, s->w, s->h}};
}

// Channels are clamped to 0..1 before rounding. For r = 1, g = 0.5, b = 0, a = 0.5: alpha is 128,
// red 255 x 128 / 255 = 128, green 128 x 128 / 255 = 64, which gives 0x80804000.
std::uint32_t Premultiply(Color c) {
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    const std::uint32_t a = ch(c.a);
    const std::uint32_t straight = (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
    return (a << 24) | (Scale(straight, a) & 0x00FFFFFFu);
}

Bitmap Bitmap::FromSurface(SDL_Surface* surface) {
    Bitmap b;
    // A null surface or a failed conversion both come back as an empty bitmap, with no other sign
    // of failure.
    if (!surface) return b;
    // The conversion makes a new surface, freed below; the caller's own stays the caller's to
    // free.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return b;
    b.Width = argb->w;
    b.Height = argb->h;
    b.Pixels.resize(static_cast<std::size_t>(b.Width) * b.Height);
    bool opaque = true;
    for (int y = 0; y < b.Height; ++y) {
        // Rows are reached through the pitch in bytes, because a surface may pad its rows beyond
        // the width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        std::uint32_t* out = &b.Pixels[static_cast<std::size_t>(y) * b.Width];
        for (int x = 0; x < b.Width; ++x) {
            const std::uint32_t p = row[x], a = p >> 24;
            opaque &= a == 255;
            // A clear pixel becomes exactly 0, whatever colour it carried, because the span search
            // tests whole pixels against 0. For the rest, the mask drops the alpha that Scale has
            // multiplied by itself, and the true one is put back.
            out[x] = a == 255 ? p : a == 0 ? 0u : (a << 24) | (Scale(p, a) & 0x00FFFFFFu);
        }
    }
    b.Opaque = opaque;
    SDL_FreeSurface(argb);
    b.Analyse();
    return b;
}

Bitmap Bitmap::Tinted(Color tint) const {
    Bitmap out = *this;
    out.Tint(tint);
    return out;
}

void Bitmap::TintedInto(Color tint, Bitmap& out) const {
    out.Width = Width;
    out.Height = Height;
    // Assigning reuses the storage `out` already has when it is large enough. `out` must be a
    // different bitmap, as a vector can't be assigned from its own range.
    out.Pixels.assign(Pixels.begin(), Pixels.end());
    out.Opaque = Opaque;
    out.Rows = Rows;
    out.Tint(tint);
}

// Only colour is multiplied; the tint's own alpha is ignored. Since alpha stays and no channel
// grows, pixels remain premultiplied, and the copied Rows and Opaque still hold.
void Bitmap::Tint(Color tint) {
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    const std::uint32_t r = ch(tint.r), g = ch(tint.g), b = ch(tint.b);
    for (std::uint32_t& p : Pixels) {
        if (!p) continue;
        // Adding 127 before dividing rounds to the nearest: 200 x 128 = 25600, and 25727 / 255
        // gives 100.
        const std::uint32_t pr = ((p >> 16) & 0xFF) * r, pg = ((p >> 8) & 0xFF) * g, pb = (p & 0xFF) * b;
        p = (p & 0xFF000000u) | (((pr + 127) / 255) << 16) | (((pg + 127) / 255) << 8) | ((pb + 127) / 255);
    }
}

void Bitmap::Analyse() {
    Rows.assign(static_cast<std::size_t>(std::max(Height, 0)), Span{});
    AnalyseRows(0, Height);
    bool opaque = !Pixels.empty();
    // One row that is not opaque from end to end clears the flag, and an empty bitmap does not
    // count as opaque.
    for (const Span& sp : Rows) opaque &= sp.Begin == 0 && sp.End == Width && sp.OpaqueBegin == 0 && sp.OpaqueEnd == Width;
    Opaque = opaque;
}

// Refreshes just the rows from first up to, not including, end, cut to those that Rows holds.
// Opaque is left as it was; Analyse is what works it out again.
void Bitmap::AnalyseRows(int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, std::min(Height, static_cast<int>(Rows.size())));
    for (int y = first; y < end; ++y) {
        const std::uint32_t* row = &Pixels[static_cast<std::size_t>(y) * Width];
        Span& sp = Rows[static_cast<std::size_t>(y)];
        int b = 0, e = Width;
        while (b < e && row[b] == 0) ++b;
        while (e > b && row[e - 1] == 0) --e;
        // For a row of clear, half, opaque, opaque, half, clear this gives 1 to 5, with 2 to 4 as
        // the opaque part. A wholly clear row ends with both at Width, an empty span.
        sp.Begin = b;
        sp.End = e;
        // The longest opaque stretch of the row is what can be copied outright.
        int bestB = b, bestE = b;
        for (int x = b; x < e;) {
            if ((row[x] >> 24) != 255) {
                ++x;
                continue;
            }
            int run = x;
            while (run < e && (row[run] >> 24) == 255) ++run;
            // Only a longer run replaces the best, so of two equal ones the left is kept.
            if (run - x > bestE - bestB) bestB = x, bestE = run;
            x = run;
        }
        sp.OpaqueBegin = bestB;
        sp.OpaqueEnd = bestE;
    }
}

// Updates the spans after a change within r by reading only r's pixels and joining the findings to
// what was known of the rest of each row. The old spans must therefore have been right outside r.
void Bitmap::AnalyseRect(PixelRect r) {
    r = r.Intersect({0, 0, Width, std::min(Height, static_cast<int>(Rows.size()))});
    if (r.Empty()) return;
    const int x0 = r.X, x1 = r.X + r.W;
    for (int y = r.Y; y < r.Y + r.H; ++y) {
        const std::uint32_t* row = &Pixels[static_cast<std::size_t>(y) * Width];
        Span& sp = Rows[static_cast<std::size_t>(y)];
        // Not clear: widened to what the rectangle holds (a wider span only blends clear pixels).
        int b = x0, e = x1;
        while (b < e && row[b] == 0) ++b;
        while (e > b && row[e - 1] == 0) --e;
        if (b < e) {
            // An empty span may sit at Width, so it is replaced, not widened: at width 10, merging
            // 3 to 5 into 10 to 10 would give 3 to 10.
            if (sp.Begin >= sp.End) sp.Begin = b, sp.End = e;
            sp.Begin = std::min(sp.Begin, b);
            sp.End = std::max(sp.End, e);
        }
        // Opaque: inside the rectangle as it is now; outside it, the old
        // stretch still holds. The longest stretch the two make.
        int prefix = x0, bestB = x0, bestE = x0, suffix = x1;
        while (prefix < x1 && (row[prefix] >> 24) == 255) ++prefix;
        while (suffix > prefix && (row[suffix - 1] >> 24) == 255) --suffix;
        // prefix ends the opaque run at the left edge and suffix starts the one at the right edge.
        // Here one run is both, so each is set to span the rectangle, and the scan below has
        // nothing to do.
        if (prefix == x1) suffix = x0;  // opaque throughout
        for (int x = prefix; x < suffix;) {
            if ((row[x] >> 24) != 255) {
                ++x;
                continue;
            }
            int run = x;
            while (run < suffix && (row[run] >> 24) == 255) ++run;
            if (run - x > bestE - bestB) bestB = x, bestE = run;
            x = run;
        }
        const int ob = sp.OpaqueBegin, oe = sp.OpaqueEnd;
        const bool left = ob < oe && ob < x0 && oe >= x0;   // the old stretch reaches the rectangle from the left
        const bool right = ob < oe && oe > x1 && ob <= x1;  // ... from the right
        // Keeps the longer of the best so far and the new candidate; an empty or reversed one
        // can't win.
        auto consider = [&bestB, &bestE](int from, int to) {
            if (to - from > bestE - bestB) bestB = from, bestE = to;
        };
        consider(x0, prefix);
        consider(suffix, x1);
        if (ob < oe && oe < x0) consider(ob, oe);  // wholly left, apart
        if (ob < oe && ob > x1) consider(ob, oe);  // wholly right, apart
        // A hole can split the old stretch. With old 2 to 20, rectangle 8 to 12 and only pixel 9
        // no longer opaque, prefix is 9 and suffix 10: the left offers 2 to 9, the right 10 to 20,
        // and the right wins. If the rectangle were opaque throughout, 2 to 20 would stand.
        if (left) consider(ob, prefix == x1 && right ? oe : prefix);
        if (right) consider(suffix == x0 && left ? ob : suffix, oe);
        sp.OpaqueBegin = bestB;
        sp.OpaqueEnd = bestE;
    }
}

void Fill(PixelTarget& t, PixelRect r, Color c) {
    const PixelRect area = r.Intersect(Bounds(t));
    if (area.Empty()) return;
    const std::uint32_t p = Premultiply(c);
    // An alpha that rounds to 0 draws nothing, so the fill ends before touching the rows.
    if ((p >> 24) == 0) return;
    for (int y = area.Y; y < area.Y + area.H; ++y) {
        std::uint32_t* row = t.Pixels + static_cast<std::ptrdiff_t>(y) * t.Pitch + area.X;
        if ((p >> 24) == 255)
            SetRow(row, p, area.W);
        else
            FillRow(row, p, area.W);
    }
}

void Blit(PixelTarget& t, const Bitmap& b, PixelRect src, int x, int y, int alpha) {
    // x and y place the corner of src as it stands after this cut to the bitmap.
    src = src.Intersect({0, 0, b.Width, b.Height});
    if (src.Empty() || alpha <= 0) return;
    const PixelRect area = PixelRect{x, y, src.W, src.H}.Intersect(Bounds(t));
    if (area.Empty()) return;
    const std::uint32_t g = static_cast<std::uint32_t>(std::min(alpha, 255));
    // Spans are used only if there is one for each row; otherwise the rows are blended in full.
    const bool spans = static_cast<int>(b.Rows.size()) == b.Height;
    // Columns of the source that land inside the area.
    const int c0 = src.X + (area.X - x), c1 = c0 + area.W;
    for (int row = area.Y; row < area.Y + area.H; ++row) {
        const int sy = src.Y + row - y;
        const std::uint32_t* s = &b.Pixels[static_cast<std::size_t>(sy) * b.Width];
        // Shifted so that one column number serves both sides: with src.X = 10 drawn at x = 100, d
        // starts at column 90 and d + 10 is column 100.
        std::uint32_t* d = t.Pixels + static_cast<std::ptrdiff_t>(row) * t.Pitch + (area.X - c0);
        if (b.Opaque && g == 255) {
            std::memcpy(d + c0, s + c0, static_cast<std::size_t>(area.W) * 4);
            continue;
        }
        // Without spans this says that the whole row may hold something and none of it is known to
        // be opaque, so the clamps below give an empty copy and one long blend.
        Bitmap::Span sp{0, b.Width, 0, 0};
        if (spans) sp = b.Rows[static_cast<std::size_t>(sy)];
        const int from = std::max(c0, sp.Begin), to = std::min(c1, sp.End);
        if (from >= to) continue;
        // A faded pixel is no longer opaque, so the opaque stretch can't be copied and the whole
        // span is blended.
        if (g != 255) {
            BlendRowFaded(d + from, s + from, to - from, g);
            continue;
        }
        // Clamping oe against ob keeps the three parts in order without overlap. From 10 to 50
        // with opaque 20 to 60: blend 10 to 20, copy 20 to 50, and the last blend is empty.
        const int ob = std::clamp(sp.OpaqueBegin, from, to), oe = std::clamp(sp.OpaqueEnd, ob, to);
        BlendRow(d + from, s + from, ob - from);
        if (oe > ob) std::memcpy(d + ob, s + ob, static_cast<std::size_t>(oe - ob) * 4);
        BlendRow(d + oe, s + oe, to - oe);
    }
}

// Writes cover over a repeating tile, with cover's corner at the target's corner. What the target
// held is replaced, not blended. With keepOpaque, pixels under cover's opaque stretches are not
// written at all, so the caller must already have them in place.
void ComposeOverTiles(PixelTarget& t, const Bitmap& cover, const Bitmap& tile, int phaseX, int phaseY, bool keepOpaque) {
    const PixelRect area = Bounds(t).Intersect({0, 0, cover.Width, cover.Height});
    if (area.Empty() || tile.Empty()) return;
    auto wrap = [](int a, int n) {
        // The remainder takes the sign of a, so negatives are lifted: wrap(-3, 8) has r = -3 and
        // gives 5.
        const int r = a % n;
        return r < 0 ? r + n : r;
    };
    const bool spans = keepOpaque && static_cast<int>(cover.Rows.size()) == cover.Height;
    const int x0 = area.X, x1 = area.X + area.W;
    for (int y = area.Y; y < area.Y + area.H; ++y) {
        const std::uint32_t* c = &cover.Pixels[static_cast<std::size_t>(y) * cover.Width];
        const std::uint32_t* u = &tile.Pixels[static_cast<std::size_t>(wrap(y - phaseY, tile.Height)) * tile.Width];
        std::uint32_t* d = t.Pixels + static_cast<std::ptrdiff_t>(y) * t.Pitch;
        auto run = [&](int from, int to) {
            for (int x = from; x < to;) {
                const int tx = wrap(x - phaseX, tile.Width);
                // Each piece stops at the tile's right edge, so OverInto reads straight memory: at
                // column 50 of a 64-wide tile it takes 14 pixels, then starts again at column 0.
                const int n = std::min(to - x, tile.Width - tx);
                OverInto(d + x, c + x, u + tx, n);
                x += n;
            }
        };
        // Without spans both ends sit at x1, so the first run covers the row and the second is
        // empty.
        int b = x1, e = x1;
        if (spans) {
            const Bitmap::Span& sp = cover.Rows[static_cast<std::size_t>(y)];
            b = std::clamp(sp.OpaqueBegin, x0, x1);
            e = std::clamp(sp.OpaqueEnd, b, x1);
        }
        run(x0, b);
        run(e, x1);
    }
}

void BlitScaled(PixelTarget& t, const Bitmap& b, PixelRect src, float x, float y, float w, float h, int alpha) {
    src = src.Intersect({0, 0, b.Width, b.Height});
    if (src.Empty() || w <= 0 || h <= 0 || alpha <= 0) return;
    // Each edge is rounded on its own, not the width, so images that share an edge meet without a
    // gap: x = 10.4 and w = 5.3 fill columns 10 to 16.
    const int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
    const int x1 = static_cast<int>(std::lround(x + w)), y1 = static_cast<int>(std::lround(y + h));
    const PixelRect area = PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersect(Bounds(t));
    if (area.Empty()) return;
    const std::uint32_t g = static_cast<std::uint32_t>(std::min(alpha, 255));
    // Source position of each target pixel's centre, in 16.16 fixed point.
    const double sx = src.W / static_cast<double>(w), sy = src.H / static_cast<double>(h);
    const std::int64_t stepX = std::llround(sx * 65536.0);
    // Measures from pixel centre to texel centre, hence the two halves. Four texels drawn 8 wide
    // at x = 0: pixel 0 lies at -0.25 and is held to texel 0, pixel 1 at 0.25, a quarter of the
    // way to texel 1.
    const std::int64_t startX = std::llround(((area.X + 0.5 - x) * sx - 0.5) * 65536.0);
    const int maxX = src.W - 1, maxY = src.H - 1;
    for (int row = area.Y; row < area.Y + area.H; ++row) {
        const double v = (row + 0.5 - y) * sy - 0.5;
        int vy = static_cast<int>(std::floor(v));
        std::uint32_t fy = static_cast<std::uint32_t>(std::lround((v - vy) * 256.0));
        // Points past the first or last row are held to it, so texels of the bitmap outside src
        // don't bleed in. The columns below are treated alike.
        if (vy < 0) vy = 0, fy = 0;
        if (vy >= maxY) vy = maxY, fy = 0;
        const std::uint32_t* r0 = &b.Pixels[static_cast<std::size_t>(src.Y + vy) * b.Width + src.X];
        const std::uint32_t* r1 = vy < maxY ? r0 + b.Width : r0;
        std::uint32_t* d = t.Pixels + static_cast<std::ptrdiff_t>(row) * t.Pitch + area.X;
        std::int64_t u = startX;
        for (int i = 0; i < area.W; ++i, u += stepX) {
            int ux = static_cast<int>(u >> 16);
            std::uint32_t fx = static_cast<std::uint32_t>((u >> 8) & 0xFF);
            if (u < 0) ux = 0, fx = 0;
            if (ux >= maxX) ux = maxX, fx = 0;
            const int ux1 = ux < maxX ? ux + 1 : ux;
            std::uint32_t p = Mix(Mix(r0[ux], r0[ux1], fx), Mix(r1[ux], r1[ux1], fx), fy);
            if (g != 255) p = Scale(p, g);
            d[i] = Over(p, d[i]);
        }
    }
}

void BlitTransformed(PixelTarget& t, const Bitmap& b, const Affine& m, const TransformedBlit& how) {
    // A matrix that flattens the bitmap to a line has no inverse to sample through.
    if (b.Empty() || std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return;
    const std::uint32_t g = static_cast<std::uint32_t>(std::clamp(how.Alpha, 0, 255));
    const std::uint32_t outside = how.Outside ? Premultiply(how.Outside->WithAlpha(1)) : 0u;
    const float w = static_cast<float>(b.Width), h = static_cast<float>(b.Height);
    const Vec2 corners[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({0, h}), m.Apply({w, h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    // One pixel wider on every side, leaving room for the soft rim that reaches past the bitmap's
    // exact outline.
    const int x0 = static_cast<int>(std::floor(minX)) - 1, y0 = static_cast<int>(std::floor(minY)) - 1;
    const PixelRect footprint = PixelRect{x0, y0, static_cast<int>(std::ceil(maxX)) + 1 - x0,
                                          static_cast<int>(std::ceil(maxY)) + 1 - y0}
                                    .Intersect(Bounds(t));
    // Filling what the bitmap leaves uncovered means visiting all of the clip.
    const PixelRect area = how.Outside ? Bounds(t) : footprint;
    if (area.Empty()) return;
    if (how.Outside)
        for (int y = area.Y; y < area.Y + area.H; ++y)
            if (y < footprint.Y || y >= footprint.Y + footprint.H)
                SetRow(t.Pixels + static_cast<std::ptrdiff_t>(y) * t.Pitch + area.X, outside, area.W);
    if (footprint.Empty() || g == 0) return;

    const Affine inv = m.Inverse();
    // An opaque bitmap at full alpha can be stored inside its edges without reading the target.
    const bool store = b.Opaque && g == 255;
    const auto fix = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
    // One pixel to the right in the target moves the source point by (inv.a, inv.b); at double
    // size du is 32768, half a texel.
    const std::int64_t du = fix(inv.a), dv = fix(inv.b);
    const int bw = b.Width, bh = b.Height;
    const std::int64_t limU = static_cast<std::int64_t>(bw) << 16, limV = static_cast<std::int64_t>(bh) << 16;
    auto texel = [&](int x, int y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= bw || y >= bh ? 0u : b.Pixels[static_cast<std::size_t>(y) * bw + x];
    };
    // A pixel near or past the bitmap's edge, from the source point (u, v) in
    // 16.16: taps outside the bitmap are clear, so the edge is smooth.
    auto edge = [&](std::int64_t u, std::int64_t v, std::uint32_t& d) {
        // Laid first, so the bitmap's soft rim blends into this colour and not into what the
        // target held.
        if (how.Outside) d = outside;
        // From one texel before the bitmap to its far limit at least one tap can still hit; beyond
        // that all are clear. Shifts round down, so u = -0.25 gives ux = -1 and fx = 192: three
        // quarters of texel 0, the rest clear.
        if (u < -65536 || v < -65536 || u >= limU || v >= limV) return;
        const int ux = static_cast<int>(u >> 16), vy = static_cast<int>(v >> 16);
        const std::uint32_t fx = static_cast<std::uint32_t>((u >> 8) & 0xFF), fy = static_cast<std::uint32_t>((v >> 8) & 0xFF);
        std::uint32_t p = Mix(Mix(texel(ux, vy), texel(ux + 1, vy), fx), Mix(texel(ux, vy + 1), texel(ux + 1, vy + 1), fx), fy);
        if (g != 255) p = Scale(p, g);
        d = Over(p, d);
    };
    // Inside by this much (in texels) all four taps are in the bitmap, with
    // room for the drift of stepping in fixed point along a row.
    constexpr double kMargin = 0.05;
    const int rowFrom = std::max(area.Y, footprint.Y), rowTo = std::min(area.Y + area.H, footprint.Y + footprint.H);
    for (int y = rowFrom; y < rowTo; ++y) {
        const double cx = area.X + 0.5, cy = y + 0.5;
        const double u0 = inv.a * cx + inv.c * cy + inv.tx - 0.5, v0 = inv.b * cx + inv.d * cy + inv.ty - 0.5;
        // Finds the part of the row where both u and v keep every tap inside. The upper limits
        // stop a texel short because the taps also read the next column and row.
        const Interval iu = Where(u0, inv.a, kMargin, bw - 1 - kMargin), iv = Where(v0, inv.b, kMargin, bh - 1 - kMargin);
        int from = std::max(0, static_cast<int>(std::ceil(std::max(iu.From, iv.From))) + 1);
        int to = std::min(area.W, static_cast<int>(std::floor(std::min(iu.To, iv.To))));
        // If no pixel qualifies, both become 0 and the last loop takes the whole row through edge.
        if (to < from) from = to = 0;
        std::uint32_t* row = t.Pixels + static_cast<std::ptrdiff_t>(y) * t.Pitch + area.X;
        // Computed afresh for each row, so the rounding of du and dv can add up only along one
        // row.
        std::int64_t u = fix(u0), v = fix(v0);
        for (int i = 0; i < from; ++i, u += du, v += dv) edge(u, v, row[i]);
        if (how.Smooth) {
            for (int i = from; i < to; ++i, u += du, v += dv) {
                // Indexed without a check: from and to guarantee that this texel, its right
                // neighbour and the two below exist.
                const std::uint32_t* p = &b.Pixels[static_cast<std::size_t>(v >> 16) * bw + static_cast<std::size_t>(u >> 16)];
                const std::uint32_t s = Bilinear(p, bw, static_cast<std::uint32_t>((u >> 8) & 0xFF), static_cast<std::uint32_t>((v >> 8) & 0xFF));
                row[i] = store ? s : Over(g == 255 ? s : Scale(s, g), row[i]);
            }
        } else {
            // The nearest texel: the sample point is half a texel on.
            std::int64_t nu = u + 32768, nv = v + 32768;
            for (int i = from; i < to; ++i, nu += du, nv += dv) {
                const std::uint32_t s = b.Pixels[static_cast<std::size_t>(nv >> 16) * bw + static_cast<std::size_t>(nu >> 16)];
                row[i] = store ? s : Over(g == 255 ? s : Scale(s, g), row[i]);
            }
            // The loop above stepped its own copies, so u and v are moved on here to where the
            // last loop begins.
            u += du * (to - from), v += dv * (to - from);
        }
        // The rim goes through edge with four taps even when Smooth is off.
        for (int i = to; i < area.W; ++i, u += du, v += dv) edge(u, v, row[i]);
    }
}

// Draws b into a new bitmap just large enough for the slanted result. xAxis and yAxis say where
// one source pixel to the right and one down lead; origin receives the place of b's corner in the
// result. For an empty bitmap or axes on one line the result is empty and origin is left alone.
Bitmap Warp(const Bitmap& b, Vec2 xAxis, Vec2 yAxis, Vec2& origin) {
    Bitmap out;
    const float det = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
    if (b.Empty() || std::fabs(det) < 1e-6f) return out;
    const float w = static_cast<float>(b.Width), h = static_cast<float>(b.Height);
    const Vec2 corners[4] = {{0, 0}, xAxis * w, yAxis * h, xAxis * w + yAxis * h};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x), maxY = std::max(maxY, c.y);
    }
    // A 10 by 4 bitmap with axes (0, 1) and (-1, 0) spans x from -4 to 0 and y from 0 to 10: the
    // result is 4 wide and 10 high, with origin (4, 0).
    const int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    out.Width = static_cast<int>(std::ceil(maxX)) - left;
    out.Height = static_cast<int>(std::ceil(maxY)) - top;
    out.Pixels.assign(static_cast<std::size_t>(out.Width) * out.Height, 0u);
    origin = {static_cast<float>(-left), static_cast<float>(-top)};
    // Inverse map: target offset -> source pixel coordinates, stepped along
    // each row in 16.16 fixed point; a texel outside the source is clear.
    const double ia = yAxis.y / det, ib = -yAxis.x / det, ic = -xAxis.y / det, id = xAxis.x / det;
    const auto fix = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
    const std::int64_t du = fix(ia), dv = fix(ic);
    const std::int64_t limU = static_cast<std::int64_t>(b.Width) << 16, limV = static_cast<std::int64_t>(b.Height) << 16;
    auto texel = [&](int x, int y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= b.Width || y >= b.Height ? 0u : b.Pixels[static_cast<std::size_t>(y) * b.Width + x];
    };
    for (int y = 0; y < out.Height; ++y) {
        const double px0 = left + 0.5, py = static_cast<double>(y + top) + 0.5;
        std::int64_t u = fix(ia * px0 + ib * py - 0.5), v = fix(ic * px0 + id * py - 0.5);
        std::uint32_t* row = &out.Pixels[static_cast<std::size_t>(y) * out.Width];
        for (int x = 0; x < out.Width; ++x, u += du, v += dv) {
            // Within a texel of the source: the edge texels blend into clear.
            if (u < -65536 || v < -65536 || u >= limU || v >= limV) continue;
            const int ux = static_cast<int>(u >> 16), vy = static_cast<int>(v >> 16);
            const std::uint32_t fx = static_cast<std::uint32_t>((u >> 8) & 0xFF), fy = static_cast<std::uint32_t>((v >> 8) & 0xFF);
            std::uint32_t p00, p10, p01, p11;
            // Where all four taps are inside, they are read directly; only the rim pays for the
            // checks in texel.
            if (ux >= 0 && vy >= 0 && ux + 1 < b.Width && vy + 1 < b.Height) {
                const std::uint32_t* t = &b.Pixels[static_cast<std::size_t>(vy) * b.Width + ux];
                p00 = t[0], p10 = t[1], p01 = t[b.Width], p11 = t[b.Width + 1];
            } else {
                p00 = texel(ux, vy), p10 = texel(ux + 1, vy), p01 = texel(ux, vy + 1), p11 = texel(ux + 1, vy + 1);
            }
            row[x] = Mix(Mix(p00, p10, fx), Mix(p01, p11, fx), fy);
        }
    }
    // Gives the result its spans, so a later Blit can skip the clear corners that a slanted shape
    // leaves.
    out.Analyse();
    return out;
}

}  // namespace torvane
