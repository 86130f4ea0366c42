#include "engine/sdl/PictureCache.h"

#include <charconv>
#include <cmath>
#include <regex>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace torvane {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSide = 8192;

std::optional<float> Number(std::string_view s) {
    // Accepts "140", "140.5", "140px"; other units are not worth guessing.
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc()) return std::nullopt;
    std::string_view rest(end, static_cast<std::size_t>(s.data() + s.size() - end));
    if (!rest.empty() && rest != "px") return std::nullopt;
    return v;
}

std::optional<std::string> Attribute(const std::string& tag, const char* name) {
    const std::regex re(std::string("[\\s]") + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
    std::smatch m;
    if (std::regex_search(tag, m, re)) return m[1].str();
    return std::nullopt;
}

}  // namespace

PictureCache::PictureCache(fs::path pictureDir, CacheBudget& budget) : dir_(std::move(pictureDir)), rasters_(budget) {}

PictureCache::~PictureCache() = default;

std::optional<Vec2> PictureCache::SvgDesignSize(std::string_view svg) {
    const auto start = svg.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    const auto end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string tag(svg.substr(start, end - start));
    auto w = Attribute(tag, "width");
    auto h = Attribute(tag, "height");
    if (w && h) {
        auto fw = Number(*w), fh = Number(*h);
        if (fw && fh && *fw > 0 && *fh > 0) return Vec2{*fw, *fh};
    }
    if (auto vb = Attribute(tag, "viewBox")) {
        float v[4];
        std::string_view s(*vb);
        for (float& f : v) {
            while (!s.empty() && (s.front() == ' ' || s.front() == ',')) s.remove_prefix(1);
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
            if (ec != std::errc()) return std::nullopt;
            s.remove_prefix(static_cast<std::size_t>(p - s.data()));
        }
        if (v[2] > 0 && v[3] > 0) return Vec2{v[2], v[3]};
    }
    return std::nullopt;
}

PictureCache::Source* PictureCache::FindSource(const std::string& path) {
    auto [it, inserted] = sources_.try_emplace(path);
    Source& src = it->second;
    if (!inserted) return src.Loaded ? &src : nullptr;

    const fs::path base = dir_ / path;
    const bool hasExtension = base.has_extension() && (base.extension() == ".svg" || base.extension() == ".png");
    const fs::path svg = hasExtension ? base : fs::path(base.string() + ".svg");
    const fs::path png = hasExtension ? base : fs::path(base.string() + ".png");

    if (svg.extension() == ".svg" && Files::Exists(svg)) {
        auto read = Files::ReadFile(svg, 16u << 20);
        if (!read.Ok()) {
            Log::Errorf("Picture \"{}\" cannot be read: {}", path, read.Error.message());
            return nullptr;
        }
        auto size = SvgDesignSize(read.Bytes);
        if (!size) {
            Log::Errorf("Picture \"{}\" states no size (width/height or viewBox)", path);
            return nullptr;
        }
        src.Svg = true;
        src.Data = std::move(read.Bytes);
        src.Size = *size;
        src.Loaded = true;
        return &src;
    }
    if (png.extension() == ".png" && Files::Exists(png)) {
        SDL_Surface* s = IMG_Load(png.string().c_str());
        if (!s) {
            Log::Errorf("Picture \"{}\" cannot be loaded: {}", path, IMG_GetError());
            return nullptr;
        }
        src.Size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        src.Loaded = true;
        return &src;
    }
    Log::Errorf("Missing picture \"{}\" (no {}.svg or .png under {})", path, path, dir_.string());
    return nullptr;
}

std::optional<Vec2> PictureCache::DesignSize(const std::string& path) {
    if (Source* s = FindSource(path)) return s->Size;
    return std::nullopt;
}

const Bitmap* PictureCache::Get(const std::string& path, int width, int height) {
    Source* src = FindSource(path);
    if (!src) return nullptr;
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (!src->Svg) width = static_cast<int>(src->Size.x), height = static_cast<int>(src->Size.y);
    std::string key = path;
    key += '#';
    key += std::to_string(width);
    key += 'x';
    key += std::to_string(height);
    if (const Bitmap* kept = rasters_.Find(key)) return kept;

    SDL_Surface* surface = nullptr;
    if (src->Svg) {
        // The rasteriser keeps proportions: cover the size, then fit it exactly.
        const float scale = std::max(width / src->Size.x, height / src->Size.y);
        const int rw = std::clamp(static_cast<int>(std::ceil(src->Size.x * scale - 0.01f)), 1, kMaxSide);
        const int rh = std::clamp(static_cast<int>(std::ceil(src->Size.y * scale - 0.01f)), 1, kMaxSide);
        SDL_RWops* rw_ops = SDL_RWFromConstMem(src->Data.data(), static_cast<int>(src->Data.size()));
        surface = IMG_LoadSizedSVG_RW(rw_ops, rw, rh);
        SDL_RWclose(rw_ops);
    } else {
        const fs::path base = dir_ / path;
        surface = IMG_Load((base.has_extension() ? base : fs::path(base.string() + ".png")).string().c_str());
    }
    ++loads_;
    if (!surface) {
        Log::Errorf("Picture \"{}\" cannot be drawn: {}", path, IMG_GetError());
        src->Loaded = false;
        return nullptr;
    }
    Bitmap raster = Bitmap::FromSurface(surface);
    SDL_FreeSurface(surface);
    if (src->Svg && (std::abs(raster.Width - width) > 0 || std::abs(raster.Height - height) > 0)) {
        Bitmap fitted;
        fitted.Width = width;
        fitted.Height = height;
        fitted.Pixels.assign(static_cast<std::size_t>(width) * height, 0u);
        PixelTarget t = PixelTarget::Of(fitted);
        BlitScaled(t, raster, {0, 0, raster.Width, raster.Height}, 0, 0, static_cast<float>(width),
                   static_cast<float>(height));
        fitted.Analyse();
        raster = std::move(fitted);
    }
    const std::size_t bytes = raster.Bytes();
    return &rasters_.Keep(std::move(key), std::move(raster), bytes);
}

}  // namespace torvane
