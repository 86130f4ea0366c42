/*
 * Records drawing calls as operations and later plays them back, whole or cut into horizontal
 * bands across a thread pool. Recording keeps the target, the arguments and the bitmap's address,
 * and grows a rectangle around the clips. Run splits that rectangle's rows, and RunRows replays
 * the list in recorded order for one piece. The bands share the list, so nothing may be recorded
 * until Run returns.
 */
#include "engine/sdl/DrawBatch.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace torvane {

namespace {

PixelRect ClipOf(const PixelTarget& t) { return PixelRect{0, 0, t.Width, t.Height}.Intersect(t.Clip); }

// The target with its clip cut to rows [first, end).
PixelTarget InRows(PixelTarget t, int first, int end) {
    // Cuts a by-value copy, so the recorded operation stays untouched while other bands read it.
    t.Clip = t.Clip.Intersect({t.Clip.X, first, t.Clip.W, end - first});
    return t;
}

}  // namespace

void DrawBatch::Note(const PixelRect& clip) {
    if (clip.Empty()) return;
    // No height yet means nothing is noted: the first clip replaces the zeros, as a union with
    // them would stretch the area to the corner. Later clips at rows 40 to 60 and 100 to 120 give
    // 40 to 120, gap included.
    if (top_ >= bottom_) {
        left_ = clip.X, top_ = clip.Y;
        right_ = clip.X + clip.W, bottom_ = clip.Y + clip.H;
        return;
    }
    left_ = std::min(left_, clip.X), top_ = std::min(top_, clip.Y);
    right_ = std::max(right_, clip.X + clip.W), bottom_ = std::max(bottom_, clip.Y + clip.H);
}

void DrawBatch::Fill(const PixelTarget& t, PixelRect r, Color c) {
    Note(ClipOf(t).Intersect(r));
    ops_.emplace_back(FillOp{t, r, c});
}

void DrawBatch::Blit(const PixelTarget& t, const Bitmap& b, PixelRect src, int x, int y, int alpha) {
    Note(ClipOf(t));
    ops_.emplace_back(BlitOp{t, &b, src, x, y, alpha});
}

void DrawBatch::BlitScaled(const PixelTarget& t, const Bitmap& b, PixelRect src, float x, float y, float w, float h,
                           int alpha) {
    Note(ClipOf(t));
    ops_.emplace_back(ScaledOp{t, &b, src, x, y, w, h, alpha});
}

void DrawBatch::BlitTransformed(const PixelTarget& t, const Bitmap& b, const Affine& toTarget,
                                const TransformedBlit& how) {
    Note(ClipOf(t));
    ops_.emplace_back(TransformedOp{t, &b, toTarget, how});
}

void DrawBatch::ComposeOverTiles(const PixelTarget& t, const Bitmap& cover, const Bitmap& tile, int phaseX, int phaseY,
                                 bool keepOpaque) {
    Note(ClipOf(t));
    ops_.emplace_back(TilesOp{t, &cover, &tile, phaseX, phaseY, keepOpaque});
}

void DrawBatch::Copy(const PixelTarget& t, const std::uint32_t* from, int pitch, bool opaque) {
    Note(ClipOf(t));
    ops_.emplace_back(CopyOp{t, from, pitch, opaque});
}

void DrawBatch::Analyse(Bitmap& b, PixelRect r) {
    // Noted like a drawing, in the bitmap's own rows: bands cover only noted rows, so an unnoted
    // area could go unanalysed.
    Note(r.Intersect({0, 0, b.Width, b.Height}));
    ops_.emplace_back(AnalyseOp{&b, r});
}

void DrawBatch::RunRows(int first, int end) {
    struct Runner {
        int First, End;
        void operator()(const FillOp& o) const {
            PixelTarget t = InRows(o.T, First, End);
            torvane::Fill(t, o.R, o.C);
        }
        void operator()(const BlitOp& o) const {
            PixelTarget t = InRows(o.T, First, End);
            torvane::Blit(t, *o.B, o.Src, o.X, o.Y, o.Alpha);
        }
        void operator()(const ScaledOp& o) const {
            PixelTarget t = InRows(o.T, First, End);
            torvane::BlitScaled(t, *o.B, o.Src, o.X, o.Y, o.W, o.H, o.Alpha);
        }
        void operator()(const TransformedOp& o) const {
            PixelTarget t = InRows(o.T, First, End);
            torvane::BlitTransformed(t, *o.B, o.M, o.How);
        }
        void operator()(const TilesOp& o) const {
            PixelTarget t = InRows(o.T, First, End);
            torvane::ComposeOverTiles(t, *o.Cover, *o.Tile, o.PhaseX, o.PhaseY, o.KeepOpaque);
        }
        void operator()(const CopyOp& o) const {
            // Source and target are indexed by the same x and y, so `From` must point at the pixel
            // matching the target's top-left, not the clip's.
            const PixelRect r = ClipOf(InRows(o.T, First, End));
            for (int y = r.Y; y < r.Y + r.H; ++y) {
                std::uint32_t* d = o.T.Pixels + static_cast<std::ptrdiff_t>(y) * o.T.Pitch + r.X;
                if (!o.From) {
                    std::fill_n(d, r.W, 0u);
                    continue;
                }
                const std::uint32_t* s = o.From + static_cast<std::ptrdiff_t>(y) * o.Pitch + r.X;
                if (o.Opaque)
                    for (int x = 0; x < r.W; ++x) d[x] = s[x] | 0xFF000000u;
                else
                    std::memcpy(d, s, static_cast<std::size_t>(r.W) * 4);
            }
        }
        void operator()(const AnalyseOp& o) const {
            o.B->AnalyseRect(o.R.Intersect({o.R.X, First, o.R.W, End - First}));
        }
    };
    const Runner run{first, end};
    for (const Op& op : ops_) std::visit(run, op);
}

void DrawBatch::Run(BandPool& pool, int bands, int threads) {
    const int first = top_, end = bottom_;
    if (first < end) {
        // At most one band per row, so none is empty: 8 bands over 5 rows become 5.
        bands = std::clamp(bands, 1, end - first);
        if (bands == 1) {
            RunRows(first, end);
        } else {
            const std::function<void(int)> band = [this, first, end, bands](int i) {
                const long rows = end - first;
                // Each band ends where the next starts, so no row is missed or drawn twice: 10
                // rows in 3 bands give 0-3, 3-6 and 6-10, ends excluded.
                RunRows(first + static_cast<int>(rows * i / bands), first + static_cast<int>(rows * (i + 1) / bands));
            };
            pool.Run(bands, threads, band);
        }
    }
    // Reached also when the noted clips had no pixels: those operations are dropped undrawn.
    ops_.clear();
    left_ = top_ = right_ = bottom_ = 0;
}

}  // namespace torvane
