#pragma once
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

#include "engine/sdl/Bitmap.h"
#include "engine/sdl/CacheBudget.h"

namespace torvane {

// The game's pictures by resource path ("icons/exit_icon" is
// pictures/icons/exit_icon.svg, or .png, under the asset folder). SVGs are
// rasterised at the pixel size they are drawn at, so they stay sharp at any
// window size; PNGs are loaded at their own size. Rasters are kept per
// (path, pixel size) and spend the renderer's shared CacheBudget. Owned by
// the renderer; a missing or broken file is logged once and then simply not
// drawn.
class PictureCache {
public:
    PictureCache(std::filesystem::path pictureDir, CacheBudget& budget);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture's own size in its design units (an SVG's width and height or
    // view box, a PNG's pixels); nullopt when it cannot be loaded.
    std::optional<Vec2> DesignSize(const std::string& path);

    // The picture at `width` x `height` pixels (an SVG rasterised to fill
    // them, stretched if its proportions differ; a PNG as it is). Null when the
    // picture is missing. Valid until the budget next trims.
    const Bitmap* Get(const std::string& path, int width, int height);
    // Starts rasterising the picture at that size on a worker thread, for a
    // frame to come (a screen still under its fade); Get then waits for it
    // or takes it over. Does nothing when it is kept, on its way, or a PNG.
    void Prefetch(const std::string& path, int width, int height);
    // Whether Get would answer without waiting for a worker.
    bool Ready(const std::string& path, int width, int height);
    // Whether the picture is kept at that size now.
    bool Has(const std::string& path, int width, int height);
    // The picture at the size it was last kept at, to stand in for a size on
    // its way; null when none is kept.
    const Bitmap* StandIn(const std::string& path);

    std::size_t Bytes() const { return rasters_.Bytes(); }
    std::size_t Count() const { return rasters_.Count(); }
    // How many rasterisations or loads ran: a measure for tests and benchmarks.
    std::uint64_t Loads() const { return loads_; }
    // Seconds the calling (main) thread spent making pictures or waiting
    // for a worker's: what the frames paid for them.
    double MainSeconds() const { return mainSeconds_; }

    // The design size stated by an SVG's root element (width/height, else the
    // view box); nullopt when it states none.
    static std::optional<Vec2> SvgDesignSize(std::string_view svg);

private:
    struct Source {
        bool Loaded = false;
        bool Svg = false;
        std::shared_ptr<const std::string> Data;  // SVG text, shared with the workers
        Vec2 Size{};
    };
    class Workers;
    Source* FindSource(const std::string& path);
    static std::string KeyOf(const std::string& path, int width, int height);
    // Clamps the size (a PNG keeps its own); true for an SVG.
    bool Sized(Source& src, int& width, int& height) const;
    // Takes in what the workers finished.
    void Collect();

    std::filesystem::path dir_;
    std::unordered_map<std::string, Source> sources_;
    LruPool<Bitmap> rasters_;
    std::unique_ptr<Workers> workers_;  // started by the first Prefetch
    std::unordered_map<std::string, std::string> latest_;  // path -> key of its latest raster
    std::uint64_t loads_ = 0;
    double mainSeconds_ = 0;
};

}  // namespace torvane
