#include "engine/sdl/PictureCache.h"

#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <regex>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/sdl/SpentTime.h"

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

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The value of the first ` name = "value"` (or 'value') in the tag. By hand:
// a regex built for every call cost more than reading the file.
std::optional<std::string> Attribute(const std::string& tag, const char* name) {
    const std::string_view want(name);
    for (std::size_t i = 0; i + 1 + want.size() <= tag.size(); ++i) {
        if (!Space(tag[i]) || tag.compare(i + 1, want.size(), want) != 0) continue;
        std::size_t at = i + 1 + want.size();
        while (at < tag.size() && Space(tag[at])) ++at;
        if (at >= tag.size() || tag[at] != '=') continue;
        ++at;
        while (at < tag.size() && Space(tag[at])) ++at;
        if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) continue;
        const std::size_t end = tag.find_first_of("\"'", at + 1);
        if (end == std::string::npos) continue;
        return tag.substr(at + 1, end - at - 1);
    }
    return std::nullopt;
}

// The four numbers of a view box ("x y w h", spaces or commas between).
std::optional<std::array<float, 4>> ViewBoxOf(std::string_view s) {
    std::array<float, 4> v{};
    for (float& f : v) {
        while (!s.empty() && (s.front() == ' ' || s.front() == ',')) s.remove_prefix(1);
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
        if (ec != std::errc()) return std::nullopt;
        s.remove_prefix(static_cast<std::size_t>(p - s.data()));
    }
    return v;
}

}  // namespace

PictureCache::PictureCache(fs::path pictureDir, CacheBudget& budget) : dir_(std::move(pictureDir)), rasters_(budget) {}

// The workers stop (and finish the picture each is on) before the sources go.
PictureCache::~PictureCache() { workers_.reset(); }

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
        const auto v = ViewBoxOf(*vb);
        if (!v) return std::nullopt;
        if ((*v)[2] > 0 && (*v)[3] > 0) return Vec2{(*v)[2], (*v)[3]};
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
        src.Data = std::make_shared<const std::string>(std::move(read.Bytes));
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

namespace {

// The size an SVG is rasterised at before it is fitted to width x height:
// the rasteriser keeps proportions, so it covers the size.
struct CoverSize {
    int Width = 0, Height = 0;
    float Scale = 1;  // pixels per design unit
};
CoverSize CoverOf(Vec2 design, int width, int height) {
    const float scale = std::max(width / design.x, height / design.y);
    return {std::clamp(static_cast<int>(std::ceil(design.x * scale - 0.01f)), 1, kMaxSide),
            std::clamp(static_cast<int>(std::ceil(design.y * scale - 0.01f)), 1, kMaxSide), scale};
}

// The raster fitted to exactly width x height.
Bitmap Fitted(Bitmap raster, int width, int height) {
    if (raster.Width == width && raster.Height == height) return raster;
    Bitmap fitted;
    fitted.Width = width;
    fitted.Height = height;
    fitted.Pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    PixelTarget t = PixelTarget::Of(fitted);
    BlitScaled(t, raster, {0, 0, raster.Width, raster.Height}, 0, 0, static_cast<float>(width), static_cast<float>(height));
    fitted.Analyse();
    return fitted;
}

std::optional<Bitmap> RasteriseSized(const std::string& svg, int width, int height, std::string& error) {
    SDL_RWops* ops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(ops, width, height);
    SDL_RWclose(ops);
    if (!surface) {
        error = IMG_GetError();
        return std::nullopt;
    }
    Bitmap raster = Bitmap::FromSurface(surface);
    SDL_FreeSurface(surface);
    return raster;
}

// An SVG rasterised to exactly width x height. Safe on any thread: it
// touches nothing but its arguments (SDL keeps its error text per thread).
std::optional<Bitmap> RasteriseSvg(const std::string& svg, Vec2 design, int width, int height, std::string& error) {
    const CoverSize cover = CoverOf(design, width, height);
    auto raster = RasteriseSized(svg, cover.Width, cover.Height, error);
    if (!raster) return std::nullopt;
    return Fitted(std::move(*raster), width, height);
}

// The SVG with its root aimed at rows [first, end) of its raster at `scale`
// pixels per design unit: the same drawing, cut to that band, so threads
// can share one large picture. Nullopt when its view box is letterboxed
// into its size (the band would not line up).
std::optional<std::string> SvgBand(const std::string& svg, Vec2 design, float scale, int first, int end) {
    const auto start = svg.find("<svg");
    if (start == std::string::npos) return std::nullopt;
    const auto close = svg.find('>', start);
    if (close == std::string::npos) return std::nullopt;
    std::string tag = svg.substr(start, close - start);
    std::array<float, 4> box = {0, 0, design.x, design.y};
    if (auto vb = Attribute(tag, "viewBox")) {
        const auto read = ViewBoxOf(*vb);
        if (!read) return std::nullopt;
        box = *read;
        if (box[2] <= 0 || box[3] <= 0 || std::fabs(box[2] / box[3] - design.x / design.y) > 1e-3f * design.x / design.y)
            return std::nullopt;
    }
    static const std::regex sizing(R"re(\s(width|height|viewBox|preserveAspectRatio)\s*=\s*("[^"]*"|'[^']*'))re");
    tag = std::regex_replace(tag, sizing, "");
    const float top = static_cast<float>(first) / scale, bottom = static_cast<float>(end) / scale;  // design units
    const float perUnit = box[3] / design.y;
    tag += fmt::format(" width=\"{}\" height=\"{}\" viewBox=\"{} {} {} {}\" preserveAspectRatio=\"none\"", design.x,
                       bottom - top, box[0], box[1] + top * perUnit, box[2], (bottom - top) * perUnit);
    return svg.substr(0, start) + tag + svg.substr(close);
}

}  // namespace

// Rasterises SVGs on a few threads of its own. Jobs go in by key; finished
// rasters wait until the cache's thread collects them.
class PictureCache::Workers {
public:
    // A large picture made by several threads, a band of rows each.
    struct Banded {
        Bitmap Cover;  // at its cover size; each band fills its own rows
        std::once_flag Made;  // its pixels, allocated by the first band done, off the frame's thread
        CoverSize Size;
        int Left = 0;  // bands not finished, under the mutex
        std::string Error;
    };
    struct Job {
        std::string Key, Path;
        std::shared_ptr<const std::string> Svg;
        Vec2 Design;
        int Width = 0, Height = 0;
        std::shared_ptr<Banded> Whole;  // set for a band: rows [First, End) of it
        int First = 0, End = 0;
    };
    struct Done {
        std::string Key, Path, Error;
        std::optional<Bitmap> Raster;
    };

    Workers() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < std::min(3u, cores - 1); ++i) threads_.emplace_back([this] { Work(); });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    bool Pending(const std::string& key) {
        std::lock_guard lock(mutex_);
        return pending_.contains(key);
    }
    void Add(Job job) {
        // Asked again every frame while it is on its way: nothing is made
        // for it (a large one's whole raster) until it is known to be new.
        if (Pending(job.Key)) return;
        // A picture of many pixels (the table's portrait) is shared out in
        // bands, so it is ready in a fraction of the time one thread takes.
        const CoverSize cover = CoverOf(job.Design, job.Width, job.Height);
        const int bands = static_cast<int>(threads_.size());
        std::vector<Job> jobs;
        if (bands > 1 && static_cast<long>(cover.Width) * cover.Height >= kBandedPixels) {
            auto whole = std::make_shared<Banded>();
            whole->Size = cover;
            whole->Cover.Width = cover.Width;
            whole->Cover.Height = cover.Height;
            whole->Left = bands;
            for (int b = 0; b < bands; ++b) {
                Job band = job;
                band.Whole = whole;
                band.First = cover.Height * b / bands;
                band.End = cover.Height * (b + 1) / bands;
                jobs.push_back(std::move(band));
            }
        } else {
            jobs.push_back(std::move(job));
        }
        {
            std::lock_guard lock(mutex_);
            if (!pending_.insert(jobs.front().Key).second) return;
            for (Job& j : jobs) queue_.push_back(std::move(j));
        }
        if (jobs.size() > 1)
            wake_.notify_all();
        else
            wake_.notify_one();
    }
    // The job under `key` taken back if no thread has begun it yet.
    std::optional<Job> Withdraw(const std::string& key) {
        std::lock_guard lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (it->Key == key && !it->Whole) {  // a band's others may be under way
                Job job = std::move(*it);
                queue_.erase(it);
                pending_.erase(key);
                return job;
            }
        return std::nullopt;
    }
    // Blocks until the job under `key`, begun by a thread, has finished.
    void Await(const std::string& key) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return !pending_.contains(key); });
    }
    std::vector<Done> TakeDone() {
        std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }

private:
    static constexpr long kBandedPixels = 512L * 512L;

    // Fills the band's rows; true when it was the last band, `done` then
    // holds the whole picture.
    bool RasteriseBand(const Job& job, Done& done) {
        Banded& whole = *job.Whole;
        std::string error;
        std::optional<Bitmap> band;
        if (auto text = SvgBand(*job.Svg, job.Design, whole.Size.Scale, job.First, job.End))
            band = RasteriseSized(*text, whole.Size.Width, job.End - job.First, error);
        else
            error = "its view box does not fill its size";  // whole on one thread instead, below
        if (band) {
            std::call_once(whole.Made, [&whole] {
                whole.Cover.Pixels.assign(static_cast<std::size_t>(whole.Cover.Width) * whole.Cover.Height, 0u);
            });
            const int w = std::min(band->Width, whole.Cover.Width);
            for (int y = 0; y < std::min(band->Height, job.End - job.First); ++y)
                std::copy_n(&band->Pixels[static_cast<std::size_t>(y) * band->Width], w,
                            &whole.Cover.Pixels[static_cast<std::size_t>(job.First + y) * whole.Cover.Width]);
        }
        {
            std::lock_guard lock(mutex_);
            if (!band && whole.Error.empty()) whole.Error = error;
            if (--whole.Left > 0) return false;
        }
        if (whole.Error.empty()) {
            whole.Cover.Analyse();
            done.Raster = Fitted(std::move(whole.Cover), job.Width, job.Height);
        } else {
            done.Raster = RasteriseSvg(*job.Svg, job.Design, job.Width, job.Height, done.Error);
        }
        return true;
    }

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Done done{job.Key, job.Path, {}, std::nullopt};
            if (job.Whole) {
                if (!RasteriseBand(job, done)) continue;
            } else {
                done.Raster = RasteriseSvg(*job.Svg, job.Design, job.Width, job.Height, done.Error);
            }
            {
                std::lock_guard lock(mutex_);
                done_.push_back(std::move(done));
                pending_.erase(job.Key);
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job> queue_;
    std::set<std::string> pending_;  // queued or being rasterised
    std::vector<Done> done_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

std::string PictureCache::KeyOf(const std::string& path, int width, int height) {
    std::string key = path;
    key += '#';
    key += std::to_string(width);
    key += 'x';
    key += std::to_string(height);
    return key;
}

bool PictureCache::Sized(Source& src, int& width, int& height) const {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (!src.Svg) width = static_cast<int>(src.Size.x), height = static_cast<int>(src.Size.y);
    return src.Svg;
}

void PictureCache::Collect() {
    if (!workers_) return;
    for (auto& done : workers_->TakeDone()) {
        ++loads_;
        if (!done.Raster) {
            Log::Errorf("Picture \"{}\" cannot be drawn: {}", done.Path, done.Error);
            if (auto it = sources_.find(done.Path); it != sources_.end()) it->second.Loaded = false;
            continue;
        }
        const std::size_t bytes = done.Raster->Bytes();
        latest_[done.Path] = done.Key;
        rasters_.Keep(std::move(done.Key), std::move(*done.Raster), bytes);
    }
}

void PictureCache::Prefetch(const std::string& path, int width, int height) {
    Source* src = FindSource(path);
    if (!src || !Sized(*src, width, height)) return;  // a PNG loads at once anyway
    std::string key = KeyOf(path, width, height);
    if (rasters_.Find(key)) return;
    if (!workers_) workers_ = std::make_unique<Workers>();
    workers_->Add({std::move(key), path, src->Data, src->Size, width, height, nullptr, 0, 0});
}

bool PictureCache::Ready(const std::string& path, int width, int height) {
    Collect();
    Source* src = FindSource(path);
    if (!src) return true;  // missing: nothing to wait for
    Sized(*src, width, height);
    const std::string key = KeyOf(path, width, height);
    return rasters_.Find(key) || !(workers_ && workers_->Pending(key));
}

bool PictureCache::Has(const std::string& path, int width, int height) {
    Collect();
    Source* src = FindSource(path);
    if (!src) return false;
    Sized(*src, width, height);
    return rasters_.Find(KeyOf(path, width, height)) != nullptr;
}

const Bitmap* PictureCache::StandIn(const std::string& path) {
    auto it = latest_.find(path);
    return it == latest_.end() ? nullptr : rasters_.Find(it->second);
}

const Bitmap* PictureCache::Get(const std::string& path, int width, int height) {
    Collect();
    Source* src = FindSource(path);
    if (!src) return nullptr;
    const bool svg = Sized(*src, width, height);
    std::string key = KeyOf(path, width, height);
    if (const Bitmap* kept = rasters_.Find(key)) return kept;
    const SpentTime spent(mainSeconds_);
    if (workers_ && workers_->Pending(key)) {
        // On its way: done here if no thread has begun it, else waited for.
        if (!workers_->Withdraw(key)) {
            workers_->Await(key);
            Collect();
            if (const Bitmap* kept = rasters_.Find(key)) return kept;
            if (!src->Loaded) return nullptr;
        }
    } else if (workers_) {
        // A worker may have finished it since the collect above: its raster
        // waits in the done list, not to be made twice.
        Collect();
        if (const Bitmap* kept = rasters_.Find(key)) return kept;
    }

    std::optional<Bitmap> raster;
    std::string error;
    if (svg) {
        raster = RasteriseSvg(*src->Data, src->Size, width, height, error);
    } else {
        const fs::path base = dir_ / path;
        if (SDL_Surface* surface = IMG_Load((base.has_extension() ? base : fs::path(base.string() + ".png")).string().c_str())) {
            raster = Bitmap::FromSurface(surface);
            SDL_FreeSurface(surface);
        } else {
            error = IMG_GetError();
        }
    }
    ++loads_;
    if (!raster) {
        Log::Errorf("Picture \"{}\" cannot be drawn: {}", path, error);
        src->Loaded = false;
        return nullptr;
    }
    const std::size_t bytes = raster->Bytes();
    latest_[path] = key;
    return &rasters_.Keep(std::move(key), std::move(*raster), bytes);
}

}  // namespace torvane
