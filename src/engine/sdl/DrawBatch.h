#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/sdl/BandPool.h"
#include "engine/sdl/Bitmap.h"

namespace torvane {

// The drawing of one pass, written down before any of it is done, so that a
// large pass can be drawn as horizontal bands on several threads: each band
// runs every operation clipped to its rows. Every pixel an operation writes
// depends only on that pixel and on the bitmaps it reads, so the bands come
// out exactly as one pass would. What the operations read (rasters, text,
// the kept turned and tinted bitmaps, scratch bitmaps) must stay as it is
// until Run returns; the bands touch nothing else. An operation may read a
// bitmap that an earlier one in the same batch draws into only on the rows
// it writes itself (the cover under the screen, row for row); one that reads
// other rows (a view turned onto the screen) waits for the next batch.
// Owned by the renderer.
class DrawBatch {
public:
    // Each takes the target with its clip as it stands at the call; they do
    // what the functions of the same name in Bitmap.h do.
    void Fill(const PixelTarget& t, PixelRect r, Color c);
    void Blit(const PixelTarget& t, const Bitmap& b, PixelRect src, int x, int y, int alpha = 255);
    void BlitScaled(const PixelTarget& t, const Bitmap& b, PixelRect src, float x, float y, float w, float h,
                    int alpha = 255);
    void BlitTransformed(const PixelTarget& t, const Bitmap& b, const Affine& toTarget, const TransformedBlit& how);
    void ComposeOverTiles(const PixelTarget& t, const Bitmap& cover, const Bitmap& tile, int phaseX, int phaseY,
                          bool keepOpaque);
    // The clip's pixels from `from` (pixels of the target's size, `pitch`
    // apart), made opaque with `opaque`; cleared when `from` is null.
    void Copy(const PixelTarget& t, const std::uint32_t* from, int pitch, bool opaque);
    // Bitmap::AnalyseRect of the bitmap, once what comes before has been drawn.
    void Analyse(Bitmap& b, PixelRect r);

    bool Empty() const { return ops_.empty(); }
    // The area of the rectangle around every clip written down, in pixels.
    long Area() const { return static_cast<long>(right_ - left_) * (bottom_ - top_); }
    // Draws everything written down, in order, and forgets it. With more than
    // one band, the rows the clips span are cut into that many bands, drawn
    // on `pool`'s threads (up to `threads` at once, the caller's among them).
    void Run(BandPool& pool, int bands, int threads);

private:
    struct FillOp {
        PixelTarget T;
        PixelRect R;
        Color C;
    };
    struct BlitOp {
        PixelTarget T;
        const Bitmap* B;
        PixelRect Src;
        int X, Y, Alpha;
    };
    struct ScaledOp {
        PixelTarget T;
        const Bitmap* B;
        PixelRect Src;
        float X, Y, W, H;
        int Alpha;
    };
    struct TransformedOp {
        PixelTarget T;
        const Bitmap* B;
        Affine M;
        TransformedBlit How;
    };
    struct TilesOp {
        PixelTarget T;
        const Bitmap* Cover;
        const Bitmap* Tile;
        int PhaseX, PhaseY;
        bool KeepOpaque;
    };
    struct CopyOp {
        PixelTarget T;
        const std::uint32_t* From;
        int Pitch;
        bool Opaque;
    };
    struct AnalyseOp {
        Bitmap* B;
        PixelRect R;
    };
    using Op = std::variant<FillOp, BlitOp, ScaledOp, TransformedOp, TilesOp, CopyOp, AnalyseOp>;

    // Runs every operation with its clip cut to rows [first, end).
    void RunRows(int first, int end);
    void Note(const PixelRect& clip);

    std::vector<Op> ops_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // around every clip
};

}  // namespace torvane
