#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/sdl/CacheBudget.h"
#include "engine/sdl/Bitmap.h"
#include "engine/sdl/FontLibrary.h"

namespace torvane {

// Rendered text. A label's whole block (every coloured run, its outline and
// its shadow) is composed once into a single bitmap, so drawing a label is one
// plain copy however many layers it has: on the CPU every extra layer would
// cost a full blending pass.
// Fading only changes the copy's alpha, so a fade composes nothing new.
// Blocks spend the renderer's shared CacheBudget. Owned by the renderer.
class TextCache {
public:
    // One label's text as the renderer asks for it, in block pixels (x right,
    // y down from the label's top-left corner).
    struct Block {
        struct Run {
            std::string Text;
            Vec2 TopLeft;  // of the run's line box
            float LineHeight = 0;
            Color Tint;
        };
        std::vector<Run> Runs;
        FontLibrary::Face Face = FontLibrary::Face::Regular;
        int PixelSize = 0;
        int Outline = 0;  // pixels; 0 = none
        Color OutlineColor;
        bool Shadow = false;
        Vec2 ShadowOffset;  // pixels, x right, y down
        Color ShadowColor;

        // Identifies what the block looks like; equal keys, equal pixels.
        std::string Key() const;
    };
    struct Rendered {
        Bitmap Pixels;
        Vec2 Origin;  // where the label's top-left corner lies in the bitmap
    };

    TextCache(FontLibrary& fonts, CacheBudget& budget);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The composed block; null when there is no font or nothing to draw.
    // `key` must be block.Key(). Valid until the budget next trims.
    const Rendered* Get(const std::string& key, const Block& block, std::uint64_t look = 0);
    // The largest block kept for `look` (a label's look at any pixel size:
    // the same texts, places in its own units, colours, outline and shadow),
    // so a label whose size moves can be drawn from it scaled instead of
    // composed anew at every size it passes through; 0 when none is kept.
    int StandInSize(std::uint64_t look) const;
    // The block of `look` at `pixelSize`, if kept, counts as used: a label
    // on screen keeps its block though only a redraw would draw it again.
    void Touch(std::uint64_t look, int pixelSize);

    std::size_t Entries() const { return blocks_.Count(); }
    std::size_t Bytes() const { return blocks_.Bytes(); }
    // How many blocks were composed (cache misses): for tests and benchmarks.
    std::uint64_t Composed() const { return composed_; }
    // Seconds spent composing blocks on the calling (main) thread.
    double MainSeconds() const { return mainSeconds_; }

private:
    Rendered Compose(const Block& block);

    FontLibrary& fonts_;
    LruPool<Rendered> blocks_;
    struct Kept {
        int PixelSize = 0;
        std::string Key;
    };
    // Look -> the blocks composed for it (some may have been dropped since).
    std::unordered_map<std::uint64_t, std::vector<Kept>> looks_;
    std::uint64_t composed_ = 0;
    double mainSeconds_ = 0;
};

}  // namespace torvane
