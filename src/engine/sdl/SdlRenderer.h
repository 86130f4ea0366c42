#pragma once
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/Math.h"
#include "engine/scene/DrawList.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/TextCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace torvane {

class Label;

// Turns a frame's DrawList into pixels on one SDL renderer. It remembers what
// the last frame drew, so a frame that changed only a pulsing button redraws
// and reports only that button's rectangle; the frame loop presents just
// those rectangles. Pictures and text are cached per renderer. Owned by the
// frame loop (one for the window) and made briefly by the screen capture (one
// for an offscreen frame at a larger size). Text items are drawn from their
// Label's own layout, so what was measured is what is drawn.
class SdlRenderer {
public:
    SdlRenderer(FontLibrary& fonts, std::filesystem::path pictureDir);

    // The renderer and the size of its target in pixels. `scale` maps screen
    // pixels to target pixels (2 draws a frame at twice the size). A new
    // renderer drops every cached texture; any change redraws everything.
    void SetTarget(SDL_Renderer* renderer, Vec2 targetSize, float scale = 1);

    // Draws the frame and returns the target rectangles that changed
    // (top-left origin); empty when nothing did.
    const std::vector<SDL_Rect>& Render(const DrawList& list);
    // The next Render draws and reports the whole target.
    void Invalidate() { full_ = true; }

    // Table colour behind everything.
    Color Background = Color::Hex(0x0B1A22FF);
    // When the changed area is larger than this share of the target, the
    // whole target is redrawn in one pass.
    float FullRedrawShare = 0.5f;

    // Counters for tests and benchmarks.
    struct Stats {
        std::uint64_t Frames = 0;      // renders that drew anything
        std::uint64_t FullFrames = 0;  // of which the whole target
        std::uint64_t ItemsDrawn = 0;
        double PixelsCleared = 0;
    };
    const Stats& GetStats() const { return stats_; }
    PictureCache& Pictures() { return pictures_; }
    TextCache& Texts() { return texts_; }

private:
    // The item's rectangle on the target: top-left corner and the two edge
    // vectors, x along the top edge and y down the left edge.
    struct Frame {
        Vec2 TopLeft, X, Y;
        float W = 0, H = 0;
        bool AxisAligned = false;
        Vec2 At(float x, float y) const;
    };
    struct Prepared {
        std::uint64_t Hash = 0;
        SDL_Rect Bounds{};  // empty when it draws nothing
        const DrawItem* Item = nullptr;
        int RasterWidth = 0;  // pictures: the width rasterised at
        // Text: pixel size rendered at, and the scale from it to the target.
        int PixelSize = 0;
        float DrawScale = 1;
    };

    Vec2 ToTarget(Vec2 screen) const;
    Frame FrameOf(const std::array<Vec2, 4>& corners) const;
    void Prepare(const DrawList& list);
    void PrepareText(const DrawItem& item, const Label& label, Prepared& p);
    void ComputeDamage();
    void DrawItemNow(const Prepared& p);
    void DrawSolid(const DrawItem& item, const Frame& f);
    void DrawPicture(const DrawItem& item, const Frame& f, int rasterWidth);
    void DrawText(const DrawItem& item, const Label& label, const Prepared& p);
    // Copies `src` of `tex` onto the local rectangle (x right, y down, target
    // pixels) of the frame, tinted.
    void Blit(SDL_Texture* tex, const SDL_Rect& src, const Frame& f, float x, float y, float w, float h,
              Color tint);
    // The size to render at for the element keyed `key`: `size` itself, or a
    // stepped size while it changes from frame to frame (a pulse), so an
    // animation reuses a few textures instead of making one per frame.
    int SizeStep(const void* key, int size);

    FontLibrary& fonts_;
    PictureCache pictures_;
    TextCache texts_;
    SDL_Renderer* renderer_ = nullptr;
    Vec2 target_{};
    float scale_ = 1;
    bool full_ = true;

    std::vector<Prepared> current_, previous_;
    std::vector<SDL_Rect> damage_;
    std::unordered_map<const void*, int> lastSize_, seenSize_;
    Stats stats_;
};

}  // namespace torvane
