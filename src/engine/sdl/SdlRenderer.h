#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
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

// How a text item wants to look, read from its label: the plain text with
// its colour runs, sizes in reference units (the renderer applies the
// element's scale), alignment, outline and shadow.
struct TextStyle {
    struct Run {
        std::size_t Begin = 0, End = 0;  // bytes of Text
        Color Tint{};
    };
    enum class HAlign : std::uint8_t { Left, Center, Right };
    enum class VAlign : std::uint8_t { Top, Middle, Bottom };

    std::string Text;
    std::vector<Run> Runs;  // spans drawn in their own colour; the rest in Tint
    float FontSize = 24;
    bool Bold = false;
    bool Wrap = true;
    HAlign Horizontal = HAlign::Left;
    VAlign Vertical = VAlign::Top;
    Color Tint = Color::White();
    bool Outline = false;
    Color OutlineColor = Color::Black();
    float OutlineWidth = 1;
    bool Shadow = false;
    Color ShadowColor = Color::Black().WithAlpha(0.5f);
    Vec2 ShadowOffset{1, -1};  // reference units, y up
};

// Reads the text item's label into `out`; false when the source is no label.
// Lives beside the label type so the renderer does not depend on it.
bool DescribeText(const DrawItem& item, TextStyle& out);

// Turns a frame's DrawList into pixels on one SDL renderer. It remembers what
// the last frame drew, so a frame that changed only a pulsing button redraws
// and reports only that button's rectangle; the frame loop presents just
// those rectangles. Pictures and text are cached per renderer. Owned by the
// frame loop (one for the window) and made briefly by the screen capture (one
// for an offscreen frame at a larger size).
class SdlRenderer {
public:
    SdlRenderer(FontLibrary& fonts, std::filesystem::path pictureDir);

    // The renderer and the size of its target in pixels. `scale` maps world
    // pixels to target pixels (2 draws a frame at twice the size). A new
    // renderer drops every cached texture; any change redraws everything.
    void SetTarget(SDL_Renderer* renderer, Vec2 targetSize, float scale = 1);

    // Draws the frame whose world is `worldSize` pixels. Returns the target
    // rectangles that changed (top-left origin); empty when nothing did.
    const std::vector<SDL_Rect>& Render(const DrawList& list);
    // The next Render draws and reports the whole target.
    void Invalidate() { full_ = true; }

    // Table colour behind everything.
    Color Background = Color::Hex(0x0B1A22FF);
    // When the changed area is larger than this share of the target, the
    // whole target is redrawn at once (cheaper than many clipped passes).
    float FullRedrawShare = 0.5f;

    // Counters for tests and benchmarks.
    struct Stats {
        std::uint64_t Frames = 0;
        std::uint64_t FullFrames = 0;
        std::uint64_t ItemsDrawn = 0;
        double PixelsCleared = 0;
    };
    const Stats& GetStats() const { return stats_; }
    PictureCache& Pictures() { return pictures_; }
    TextCache& Texts() { return texts_; }

private:
    struct Prepared {
        std::uint64_t Hash = 0;
        SDL_Rect Bounds{};  // empty when it draws nothing
        const DrawItem* Item = nullptr;
        int TextIndex = -1;
        int RasterWidth = 0;  // pictures: the width rasterised at
    };
    struct PreparedText {
        TextStyle Style;
        const TextCache::Block* Block = nullptr;
        float DrawScale = 1;  // block pixels to target pixels
        int PixelSize = 0;
        Vec2 Origin{};      // top-left of the block in the item's local frame
    };
    // The item's frame on the target: top-left corner and the two edge
    // vectors, x along the top edge and y down the left edge.
    struct Frame {
        Vec2 TopLeft, X, Y;
        float W = 0, H = 0;
        bool AxisAligned = false;
    };

    Frame FrameOf(const DrawItem& item) const;
    void Prepare(const DrawList& list);
    void PrepareText(const DrawItem& item, Prepared& p);
    std::uint64_t HashItem(const DrawItem& item, const PreparedText* text) const;
    void ComputeDamage();
    void DrawItemClipped(const Prepared& p, const SDL_Rect& clip);
    void DrawSolid(const DrawItem& item, const Frame& f);
    void DrawPicture(const DrawItem& item, const Frame& f, int rasterWidth);
    void DrawText(const PreparedText& t, const DrawItem& item, const Frame& f);
    // Copies `src` of `tex` to the local rectangle `dst` (x right, y down,
    // pixels of the frame) of the frame, tinted.
    void Blit(SDL_Texture* tex, const SDL_Rect& src, const Frame& f, float x, float y, float w, float h,
              Color tint);
    // The size to rasterise at for the element keyed `key`: `size` itself,
    // or a stepped size while it changes from frame to frame.
    int SizeBucket(const void* key, int size);

    FontLibrary& fonts_;
    PictureCache pictures_;
    TextCache texts_;
    SDL_Renderer* renderer_ = nullptr;
    Vec2 target_{};
    float scale_ = 1;
    bool full_ = true;

    std::vector<Prepared> current_, previous_;
    std::vector<PreparedText> texts_current_;
    std::vector<SDL_Rect> damage_;
    // Size each source drew at last frame: one that keeps changing size is
    // animating, and is drawn from a few stepped sizes instead of being
    // rasterised anew each frame.
    std::unordered_map<const void*, int> lastSize_, seenSize_;
    Stats stats_;
};

}  // namespace torvane
