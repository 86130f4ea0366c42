#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/Math.h"
#include "engine/scene/DrawList.h"
#include "engine/sdl/BandPool.h"
#include "engine/sdl/Bitmap.h"
#include "engine/sdl/DrawBatch.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/TextCache.h"

struct SDL_Surface;

namespace torvane {

class Label;

// Turns a frame's DrawList into pixels on a 32-bit surface, on the CPU. It
// remembers what the last frame drew, so a frame that changed only a pulsing
// button redraws and reports only that button's rectangle; the frame loop
// presents just those rectangles. Every item ends as one plain copy of a
// cached bitmap already at its final size, colour and angle (rotated cards,
// tinted icons and nine-slice panels are prepared once, not every frame);
// only elements whose size keeps changing are stretched as they are drawn.
// A camera away from home (the shake after a loss) does not turn every
// item: its canvas is composed as seen from home, redrawn only where it
// changed, and that one picture is moved and turned onto the screen.
// A pattern scrolling under everything (the theme's background) does not
// redraw what lies above it either: that is kept composed on clear pixels
// (the cover), and a beat of the pattern is the pattern with the cover laid
// over it in one pass; a veil fading over the table is drawn over that.
// A pass over much of the target is written down first and then drawn as
// horizontal bands on a few threads, each band every item cut to its rows;
// the caches are only ever touched while it is written down.
// Owned by the frame loop (one for the window) and made briefly by the
// screen capture (one for an offscreen frame at a larger size). Text items
// are drawn from their Label's own layout, so what was measured is drawn.
class SdlRenderer {
public:
    SdlRenderer(FontLibrary& fonts, std::filesystem::path pictureDir);

    // The surface to draw on (32-bit XRGB or ARGB) and the scale from screen
    // pixels to its pixels (2 draws a frame at twice the size). Any change
    // redraws everything.
    void SetTarget(SDL_Surface* surface, float scale = 1);

    // Draws the frame and returns the target rectangles that changed
    // (top-left origin); empty when nothing did.
    const std::vector<SDL_Rect>& Render(const DrawList& list);
    // The next Render draws and reports the whole target.
    void Invalidate() { full_ = true; }
    // Gives back the buffers only motion needs (the composed view of a shake,
    // the scratch of a flash); the frame loop calls it before it sleeps.
    void ReleaseSpare();

    // Table colour behind everything.
    Color Background = Color::Hex(0x0B1A22FF);
    // When the changed area is larger than this share of the target, the
    // whole target is redrawn in one pass.
    float FullRedrawShare = 0.5f;
    // A pass whose drawing spans at least this many pixels is drawn in
    // bands on `Threads` threads (the caller's among them); a smaller one,
    // or any with one thread, in one pass on the calling thread.
    int Threads = BandPool::MachineThreads();
    long BandPixels = 256L * 1024L;

    // Pictures in plain view are drawn at their size even when a worker has
    // yet to finish them (the frame waits), never stood in for: a frame that
    // must show the settled look, like the script driver's.
    bool WaitForPictures = false;

    // Counters for tests and benchmarks.
    struct Stats {
        std::uint64_t Frames = 0;      // renders that drew anything
        std::uint64_t FullFrames = 0;  // of which the whole target
        std::uint64_t ItemsDrawn = 0;
        std::uint64_t Prepared = 0;    // bitmaps tinted, sliced or turned
        std::uint64_t Backdrops = 0;   // times the backdrop was drawn
        std::uint64_t MovedViews = 0;  // frames drawn by moving a composed view
        std::uint64_t Pending = 0;     // pictures left out of the last frame, still on their way
        std::uint64_t StandIns = 0;    // of which in plain view: stood in for, or left out
        // Items the last frame drew at a stepped size because their size had
        // just changed: drawn again once they keep it, they take their own.
        std::uint64_t Stepped = 0;
    };
    // Where the backdrop's items end (the leading items, or with a moving
    // pattern those settled above it); 0 = no backdrop.
    std::size_t BackdropItems() const { return backdropCount_; }
    const Stats& GetStats() const { return stats_; }
    PictureCache& Pictures() { return pictures_; }
    // What the caches together may hold, and hold now, in bytes.
    const CacheBudget& Budget() const { return budget_; }
    TextCache& Texts() { return texts_; }

private:
    // The item's rectangle on the target: top-left corner and the two edge
    // vectors, x along the top edge and y down the left edge.
    struct Frame {
        Vec2 TopLeft, X, Y;
        float W = 0, H = 0;
        bool AxisAligned = false;
    };
    struct Prepared {
        std::uint64_t Hash = 0;
        SDL_Rect Bounds{};  // empty when it draws nothing
        const DrawItem* Item = nullptr;
        int RasterWidth = 0;  // pictures: the width rasterised at
        // Text: pixel size rendered at, and the scale from it to the target.
        int PixelSize = 0;
        float DrawScale = 1;
        std::uint64_t Look = 0;  // text: its look at any size, for the text cache's stand-ins
        bool Moving = false;       // size or angle changed since the last frame
        bool Stepped = false;      // drawn at a stepped size, not its own
        bool Recolouring = false;  // tint changed since the last frame
        bool Pending = false;      // its picture is still being rasterised: a stand-in or nothing
    };
    struct Finished {
        Bitmap Pixels;
        Vec2 Origin;
    };

    Vec2 ToTarget(Vec2 screen) const;
    Frame FrameOf(const std::array<Vec2, 4>& corners) const;
    Prepared PrepareItem(const DrawItem& item);
    // The items before `passEnd` go to current_, the rest to overlay_.
    void Prepare(const DrawList& list, std::size_t passEnd);
    void RenderStill();
    // A camera away from home: its items (and what stands before them) are
    // composed as seen from home, with the usual redraw of what changed,
    // and that picture is moved and turned onto the screen in one pass.
    void RenderMovedView(const DrawView& view);
    // Whether the item is an opaque (or, with anyAlpha, any) upright fill over all of `area`.
    bool FillsOpaque(const Prepared& p, const SDL_Rect& area, bool anyAlpha = false) const;
    // Where a picture item draws inside its frame and the raster it needs.
    struct Placement {
        float X, Y, W, H;
        int RasterW, RasterH;
    };
    std::optional<Placement> PlacePicture(const DrawItem& item, const Frame& f, const Prepared& p);
    // Which pictures go to the workers instead of being rasterised while the
    // frame waits (under a nearly opaque veil, or with a stand-in at hand).
    void PlanRasters();
    bool CoversTarget(const Prepared& p) const;
    // Draws current_ where damage_ says, into `target`: written into batch_,
    // for the caller to flush.
    void DrawPass(PixelTarget target);
    // Draws what batch_ holds: in bands when it spans enough of the target.
    void Flush();
    // A bitmap for a look that lasts one frame, its own until the frame ends.
    Bitmap& Scratch();
    void PrepareText(const DrawItem& item, const Label& label, Prepared& p);
    // Looks the same and covers the same pixels as in the other frame.
    static bool Same(const Prepared& a, const Prepared& b);
    void ComputeDamage();
    // Where items [cb, ce) of this frame differ from [pb, pe) of the last.
    void Changes(std::size_t cb, std::size_t ce, std::size_t pb, std::size_t pe, std::vector<SDL_Rect>& rects) const;
    // Few rectangles from many; the whole target when they cover much of it.
    void Merge(std::vector<SDL_Rect>& rects, std::size_t most) const;
    // The items up to and including a tiled pattern under the whole target
    // (the theme's scrolling background), or 0 when there is none.
    std::size_t FindPattern() const;
    // Where the items drawn over the composed frame begin (a fading veil and
    // what follows it), at or after `split`; the list's end when none.
    std::size_t FindTop(std::size_t split) const;
    void DrawRange(std::size_t first, std::size_t end, const SDL_Rect& clip);
    // DrawPass with a moving pattern: the items above it are kept composed
    // in cover_ (redrawn where they changed), the screen is the pattern with
    // the cover over it.
    void DrawCovered(PixelTarget target);
    // The pattern with what is under it as one opaque tile, and where its
    // grid lies; null when the items under the cover are not that simple.
    const Bitmap* BakeUnder(int& phaseX, int& phaseY);
    void DrawItemNow(const Prepared& p);
    void DrawSolid(const DrawItem& item, const Frame& f, const Prepared& p);
    void DrawPicture(const DrawItem& item, const Frame& f, const Prepared& p);
    // A nine-slice picture made from `src` (a raster of it at any size) at the
    // frame's size and tinted, into `out`.
    void SliceInto(const DrawItem& item, const Frame& f, const Bitmap& src, Bitmap& out);
    void DrawText(const DrawItem& item, const Label& label, const Prepared& p);
    // A repeating picture over an upright frame, cut to the frame.
    void DrawTiled(const DrawItem& item, const Frame& f);
    // Draws `base` over the local rectangle (x, y, w, h) of the frame (target
    // pixels along its axes): a plain copy when upright, else a turned copy
    // made once and kept under `key`.
    void DrawOnFrame(const Bitmap& base, const std::string& key, const Frame& f, float x, float y, float w, float h,
                     int alpha, bool moving);
    // A bitmap made from others (tinted, sliced, turned), kept by key.
    const Finished* FindFinished(const std::string& key);
    const Finished& KeepFinished(std::string key, Bitmap pixels, Vec2 origin);
    // The size to render at for the element keyed `key`: `size` itself, or a
    // stepped size while it changes from frame to frame (a pulse), so an
    // animation reuses a few bitmaps instead of making one per frame.
    using ElementKey = std::pair<const void*, const void*>;  // source, picture
    struct ElementHash {
        std::size_t operator()(const ElementKey& k) const {
            return std::hash<const void*>{}(k.first) * 31u ^ std::hash<const void*>{}(k.second);
        }
    };
    int SizeStep(const ElementKey& key, int size, bool* moving = nullptr);

    FontLibrary& fonts_;
    CacheBudget budget_;  // before the caches that spend it
    PictureCache pictures_;
    TextCache texts_;
    SDL_Surface* surface_ = nullptr;
    PixelTarget target_;
    Vec2 size_{};
    float scale_ = 1;
    bool full_ = true;

    std::vector<Prepared> current_, previous_;
    std::vector<Prepared> overlay_;  // drawn after a moved view, straight to the screen
    DrawList flat_;                  // a frame with several views, turned item by item
    Bitmap layer_;                   // the moved view as seen from home
    bool composing_ = false;
    std::vector<SDL_Rect> damage_;
    // A pattern that moves on its own under everything else: the items above
    // it, composed on clear pixels and kept, so a pattern beat redraws the
    // pattern and lays the cover over it instead of drawing every item.
    static constexpr int kCoverKeep = 30;  // renders with the pattern still before the cover goes
    Bitmap cover_;
    std::vector<SDL_Rect> coverDamage_;  // where the cover is redrawn this frame
    bool coverOn_ = false;               // cover_ holds the last frame's items above the pattern
    std::size_t split_ = 0;              // items under the cover this frame; 0 = no cover
    std::size_t lastSplit_ = 0;          // the pattern's place in the last frame
    std::size_t top_ = 0, lastTop_ = 0;  // items from here on are drawn over the composed frame
    bool topDrawn_ = false;              // some were, last frame
    int stillUnder_ = kCoverKeep;        // renders since the pattern last moved
    Bitmap baked_;                       // BakeUnder's tile
    std::uint64_t bakedKey_ = 0;
    // The backdrop: the leading items that have not changed for a while,
    // drawn once into a bitmap of the target's size. Frames start from a
    // copy of it instead of drawing those items again. With a moving pattern
    // it holds the settled items from `from` on, above the pattern, for the
    // cover to start from.
    void UpdateBackdrop(std::size_t from, std::size_t end);
    std::vector<int> stable_;  // renders each item has kept its hash
    Bitmap backdrop_;
    std::size_t backdropCount_ = 0;  // it holds items [backdropFrom_, backdropCount_); 0 = none
    std::size_t backdropFrom_ = 0;
    std::uint64_t backdropHash_ = 0;
    std::unordered_map<ElementKey, int, ElementHash> lastSize_, seenSize_;
    std::unordered_map<ElementKey, std::uint64_t, ElementHash> lastShape_, seenShape_;
    std::unordered_map<ElementKey, std::uint32_t, ElementHash> lastTint_, seenTint_;
    LruPool<Finished> finished_;
    // The one-frame bitmaps of transient looks, one per look a frame draws
    // (the bands draw them after all are made); given back after a frame
    // without one.
    std::deque<Bitmap> scratch_;
    std::size_t scratchUsed_ = 0;
    DrawBatch batch_;
    BandPool bands_;
    Stats stats_;
};

}  // namespace torvane
