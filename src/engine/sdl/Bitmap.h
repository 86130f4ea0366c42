#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/RectTransform.h"

struct SDL_Surface;

namespace torvane {

// Integer pixel rectangle: x, y from the top-left.
struct PixelRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
};

// Our own software drawing: premultiplied 32-bit pixels (0xAARRGGBB) and the
// handful of operations the renderer needs, written for speed on the CPU
// (there is no GPU on the machines we target): opaque runs are copied, clear
// pixels skipped, translucent ones blended two channels at a time. Rotated and
// flipped pictures are warped once into an upright bitmap and then drawn
// with the same plain copy. Everything clips to the target's clip rectangle.
struct Bitmap {
    // Per row: the pixels that are not clear, and the opaque stretch inside
    // them, so a copy skips the clear edges and blends only where it must.
    struct Span {
        std::int32_t Begin = 0, End = 0;            // not clear: [Begin, End)
        std::int32_t OpaqueBegin = 0, OpaqueEnd = 0;  // all opaque: [OpaqueBegin, OpaqueEnd)
    };

    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // premultiplied, rows top to bottom
    bool Opaque = false;                // every pixel has alpha 255
    std::vector<Span> Rows;             // filled by Analyse; empty = unknown

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::size_t Bytes() const { return Pixels.size() * 4; }
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }

    // Premultiplied copy of any SDL surface (straight alpha, any format).
    static Bitmap FromSurface(SDL_Surface* surface);
    // Same pixels with each colour channel multiplied by the tint's.
    Bitmap Tinted(Color tint) const;
    void Tint(Color tint);
    // Tinted, into `out` (reusing its storage).
    void TintedInto(Color tint, Bitmap& out) const;
    // Works out Opaque and Rows from the pixels; call when they are final.
    void Analyse();
    // Works out Rows again for rows [first, end) (Rows already sized), after
    // drawing into them; Opaque is left as it is.
    void AnalyseRows(int first, int end);
    // After drawing into `r` only: each row's spans kept true from the
    // pixels inside it and the old spans outside it, reading no other pixel.
    // The spans may come out wider (not clear) or shorter (opaque) than a
    // full Analyse would make them, never wrong.
    void AnalyseRect(PixelRect r);
};

// Where drawing goes: 32-bit pixels (the window's XRGB surface or a bitmap),
// and the rectangle drawing stays inside.
struct PixelTarget {
    std::uint32_t* Pixels = nullptr;
    int Pitch = 0;  // in pixels
    int Width = 0, Height = 0;
    PixelRect Clip;

    static PixelTarget Of(Bitmap& b);
    static PixelTarget Of(SDL_Surface* s);  // a 32-bit surface
};

// 0xAARRGGBB premultiplied from a colour.
std::uint32_t Premultiply(Color c);

// Fills the rectangle with a colour (blended when translucent).
void Fill(PixelTarget& t, PixelRect r, Color c);
// Draws the bitmap's `src` part one to one with its top-left at (x, y),
// `alpha` (0-255) times its own.
void Blit(PixelTarget& t, const Bitmap& b, PixelRect src, int x, int y, int alpha = 255);
// Draws the bitmap's `src` part stretched over the rectangle at (x, y) of
// size w x h (fractional), bilinear, `alpha` times its own.
void BlitScaled(PixelTarget& t, const Bitmap& b, PixelRect src, float x, float y, float w, float h, int alpha = 255);

// Each pixel of the target's clip becomes `cover` (the target's size) over
// the opaque `tile` repeated with a tile's top-left corner at (phaseX,
// phaseY), in one pass with nothing drawn before. With `keepOpaque`, the
// longest opaque stretch of each cover row (its Rows) is left as it is: the
// target shows the cover there already.
void ComposeOverTiles(PixelTarget& t, const Bitmap& cover, const Bitmap& tile, int phaseX, int phaseY, bool keepOpaque);

// How BlitTransformed draws: `Alpha` (0-255) times the bitmap's own; each
// pixel inside takes the nearest texel unless `Smooth` (bilinear, about four
// times the cost: a view that shakes for a few frames is drawn nearest); and
// with `Outside` every pixel of the clip the bitmap leaves uncovered is set
// to that colour in the same pass, so the target needs no fill beforehand.
struct TransformedBlit {
    int Alpha = 255;
    bool Smooth = false;
    std::optional<Color> Outside;
};
// Draws the whole bitmap through `toTarget` (its pixel coordinates, x right
// and y down, to the target's), straight onto the target with no bitmap in
// between; its edges blend smoothly into what is under them.
void BlitTransformed(PixelTarget& t, const Bitmap& b, const Affine& toTarget, const TransformedBlit& how = {});

// The bitmap under a linear map: `xAxis` and `yAxis` are where one pixel step
// right and one step down in the bitmap land. Returns the upright bitmap that
// holds the result; `origin` is where the source's top-left corner lies in it.
Bitmap Warp(const Bitmap& b, Vec2 xAxis, Vec2 yAxis, Vec2& origin);

}  // namespace torvane
