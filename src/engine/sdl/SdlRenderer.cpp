#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace torvane {

namespace {

constexpr std::size_t kMaxDamageRects = 4;
// Pictures of up to this many pixels are rasterised as they are drawn.
constexpr int kInlinePixels = 96 * 96;
constexpr std::size_t kMaxCoverRects = 32;
// Renders an item must keep its look before it joins the backdrop (more than
// an ambient beat's frames: what moves on the beat stays out of it), and how
// many more items than it holds make redrawing the backdrop worth it.
constexpr int kStableRenders = 12;
constexpr std::size_t kBackdropGrowth = 8;
// The caches together hold this many frame buffers of the target's size,
// and never less than the floor (a tiny window still draws a whole table).
constexpr std::size_t kBudgetFrames = 3;
constexpr std::size_t kBudgetFloor = 8u << 20;
// A veil at least this opaque hides a picture that is still on its way.
constexpr float kVeilAlpha = 0.9f;
// A moving pattern is looked for among this many leading items, and the
// cover over it is given up after this many renders with the pattern still.
constexpr std::size_t kPatternSearch = 6;
// A fill over the whole window is looked for among this many last items.
constexpr std::size_t kTopSearch = 8;
// A large pass is cut into this many bands per drawing thread.
constexpr int kBandsPerThread = 3;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
std::uint64_t Mix(std::uint64_t h, float f) { return Mix(h, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
std::uint64_t Mix(std::uint64_t h, Vec2 v) { return Mix(Mix(h, v.x), v.y); }
std::uint64_t Mix(std::uint64_t h, Color c) { return Mix(Mix(Mix(Mix(h, c.r), c.g), c.b), c.a); }
std::uint64_t Mix(std::uint64_t h, std::string_view s) {
    return Mix(h, static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long>(r.w) * r.h; }
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}
bool Covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Whole pixels covering the points, a pixel of margin for rounding and
// filtering, clipped to the target.
SDL_Rect BoundsOf(const Vec2* pts, int n, Vec2 target, float grow = 0) {
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        y1 = std::max(y1, pts[i].y);
    }
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - grow)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - grow)) - 1);
    const int ix1 = std::min(static_cast<int>(target.x), static_cast<int>(std::ceil(x1 + grow)) + 1);
    const int iy1 = std::min(static_cast<int>(target.y), static_cast<int>(std::ceil(y1 + grow)) + 1);
    if (ix1 <= ix0 || iy1 <= iy0) return {};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// Rounds each edge, not the size: neighbours that share an edge share a
// pixel boundary, so no seam opens between slices or bands.
PixelRect EdgeRect(float x, float y, float w, float h) {
    const int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
    const int x1 = static_cast<int>(std::lround(x + w)), y1 = static_cast<int>(std::lround(y + h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Four steps per octave.
int Step(int size) {
    if (size <= 8) return std::max(size, 1);
    const double k = std::ceil(4.0 * std::log2(static_cast<double>(size)) - 1e-9);
    return static_cast<int>(std::ceil(std::pow(2.0, k / 4.0) - 1e-9));
}

// Screen pixels per unit of the element's own rectangle.
float UnitsToScreen(const DrawItem& item) {
    if (!item.source) return 1;
    const RectTransform& rt = item.source->GetNode().Rect();
    const Vec2 size = rt.Size();
    if (size.x > 0) {
        const Vec2 top = item.corners[2] - item.corners[1];
        return std::hypot(top.x, top.y) / size.x;
    }
    return std::fabs(rt.LossyScale().x);
}

int AlphaByte(float a) { return static_cast<int>(std::lround(Clamp01(a) * 255.0f)); }
bool White(Color c) { return c.r >= 1 && c.g >= 1 && c.b >= 1; }
std::string TintKey(Color c) { return fmt::format("{:06x}", c.ToHex() >> 8); }
bool Sliced(const DrawItem& item) { return item.slice[0] > 0 || item.slice[1] > 0 || item.slice[2] > 0 || item.slice[3] > 0; }
// One source may draw several pictures: elements are told apart by both.
std::pair<const void*, const void*> KeyOf(const DrawItem& item) { return {item.source, item.picture}; }

// Where the tile grid of a tiled item lies: the top-left corner of one tile.
// A growing offset moves the grid left and down, as a texture offset does;
// rows are counted from the bottom edge, so the offset's shift keeps the same
// phase however tall the element is. Whole pixels, so a beat that moves the
// pattern by less than a pixel changes nothing.
struct TilePhase {
    int X, Y;
};
TilePhase PhaseOf(const DrawItem& item, Vec2 topLeft, float height, int tw, int th) {
    const int ox = static_cast<int>(std::lround(item.tileOffset.x * static_cast<float>(tw)));
    const int oy = static_cast<int>(std::lround(item.tileOffset.y * static_cast<float>(th)));
    return {static_cast<int>(std::floor(topLeft.x)) - ox, static_cast<int>(std::lround(topLeft.y + height)) + oy};
}

}  // namespace

SdlRenderer::SdlRenderer(FontLibrary& fonts, std::filesystem::path pictureDir)
    : fonts_(fonts), budget_(kBudgetFloor), pictures_(std::move(pictureDir), budget_), texts_(fonts, budget_), finished_(budget_) {}

void SdlRenderer::SetTarget(SDL_Surface* surface, float scale) {
    scale = scale > 0 ? scale : 1;
    const Vec2 size = surface ? Vec2{static_cast<float>(surface->w), static_cast<float>(surface->h)} : Vec2{};
    if (surface != surface_ || !(size == size_) || scale != scale_) full_ = true;
    surface_ = surface;
    size_ = size;
    scale_ = scale;
    if (surface_) target_ = PixelTarget::Of(surface_);
    budget_.SetLimit(std::max(kBudgetFloor, kBudgetFrames * static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4));
}

void SdlRenderer::ReleaseSpare() {
    if (composing_) full_ = true;  // the view stands still away from home: compose it anew
    composing_ = false;
    layer_ = Bitmap{};
    // Nothing moves, the pattern included: the cover is made again when it does.
    coverOn_ = false;
    cover_ = Bitmap{};
    scratch_.clear();
}

Vec2 SdlRenderer::ToTarget(Vec2 p) const { return {p.x * scale_, size_.y - p.y * scale_}; }

SdlRenderer::Frame SdlRenderer::FrameOf(const std::array<Vec2, 4>& corners) const {
    const Vec2 bl = ToTarget(corners[0]), tl = ToTarget(corners[1]), tr = ToTarget(corners[2]);
    Frame f;
    f.TopLeft = tl;
    f.X = tr - tl;
    f.Y = bl - tl;
    f.W = std::hypot(f.X.x, f.X.y);
    f.H = std::hypot(f.Y.x, f.Y.y);
    f.AxisAligned = std::fabs(f.X.y) < 1e-3f && std::fabs(f.Y.x) < 1e-3f && f.X.x >= 0 && f.Y.y >= 0;
    return f;
}

int SdlRenderer::SizeStep(const ElementKey& key, int size, bool* moving) {
    seenSize_[key] = size;
    auto it = lastSize_.find(key);
    const bool changed = it != lastSize_.end() && it->second != size;
    if (moving) *moving |= changed;
    return changed ? Step(size) : size;
}

void SdlRenderer::PrepareText(const DrawItem& item, const Label& label, Prepared& p) {
    const Label::TextLayout& layout = label.Layout();
    if (layout.pieces.empty() || layout.fontSize <= 0) return;
    const float ppu = label.PixelsPerUnit(item) * scale_;
    const float exact = static_cast<float>(layout.fontSize) * ppu;
    const int rounded = std::max(1, static_cast<int>(std::lround(exact)));
    p.PixelSize = SizeStep({&label, nullptr}, rounded, &p.Moving);
    p.Stepped = p.PixelSize != rounded;
    p.DrawScale = p.PixelSize == rounded ? 1.0f : exact / static_cast<float>(p.PixelSize);

    std::vector<Vec2> pts;
    pts.reserve(layout.pieces.size() * 2 + 4);
    for (const auto& c : item.corners) pts.push_back(ToTarget(c));
    std::uint64_t h = Mix(0, static_cast<std::uint64_t>(label.Bold()));
    for (const auto& piece : layout.pieces) {
        const auto pc = label.PieceCorners(item, piece);
        pts.push_back(ToTarget(pc[1]));
        pts.push_back(ToTarget(pc[3]));
        h = Mix(Mix(Mix(Mix(h, std::string_view(piece.text)), Vec2{piece.box.x, piece.box.y}),
                    Vec2{piece.box.w, piece.box.h}),
                label.ColorOf(piece));
    }
    h = Mix(Mix(Mix(h, static_cast<std::uint64_t>(label.HasOutline())), label.OutlineDrawColor()), label.OutlineWidth());
    h = Mix(Mix(Mix(h, static_cast<std::uint64_t>(label.HasShadow())), label.ShadowDrawColor()), label.ShadowOffset());
    p.Look = Mix(Mix(h, static_cast<std::uint64_t>(layout.fontSize)), std::uint64_t{0x7e47});
    // While its size moves, a block of the same look kept at least as large
    // is drawn scaled down rather than one composed at every size passed.
    if ((p.Stepped || p.Moving)) {
        const int standIn = texts_.StandInSize(p.Look);
        if (standIn >= rounded && standIn != p.PixelSize) {
            p.PixelSize = standIn;
            p.DrawScale = exact / static_cast<float>(standIn);
            p.Stepped = true;
        }
    }
    texts_.Touch(p.Look, p.PixelSize);
    p.Hash = Mix(Mix(h, static_cast<std::uint64_t>(p.PixelSize)), p.DrawScale);
    // Glyphs reach past their boxes a little; outline and shadow further.
    float grow = static_cast<float>(layout.fontSize) * ppu * 0.25f + 2;
    if (label.HasOutline()) grow += label.OutlineWidth() * ppu;
    if (label.HasShadow()) grow += std::max(std::fabs(label.ShadowOffset().x), std::fabs(label.ShadowOffset().y)) * ppu;
    p.Bounds = BoundsOf(pts.data(), static_cast<int>(pts.size()), size_, grow);
}

SdlRenderer::Prepared SdlRenderer::PrepareItem(const DrawItem& item) {
    Prepared p;
    p.Item = &item;
    const Frame f = FrameOf(item.corners);
    if (item.kind == DrawItem::Kind::Text) {
        if (const auto* label = dynamic_cast<const Label*>(item.source)) PrepareText(item, *label, p);
    } else if (item.color.a > 0 && (item.kind == DrawItem::Kind::Solid || item.picture)) {
        const Vec2 pts[4] = {f.TopLeft, f.TopLeft + f.X, f.TopLeft + f.X + f.Y, f.TopLeft + f.Y};
        p.Bounds = BoundsOf(pts, 4, size_);
        if (item.kind == DrawItem::Kind::Picture) {
            int width = std::max(1, static_cast<int>(std::lround(f.W)));
            if (Sliced(item)) {
                // Sliced pictures are rasterised at their own size in screen units.
                const auto design = pictures_.DesignSize(*item.picture);
                width = std::max(1, static_cast<int>(std::ceil((design ? design->x : 1) * UnitsToScreen(item) * scale_)));
            }
            p.RasterWidth = SizeStep(KeyOf(item), width, &p.Moving);
            p.Stepped = p.RasterWidth != width;
            p.Hash = Mix(Mix(Mix(p.Hash, std::string_view(*item.picture)), static_cast<std::uint64_t>(p.RasterWidth)),
                         static_cast<std::uint64_t>(item.preserveAspect));
            for (float s : item.slice) p.Hash = Mix(p.Hash, s);
        }
    }
    // An element that turns is moving too: its bitmaps are made coarser.
    if (!f.AxisAligned && f.W > 0 && f.H > 0) {
        const std::uint64_t shape = Mix(Mix(0, f.X / f.W), f.Y / f.H);
        const ElementKey key = KeyOf(item);
        seenShape_[key] = shape;
        if (auto it = lastShape_.find(key); it != lastShape_.end() && it->second != shape) p.Moving = true;
    }
    // A tinted picture whose colour changed since the last frame is recolouring.
    if (item.kind == DrawItem::Kind::Picture && item.picture && !White(item.color)) {
        const std::uint32_t tint = item.color.ToHex() | 0xFFu;
        const ElementKey key = KeyOf(item);
        seenTint_[key] = tint;
        if (auto it = lastTint_.find(key); it != lastTint_.end() && it->second != tint) p.Recolouring = true;
    }
    if (item.tileSize.x > 0 && item.tileSize.y > 0) {
        // By the whole pixels the offset moves the grid, not the offset itself.
        const int tw = std::max(1, static_cast<int>(std::lround(item.tileSize.x * scale_)));
        const int th = std::max(1, static_cast<int>(std::lround(item.tileSize.y * scale_)));
        const TilePhase phase = PhaseOf(item, {}, 0, tw, th);
        p.Hash = Mix(Mix(Mix(p.Hash, item.tileSize), static_cast<std::uint64_t>(((phase.X % tw) + tw) % tw)),
                     static_cast<std::uint64_t>(((phase.Y % th) + th) % th));
    }
    if (item.clipped) {
        const Vec2 pts[4] = {ToTarget(item.clip[0]), ToTarget(item.clip[1]), ToTarget(item.clip[2]),
                             ToTarget(item.clip[3])};
        const SDL_Rect clip = BoundsOf(pts, 4, size_);
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&p.Bounds, &clip, &inside)) inside = {};
        p.Bounds = inside;
        for (const Vec2& c : pts) p.Hash = Mix(p.Hash, c);
    }
    p.Hash = Mix(p.Hash, static_cast<std::uint64_t>(item.kind));
    for (const Vec2& c : item.corners) p.Hash = Mix(p.Hash, c);
    p.Hash = Mix(Mix(p.Hash, item.color), static_cast<std::uint64_t>(p.Moving));
    return p;
}

void SdlRenderer::Prepare(const DrawList& list, std::size_t passEnd) {
    current_.clear();
    overlay_.clear();
    current_.reserve(passEnd);
    for (std::size_t i = 0; i < list.Size(); ++i)
        (i < passEnd ? current_ : overlay_).push_back(PrepareItem(list.Items()[i]));
    lastSize_.swap(seenSize_);
    seenSize_.clear();
    lastShape_.swap(seenShape_);
    seenShape_.clear();
    lastTint_.swap(seenTint_);
    seenTint_.clear();
}

bool SdlRenderer::Same(const Prepared& a, const Prepared& b) {
    return a.Hash == b.Hash && SDL_RectEquals(&a.Bounds, &b.Bounds);
}

void SdlRenderer::Changes(std::size_t cb, std::size_t ce, std::size_t pb, std::size_t pe, std::vector<SDL_Rect>& rects) const {
    auto add = [&rects](const Prepared& p) {
        if (!Empty(p.Bounds)) rects.push_back(p.Bounds);
    };
    // Items that kept their place at either end are unchanged. In between
    // (where items came, went or changed), an item is unchanged when the last
    // frame drew it too, in the same order relative to the others kept: a
    // card that arrives or leaves damages its own rectangle, not the window.
    const std::size_t n = ce - cb, m = pe - pb;
    std::size_t front = 0, back = 0;
    while (front < n && front < m && Same(current_[cb + front], previous_[pb + front])) ++front;
    while (back < n - front && back < m - front && Same(current_[ce - 1 - back], previous_[pe - 1 - back])) ++back;
    if (front + back >= n && front + back >= m) return;
    auto keyOf = [](const Prepared& p) {
        return Mix(Mix(Mix(Mix(p.Hash, static_cast<std::uint64_t>(p.Bounds.x)), static_cast<std::uint64_t>(p.Bounds.y)),
                       static_cast<std::uint64_t>(p.Bounds.w)),
                   static_cast<std::uint64_t>(p.Bounds.h));
    };
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> kept;  // earliest last
    for (std::size_t j = pe - back; j-- > pb + front;) kept[keyOf(previous_[j])].push_back(j);
    std::vector<bool> matched(previous_.size(), false);
    std::size_t latest = pb + front;
    for (std::size_t i = cb + front; i < ce - back; ++i) {
        auto it = kept.find(keyOf(current_[i]));
        if (it == kept.end() || it->second.empty() || !Same(previous_[it->second.back()], current_[i])) {
            add(current_[i]);
            continue;
        }
        const std::size_t j = it->second.back();
        it->second.pop_back();
        matched[j] = true;
        // Drawn before something it was drawn after: its place in the order changed.
        if (j < latest) add(current_[i]);
        else latest = j;
    }
    for (std::size_t j = pb + front; j < pe - back; ++j)
        if (!matched[j]) add(previous_[j]);
}

void SdlRenderer::Merge(std::vector<SDL_Rect>& rects, std::size_t most) const {
    // Overlapping rectangles become one; then the pairs whose union wastes
    // least, until few remain.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (SDL_HasIntersection(&rects[i], &rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
    }
    while (rects.size() > most) {
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long waste = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
    const SDL_Rect whole{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)};
    long area = 0;
    for (const auto& r : rects) area += Area(r);
    if (static_cast<double>(area) > FullRedrawShare * static_cast<double>(Area(whole))) rects.assign(1, whole);
}

std::size_t SdlRenderer::FindPattern() const {
    // Only among the first few items: a pattern lies under the table, not on it.
    const long whole = static_cast<long>(size_.x) * static_cast<long>(size_.y);
    for (std::size_t i = 0; i < std::min<std::size_t>(current_.size(), kPatternSearch); ++i) {
        const Prepared& p = current_[i];
        const DrawItem& item = *p.Item;
        if (item.kind == DrawItem::Kind::Picture && item.tileSize.x > 0 && item.tileSize.y > 0 && 2 * Area(p.Bounds) >= whole)
            return i + 1 < current_.size() ? i + 1 : 0;
    }
    return 0;
}

void SdlRenderer::ComputeDamage() {
    damage_.clear();
    coverDamage_.clear();
    const SDL_Rect whole{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)};
    // A pattern that moves under the table: what lies above it is kept
    // composed in the cover and redrawn only where it changed itself.
    const std::size_t split = FindPattern();
    const bool underMoved = split > 0 && !full_ && split == lastSplit_ && (split > previous_.size() || [&] {
        for (std::size_t i = 0; i < split; ++i)
            if (!Same(current_[i], previous_[i])) return true;
        return false;
    }());
    if (split == 0 || split != lastSplit_) stillUnder_ = kCoverKeep;
    else if (underMoved) stillUnder_ = 0;
    else if (stillUnder_ < kCoverKeep) ++stillUnder_;
    const bool cover = split > 0 && stillUnder_ < kCoverKeep;
    const bool coverValid = cover && coverOn_ && cover_.Width == whole.w && cover_.Height == whole.h;
    lastSplit_ = split;
    split_ = cover ? split : 0;
    // Its storage stays until the loop sleeps: a pattern that starts again
    // would otherwise fault a fresh frame buffer in, page by page, in one frame.
    if (!cover && coverOn_) coverOn_ = false;
    const std::size_t n = current_.size(), m = previous_.size();
    const std::size_t lastTop = std::min(lastTop_, m);
    top_ = cover ? FindTop(split) : n;
    lastTop_ = cover ? top_ : n;
    if (full_) {
        damage_.push_back(whole);
        if (cover) coverDamage_.push_back(whole);
        coverOn_ = cover;
        return;
    }
    if (!cover) {
        Changes(0, n, 0, m, damage_);
        Merge(damage_, kMaxDamageRects);
        return;
    }
    if (coverValid) {
        Changes(split, top_, split, std::max(split, lastTop), coverDamage_);
        // Only drawn, never presented: many small rectangles (drifting
        // leaves) cost less than few large ones.
        Merge(coverDamage_, kMaxCoverRects);
    } else {
        coverDamage_.push_back(whole);
    }
    coverOn_ = true;
    Changes(0, split, 0, std::min(split, m), damage_);
    Changes(top_, n, std::max(split, lastTop), m, damage_);
    damage_.insert(damage_.end(), coverDamage_.begin(), coverDamage_.end());
    Merge(damage_, kMaxDamageRects);
}

std::size_t SdlRenderer::FindTop(std::size_t split) const {
    // A fill over the whole window among the last few items (a screen fading
    // in or out): it changes every frame and hides nothing, so it and what
    // follows it are drawn over the composed frame instead of into the cover.
    const std::size_t n = current_.size();
    const SDL_Rect whole{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)};
    std::size_t top = n;
    for (std::size_t i = n; i-- > std::max(split, n > kTopSearch ? n - kTopSearch : 0);)
        if (FillsOpaque(current_[i], whole, true)) top = i;
    return top;
}

void SdlRenderer::UpdateBackdrop(std::size_t from, std::size_t end) {
    // How long each item has looked the same, position by position.
    // An item that came or went later in the list leaves those before it settled.
    stable_.resize(current_.size(), 0);
    for (std::size_t i = 0; i < current_.size(); ++i)
        stable_[i] = i < previous_.size() && Same(previous_[i], current_[i]) ? stable_[i] + 1 : 0;
    std::size_t settled = from;
    while (settled < end && stable_[settled] >= kStableRenders) ++settled;

    // From the first item: over the table colour. Above a pattern: on clear pixels.
    auto prefixHash = [this, from](std::size_t n) {
        std::uint64_t h = Mix(Mix(Mix(0, static_cast<std::uint64_t>(from)), static_cast<std::uint64_t>(n)), Background);
        for (std::size_t i = from; i < n; ++i) h = Mix(h, current_[i].Hash);
        return h;
    };
    const bool valid = backdropCount_ > from && backdropFrom_ == from && backdropCount_ <= end &&
                       backdrop_.Width == static_cast<int>(size_.x) && backdrop_.Height == static_cast<int>(size_.y) &&
                       prefixHash(backdropCount_) == backdropHash_;
    if (!valid) backdropCount_ = 0;
    if (settled == from || (valid && settled < backdropCount_ + kBackdropGrowth)) return;

    backdrop_.Width = static_cast<int>(size_.x);
    backdrop_.Height = static_cast<int>(size_.y);
    backdrop_.Pixels.resize(static_cast<std::size_t>(backdrop_.Width) * backdrop_.Height);
    const PixelTarget screen = target_;
    target_ = PixelTarget::Of(backdrop_);
    if (from == 0)
        batch_.Fill(target_, target_.Clip, Background.WithAlpha(1));
    else
        batch_.Copy(target_, nullptr, 0, false);
    for (std::size_t i = from; i < settled; ++i)
        if (!Empty(current_[i].Bounds)) DrawItemNow(current_[i]);
    target_ = screen;
    // Drawn over an opaque fill, so opaque throughout: copied row by row.
    backdrop_.Opaque = from == 0;
    backdrop_.Rows.clear();
    backdropFrom_ = from;
    backdropCount_ = settled;
    backdropHash_ = prefixHash(settled);
    ++stats_.Backdrops;
}

const std::vector<SDL_Rect>& SdlRenderer::Render(const DrawList& in) {
    // One moving view is composed once and moved whole; more than one (a
    // camera per canvas) falls back to turning every item.
    budget_.BeginFrame();
    const DrawList* list = &in;
    if (in.Views().size() > 1) {
        in.FlattenInto(flat_);
        list = &flat_;
    }
    const DrawView* view = list->Views().empty() ? nullptr : &list->Views().front();
    Prepare(*list, view ? view->End : list->Size());
    PlanRasters();
    if (view)
        RenderMovedView(*view);
    else
        RenderStill();
    previous_.swap(current_);
    // Between frames nothing points into the caches any more.
    budget_.Trim();
    scratch_.resize(scratchUsed_);
    scratchUsed_ = 0;
    return damage_;
}

void SdlRenderer::RenderStill() {
    // The view came home: the composed picture is exactly the frame the
    // window should now hold, so it carries on from there (drawn with this
    // frame's pass, which reads nothing of the screen's other rows). The
    // picture's storage is kept for the next shake until the loop sleeps:
    // a fresh frame buffer costs a page fault per 4 KB on its first frame.
    const bool home = composing_ && surface_ && !full_ && layer_.Width == static_cast<int>(size_.x) &&
                      layer_.Height == static_cast<int>(size_.y);
    if (composing_ && !home) full_ = true;
    composing_ = false;
    ComputeDamage();
    full_ = false;
    if (!surface_) coverOn_ = false;  // nothing was drawn into it
    if (!surface_ || (damage_.empty() && !home)) return;
    if (!damage_.empty()) {
        ++stats_.Frames;
        if (damage_.size() == 1 && damage_[0].w == static_cast<int>(size_.x) && damage_[0].h == static_cast<int>(size_.y))
            ++stats_.FullFrames;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    if (home) batch_.Blit(PixelTarget::Of(surface_), layer_, {0, 0, layer_.Width, layer_.Height}, 0, 0);
    if (!damage_.empty()) DrawPass(PixelTarget::Of(surface_));
    Flush();
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    // The whole window changed, whether or not anything in it did.
    if (home) damage_.assign(1, SDL_Rect{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)});
}

void SdlRenderer::RenderMovedView(const DrawView& view) {
    const int w = static_cast<int>(size_.x), h = static_cast<int>(size_.y);
    if (!surface_ || w <= 0 || h <= 0) {
        ComputeDamage();
        full_ = false;
        coverOn_ = false;
        damage_.clear();
        return;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    if (!composing_ || layer_.Width != w || layer_.Height != h) {
        // The window holds the last frame drawn from home: start from it.
        const bool fromScreen = !composing_ && !full_;
        layer_.Width = w;
        layer_.Height = h;
        layer_.Pixels.resize(static_cast<std::size_t>(w) * h);
        layer_.Opaque = true;
        layer_.Rows.clear();
        if (fromScreen) {
            const PixelTarget screen = PixelTarget::Of(surface_);
            batch_.Copy(PixelTarget::Of(layer_), screen.Pixels, screen.Pitch, true);
        } else {
            full_ = true;
        }
        composing_ = true;
    }
    ComputeDamage();
    full_ = false;
    if (!damage_.empty()) DrawPass(PixelTarget::Of(layer_));
    // The view is turned onto the screen: any row of it may land on any row.
    Flush();

    // The screen: what stands before the view as it is, then the composed
    // view where the camera puts it, then whatever is drawn after it.
    target_ = PixelTarget::Of(surface_);
    TransformedBlit how;
    const std::size_t before = std::min(view.Begin, current_.size());
    if (before == 1 && CoversTarget(current_[0])) {
        // The camera's own clear, the usual case: painted around the view in the same pass.
        how.Outside = current_[0].Item->color;
    } else {
        batch_.Fill(target_, target_.Clip, Background.WithAlpha(1));
        for (std::size_t i = 0; i < before; ++i)
            if (!Empty(current_[i].Bounds)) DrawItemNow(current_[i]);
    }
    // Layer pixels -> screen units -> through the view -> target pixels.
    const Affine fromTarget{1 / scale_, 0, 0, -1 / scale_, 0, size_.y / scale_};
    const Affine toTarget{scale_, 0, 0, -scale_, 0, size_.y};
    batch_.BlitTransformed(target_, layer_, toTarget * view.ToScreen * fromTarget, how);
    for (const Prepared& p : overlay_)
        if (!Empty(p.Bounds)) DrawItemNow(p);
    Flush();
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    damage_.assign(1, SDL_Rect{0, 0, w, h});
    ++stats_.Frames;
    ++stats_.FullFrames;
    ++stats_.MovedViews;
}

bool SdlRenderer::FillsOpaque(const Prepared& p, const SDL_Rect& area, bool anyAlpha) const {
    if (p.Item->kind != DrawItem::Kind::Solid || (!anyAlpha && p.Item->color.a < 1) || !Covers(p.Bounds, area)) return false;
    // The bounds have a margin; what counts is the pixels it fills.
    const Frame f = FrameOf(p.Item->corners);
    const PixelRect fill = EdgeRect(f.TopLeft.x, f.TopLeft.y, f.X.x, f.Y.y);
    return f.AxisAligned && Covers(SDL_Rect{fill.X, fill.Y, fill.W, fill.H}, area);
}

bool SdlRenderer::CoversTarget(const Prepared& p) const {
    return FillsOpaque(p, SDL_Rect{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)});
}

void SdlRenderer::DrawPass(PixelTarget target) {
    if (split_ > 0) {
        DrawCovered(target);
        return;
    }
    target_ = target;
    UpdateBackdrop(0, current_.size());
    for (const SDL_Rect& clip : damage_) {
        target_.Clip = {clip.x, clip.y, clip.w, clip.h};
        // Start at the last opaque, upright fill that covers the whole
        // clip (nothing under it can show), else from the backdrop.
        std::size_t first = 0;
        bool covered = false;
        for (std::size_t i = current_.size(); i-- > backdropCount_;)
            if (FillsOpaque(current_[i], clip)) {
                first = i;
                covered = true;
                break;
            }
        if (!covered && backdropCount_ > 0) {
            batch_.Blit(target_, backdrop_, {clip.x, clip.y, clip.w, clip.h}, clip.x, clip.y);
            first = backdropCount_;
        } else if (!covered) {
            batch_.Fill(target_, target_.Clip, Background.WithAlpha(1));
        }
        DrawRange(first, current_.size(), clip);
    }
    target_.Clip = {0, 0, target_.Width, target_.Height};
}

void SdlRenderer::Flush() {
    // A few bands a thread, taken as each finishes: a thread the system holds
    // up elsewhere holds up a small band, not a whole share of the frame.
    const int threads = batch_.Area() >= BandPixels ? Threads : 1;
    batch_.Run(bands_, threads > 1 ? threads * kBandsPerThread : 1, threads);
}

Bitmap& SdlRenderer::Scratch() {
    if (scratchUsed_ == scratch_.size()) scratch_.emplace_back();
    return scratch_[scratchUsed_++];
}

void SdlRenderer::DrawRange(std::size_t first, std::size_t end, const SDL_Rect& clip) {
    for (std::size_t i = first; i < end; ++i) {
        const Prepared& p = current_[i];
        if (!Empty(p.Bounds) && SDL_HasIntersection(&p.Bounds, &clip)) DrawItemNow(p);
    }
}

void SdlRenderer::DrawCovered(PixelTarget target) {
    const int w = static_cast<int>(size_.x), h = static_cast<int>(size_.y);
    if (cover_.Width != w || cover_.Height != h) {
        cover_.Width = w;
        cover_.Height = h;
        cover_.Pixels.assign(static_cast<std::size_t>(w) * h, 0u);
        cover_.Opaque = false;
        cover_.Rows.assign(static_cast<std::size_t>(h), Bitmap::Span{});
    }
    // What lies above the pattern, on clear pixels, where it changed; the
    // items above it that stay as they are (the portrait, its shade, the
    // table's felt) are kept in the backdrop, which starts each rectangle.
    target_ = PixelTarget::Of(cover_);
    UpdateBackdrop(split_, top_);
    const std::size_t settled = backdropCount_ > split_ ? backdropCount_ : split_;
    for (const SDL_Rect& clip : coverDamage_) {
        target_.Clip = {clip.x, clip.y, clip.w, clip.h};
        std::size_t first = settled;
        bool covered = false;
        for (std::size_t i = top_; i-- > settled;)
            if (FillsOpaque(current_[i], clip)) {
                first = i;
                covered = true;
                break;
            }
        if (!covered) batch_.Copy(target_, settled > split_ ? backdrop_.Pixels.data() : nullptr, w, false);
        DrawRange(first, top_, clip);
        batch_.Analyse(cover_, {clip.x, clip.y, clip.w, clip.h});
    }
    // Then the screen: the pattern and what is under it, the cover over them.
    // It reads the cover (its pixels and spans) row for row, so one batch
    // holds both: a band draws its rows of the cover first.
    target_ = target;
    int phaseX = 0, phaseY = 0;
    const Bitmap* under = BakeUnder(phaseX, phaseY);
    // Nothing was drawn over the composed frame, last frame or this one.
    const bool bare = top_ == current_.size() && !topDrawn_;
    topDrawn_ = top_ < current_.size();
    for (const SDL_Rect& clip : damage_) {
        target_.Clip = {clip.x, clip.y, clip.w, clip.h};
        if (under) {
            // Where only the pattern moved, the cover's opaque stretches
            // already show on the target (drawn there by the last frame).
            batch_.ComposeOverTiles(target_, cover_, *under, phaseX, phaseY, bare);
            // Where the cover itself changed, all of it.
            if (bare)
                for (const SDL_Rect& changed : coverDamage_) {
                    target_.Clip =
                        PixelRect{clip.x, clip.y, clip.w, clip.h}.Intersect({changed.x, changed.y, changed.w, changed.h});
                    batch_.ComposeOverTiles(target_, cover_, *under, phaseX, phaseY, false);
                }
            target_.Clip = {clip.x, clip.y, clip.w, clip.h};
            DrawRange(top_, current_.size(), clip);
            continue;
        }
        std::size_t first = 0;
        bool covered = false;
        for (std::size_t i = split_; i-- > 0;)
            if (FillsOpaque(current_[i], clip)) {
                first = i;
                covered = true;
                break;
            }
        if (!covered) batch_.Fill(target_, target_.Clip, Background.WithAlpha(1));
        DrawRange(first, split_, clip);
        batch_.Blit(target_, cover_, {clip.x, clip.y, clip.w, clip.h}, clip.x, clip.y);
        DrawRange(top_, current_.size(), clip);
    }
    target_.Clip = {0, 0, target_.Width, target_.Height};
}

const Bitmap* SdlRenderer::BakeUnder(int& phaseX, int& phaseY) {
    // The usual theme: an opaque fill over the whole target, the pattern's
    // tiles over it. Their sum is one opaque tile, made once per look.
    if (split_ < 2) return nullptr;
    const Prepared& fill = current_[split_ - 2];
    const Prepared& tiles = current_[split_ - 1];
    const DrawItem& item = *tiles.Item;
    if (!CoversTarget(fill) || item.clipped || !item.picture || item.color.a <= 0) return nullptr;
    const Frame f = FrameOf(item.corners);
    if (!f.AxisAligned) return nullptr;
    const PixelRect r = EdgeRect(f.TopLeft.x, f.TopLeft.y, f.X.x, f.Y.y);
    if (r.X > 0 || r.Y > 0 || r.X + r.W < static_cast<int>(size_.x) || r.Y + r.H < static_cast<int>(size_.y)) return nullptr;
    const int tw = std::max(1, static_cast<int>(std::lround(item.tileSize.x * scale_)));
    const int th = std::max(1, static_cast<int>(std::lround(item.tileSize.y * scale_)));
    const Bitmap* raster = pictures_.Get(*item.picture, tw, th);
    if (!raster || raster->Empty()) return nullptr;
    const TilePhase phase = PhaseOf(item, f.TopLeft, f.Y.y, raster->Width, raster->Height);
    phaseX = phase.X;
    phaseY = phase.Y;
    const std::uint64_t key = Mix(Mix(Mix(Mix(Mix(0, std::string_view(*item.picture)), static_cast<std::uint64_t>(raster->Width)),
                                          static_cast<std::uint64_t>(raster->Height)),
                                      item.color),
                                  fill.Item->color);
    if (bakedKey_ == key && !baked_.Empty()) return &baked_;
    Bitmap tile = White(item.color) ? *raster : raster->Tinted(item.color);
    baked_.Width = tile.Width;
    baked_.Height = tile.Height;
    baked_.Pixels.assign(static_cast<std::size_t>(tile.Width) * tile.Height, Premultiply(fill.Item->color.WithAlpha(1)));
    PixelTarget t = PixelTarget::Of(baked_);
    Blit(t, tile, {0, 0, tile.Width, tile.Height}, 0, 0, AlphaByte(item.color.a));
    baked_.Analyse();
    bakedKey_ = key;
    return &baked_;
}

void SdlRenderer::DrawItemNow(const Prepared& p) {
    const DrawItem& item = *p.Item;
    ++stats_.ItemsDrawn;
    // A clipped item draws only inside its clip (its bounds were cut to it).
    const PixelRect outer = target_.Clip;
    if (item.clipped) {
        target_.Clip = outer.Intersect({p.Bounds.x, p.Bounds.y, p.Bounds.w, p.Bounds.h});
        if (target_.Clip.Empty()) {
            target_.Clip = outer;
            return;
        }
    }
    switch (item.kind) {
        case DrawItem::Kind::Solid: DrawSolid(item, FrameOf(item.corners), p); break;
        case DrawItem::Kind::Picture: DrawPicture(item, FrameOf(item.corners), p); break;
        case DrawItem::Kind::Text:
            if (const auto* label = dynamic_cast<const Label*>(item.source)) DrawText(item, *label, p);
            break;
    }
    target_.Clip = outer;
}

const SdlRenderer::Finished* SdlRenderer::FindFinished(const std::string& key) { return finished_.Find(key); }

const SdlRenderer::Finished& SdlRenderer::KeepFinished(std::string key, Bitmap pixels, Vec2 origin) {
    ++stats_.Prepared;
    const std::size_t bytes = pixels.Bytes();
    return finished_.Keep(std::move(key), Finished{std::move(pixels), origin}, bytes);
}

void SdlRenderer::DrawOnFrame(const Bitmap& base, const std::string& key, const Frame& f, float x, float y, float w,
                              float h, int alpha, bool moving) {
    if (base.Empty() || w <= 0 || h <= 0 || alpha <= 0) return;
    const PixelRect all{0, 0, base.Width, base.Height};
    if (f.AxisAligned) {
        const float left = f.TopLeft.x + x, top = f.TopLeft.y + y;
        if (std::fabs(w - static_cast<float>(base.Width)) < 1 && std::fabs(h - static_cast<float>(base.Height)) < 1)
            batch_.Blit(target_, base, all, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), alpha);
        else
            batch_.BlitScaled(target_, base, all, left, top, w, h, alpha);
        return;
    }
    if (f.W <= 0 || f.H <= 0) return;
    const Vec2 ux = f.X / f.W, uy = f.Y / f.H;
    if (moving) {
        // Its angle will have changed by the next frame: drawn turned
        // straight onto the target, no bitmap kept for one frame, and from
        // the nearest texels (its edges stay smooth) while it is in motion.
        const Vec2 xAxis = ux * (w / static_cast<float>(base.Width)), yAxis = uy * (h / static_cast<float>(base.Height));
        const Vec2 at = f.TopLeft + ux * x + uy * y;
        TransformedBlit how;
        how.Alpha = alpha;
        batch_.BlitTransformed(target_, base, Affine{xAxis.x, xAxis.y, yAxis.x, yAxis.y, at.x, at.y}, how);
        return;
    }
    // Turned once into an upright bitmap that serves every frame it stays so.
    const float q = 4096.0f;
    auto quant = [q](Vec2 v) { return Vec2{std::round(v.x * q) / q, std::round(v.y * q) / q}; };
    const Vec2 xAxis = quant(ux * (w / static_cast<float>(base.Width)));
    const Vec2 yAxis = quant(uy * (h / static_cast<float>(base.Height)));
    const std::string turnedKey = fmt::format("{}@{},{},{},{}", key, std::lround(xAxis.x * q), std::lround(xAxis.y * q),
                                              std::lround(yAxis.x * q), std::lround(yAxis.y * q));
    const Finished* turned = FindFinished(turnedKey);
    if (!turned) {
        Vec2 origin;
        Bitmap warped = Warp(base, xAxis, yAxis, origin);
        turned = &KeepFinished(turnedKey, std::move(warped), origin);
    }
    const Vec2 at = f.TopLeft + ux * x + uy * y - turned->Origin;
    batch_.Blit(target_, turned->Pixels, {0, 0, turned->Pixels.Width, turned->Pixels.Height},
         static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)), alpha);
}

void SdlRenderer::DrawSolid(const DrawItem& item, const Frame& f, const Prepared& p) {
    if (f.AxisAligned) {
        batch_.Fill(target_, EdgeRect(f.TopLeft.x, f.TopLeft.y, f.X.x, f.Y.y), item.color);
        return;
    }
    const int w = static_cast<int>(std::lround(f.W)), h = static_cast<int>(std::lround(f.H));
    if (w <= 0 || h <= 0) return;
    const std::string key = fmt::format("#solid{}x{}:{}", w, h, TintKey(item.color));
    const Finished* base = FindFinished(key);
    if (!base) {
        Bitmap b;
        b.Width = w;
        b.Height = h;
        b.Pixels.assign(static_cast<std::size_t>(w) * h, Premultiply(item.color.WithAlpha(1)));
        b.Analyse();
        base = &KeepFinished(key, std::move(b), {});
    }
    DrawOnFrame(base->Pixels, key, f, 0, 0, f.W, f.H, AlphaByte(item.color.a), p.Moving);
}

std::optional<SdlRenderer::Placement> SdlRenderer::PlacePicture(const DrawItem& item, const Frame& f, const Prepared& p) {
    const std::string& path = *item.picture;
    if (Sliced(item)) {
        const auto design = pictures_.DesignSize(path);
        if (!design) return std::nullopt;
        const float unit = UnitsToScreen(item) * scale_;
        const int exactW = std::max(1, static_cast<int>(std::ceil(design->x * unit)));
        const float raster = p.RasterWidth > 0 ? unit * static_cast<float>(p.RasterWidth) / static_cast<float>(exactW) : unit;
        return Placement{0, 0, f.W, f.H, std::max(1, static_cast<int>(std::ceil(design->x * raster))),
                         std::max(1, static_cast<int>(std::ceil(design->y * raster)))};
    }
    float x = 0, y = 0, w = f.W, h = f.H;
    if (item.preserveAspect) {
        const auto design = pictures_.DesignSize(path);
        if (!design || design->y <= 0 || h <= 0) return std::nullopt;
        const float aspect = design->x / design->y;
        if (w / h > aspect) {
            x = (w - h * aspect) * 0.5f;
            w = h * aspect;
        } else {
            y = (h - w / aspect) * 0.5f;
            h = w / aspect;
        }
    }
    const int pw = std::max(1, static_cast<int>(std::lround(w)));
    const int ph = std::max(1, static_cast<int>(std::lround(h)));
    // While the size moves, the stepped width stands in for the exact one.
    const bool stepped = !item.preserveAspect && p.RasterWidth > 0 && p.RasterWidth != pw;
    return Placement{x, y, w, h, stepped ? p.RasterWidth : pw, stepped ? Step(ph) : ph};
}

void SdlRenderer::PlanRasters() {
    // The topmost fill over the whole target that hides nearly all of it (a
    // screen fading in from a colour): pictures under it are rasterised on
    // the workers, and one not ready yet is left out until it is; under an
    // opaque veil they are not drawn at all.
    stats_.Pending = 0;
    stats_.StandIns = 0;
    stats_.Stepped = 0;
    std::size_t veil = 0;  // items under it; none without one
    for (std::size_t i = current_.size(); i-- > 0;) {
        const Prepared& p = current_[i];
        if (p.Item->kind != DrawItem::Kind::Solid || p.Item->color.a < kVeilAlpha) continue;
        if (FillsOpaque(p, SDL_Rect{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)}, true)) {
            veil = i;
            break;
        }
    }
    auto plan = [this](Prepared& p, bool veiled) {
        const DrawItem& item = *p.Item;
        if (p.Stepped && !Empty(p.Bounds)) ++stats_.Stepped;
        if (item.kind != DrawItem::Kind::Picture || !item.picture || Empty(p.Bounds)) return;
        // A tiled pattern is one small tile, rasterised as it is drawn.
        if (item.tileSize.x > 0 && item.tileSize.y > 0) return;
        const auto place = PlacePicture(item, FrameOf(item.corners), p);
        if (!place || pictures_.Has(*item.picture, place->RasterW, place->RasterH)) return;
        // While its size moves, the picture kept at a size at least as large
        // stands in, scaled down: the sizes an animation passes through (a
        // card turning over, a pulse) are never rasterised. It is drawn
        // again at its own size once it keeps one.
        if (p.Moving && !veiled && !WaitForPictures) {
            const Bitmap* standIn = pictures_.StandIn(*item.picture);
            const bool sliced = Sliced(item);
            const float needW = sliced ? static_cast<float>(place->RasterW) : place->W;
            const float needH = sliced ? static_cast<float>(place->RasterH) : place->H;
            if (standIn && static_cast<float>(standIn->Width) + 0.5f >= needW &&
                static_cast<float>(standIn->Height) + 0.5f >= needH) {
                p.Pending = true;
                p.Hash = Mix(p.Hash, std::uint64_t{0x5e11});
                if (!p.Stepped && !Empty(p.Bounds)) ++stats_.Stepped;
                p.Stepped = true;
                return;
            }
        }
        // In plain view a picture seen for the first time is rasterised as
        // it is drawn, and so is a small one (a pulsing pip: quicker made
        // than stood in for); a larger one already kept at another size
        // stands in for the frame or two the workers take over the new one.
        const bool small = place->RasterW * place->RasterH <= kInlinePixels;
        if (!veiled && (WaitForPictures || small || !pictures_.StandIn(*item.picture))) return;
        pictures_.Prefetch(*item.picture, place->RasterW, place->RasterH);
        if (pictures_.Ready(*item.picture, place->RasterW, place->RasterH)) return;
        p.Pending = true;
        p.Hash = Mix(p.Hash, std::uint64_t{0x5e11});
        ++stats_.Pending;
        if (!veiled) ++stats_.StandIns;
    };
    for (std::size_t i = 0; i < current_.size(); ++i) plan(current_[i], i < veil);
    for (Prepared& p : overlay_) plan(p, false);
}

void SdlRenderer::DrawPicture(const DrawItem& item, const Frame& f, const Prepared& p) {
    if (!item.picture) return;
    if (p.Pending) {
        // Still on its way: the same picture at another size, stretched into
        // place for now (a sliced one sliced, its corners kept), kept nowhere;
        // or nothing when there is none yet.
        const Bitmap* standIn = pictures_.StandIn(*item.picture);
        if (!standIn) return;
        if (Sliced(item)) {
            Bitmap& sliced = Scratch();
            SliceInto(item, f, *standIn, sliced);
            DrawOnFrame(sliced, {}, f, 0, 0, f.W, f.H, AlphaByte(item.color.a), true);
            return;
        }
        const auto place = PlacePicture(item, f, p);
        if (!place) return;
        const Bitmap* pixels = standIn;
        if (!White(item.color)) {
            Bitmap& tinted = Scratch();
            standIn->TintedInto(item.color, tinted);
            pixels = &tinted;
        }
        DrawOnFrame(*pixels, {}, f, place->X, place->Y, place->W, place->H, AlphaByte(item.color.a), true);
        return;
    }
    const std::string& path = *item.picture;
    const int alpha = AlphaByte(item.color.a);
    const std::string tint = White(item.color) ? std::string() : TintKey(item.color);

    if (item.tileSize.x > 0 && item.tileSize.y > 0 && f.AxisAligned) {
        DrawTiled(item, f);
        return;
    }
    if (!Sliced(item)) {
        const auto place = PlacePicture(item, f, p);
        if (!place) return;
        const auto [x, y, w, h, useW, useH] = *place;
        const Bitmap* raster = pictures_.Get(path, useW, useH);
        if (!raster) return;
        std::string key = fmt::format("{}#{}x{}", path, raster->Width, raster->Height);
        if (tint.empty()) {
            DrawOnFrame(*raster, key, f, x, y, w, h, alpha, p.Moving);
            return;
        }
        key += ':' + tint;
        if (p.Recolouring) {
            // A colour that changes every frame (a flash, a pulse): tinted
            // for this frame only, into a scratch bitmap the caches never see.
            Bitmap& tinted = Scratch();
            raster->TintedInto(item.color, tinted);
            DrawOnFrame(tinted, key, f, x, y, w, h, alpha, true);
            return;
        }
        const Finished* tinted = FindFinished(key);
        if (!tinted) tinted = &KeepFinished(key, raster->Tinted(item.color), {});
        DrawOnFrame(tinted->Pixels, key, f, x, y, w, h, alpha, p.Moving);
        return;
    }

    // Nine-slice: the corners keep their size on screen, edges and middle stretch.
    const auto place = PlacePicture(item, f, p);
    if (!place) return;
    const Bitmap* src = pictures_.Get(path, place->RasterW, place->RasterH);
    if (!src) return;
    const int w = std::max(1, static_cast<int>(std::lround(f.W))), h = std::max(1, static_cast<int>(std::lround(f.H)));
    const std::string key = fmt::format("{}#9:{}x{}:{}:{:.1f},{:.1f},{:.1f},{:.1f}:{}", path, w, h, src->Width,
                                        item.slice[0] * scale_, item.slice[1] * scale_, item.slice[2] * scale_,
                                        item.slice[3] * scale_, tint);
    // A panel that grows or flashes has a new look every frame: made into the
    // scratch bitmap, kept by no cache.
    const bool transient = p.Moving || p.Recolouring;
    const Bitmap* pixels = nullptr;
    if (!transient)
        if (const Finished* done = FindFinished(key)) pixels = &done->Pixels;
    if (!pixels) {
        if (transient) {
            Bitmap& sliced = Scratch();
            SliceInto(item, f, *src, sliced);
            pixels = &sliced;
        } else {
            Bitmap out;
            SliceInto(item, f, *src, out);
            pixels = &KeepFinished(key, std::move(out), {}).Pixels;
        }
    }
    DrawOnFrame(*pixels, key, f, 0, 0, f.W, f.H, alpha, transient);
}

void SdlRenderer::SliceInto(const DrawItem& item, const Frame& f, const Bitmap& src, Bitmap& out) {
    const auto design = pictures_.DesignSize(*item.picture);
    // The picture's own units are the element's units: rasterised so one unit
    // is as many pixels as on screen, and the borders copy one to one.
    const float unit = UnitsToScreen(item) * scale_;
    const int w = std::max(1, static_cast<int>(std::lround(f.W))), h = std::max(1, static_cast<int>(std::lround(f.H)));
    float dl = item.slice[0] * scale_, db = item.slice[1] * scale_, dr = item.slice[2] * scale_, dt = item.slice[3] * scale_;
    const float texPerTarget = unit > 0 && design ? static_cast<float>(src.Width) / (design->x * unit) : 1;
    const float sl = dl * texPerTarget, sb = db * texPerTarget, sr = dr * texPerTarget, st = dt * texPerTarget;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (dl + dr > fw && dl + dr > 0) {
        const float k = fw / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > fh && dt + db > 0) {
        const float k = fh / (dt + db);
        dt *= k;
        db *= k;
    }
    const float tw = static_cast<float>(src.Width), th = static_cast<float>(src.Height);
    const float sx[4] = {0, std::min(sl, tw), std::max(0.0f, tw - sr), tw};
    const float sy[4] = {0, std::min(st, th), std::max(0.0f, th - sb), th};
    const float dx[4] = {0, std::round(dl), std::round(fw - dr), fw};
    const float dy[4] = {0, std::round(dt), std::round(fh - db), fh};
    out.Width = w;
    out.Height = h;
    out.Rows.clear();
    out.Pixels.assign(static_cast<std::size_t>(w) * h, 0u);
    PixelTarget t = PixelTarget::Of(out);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x0 = static_cast<int>(std::lround(sx[col])), x1 = static_cast<int>(std::lround(sx[col + 1]));
            const int y0 = static_cast<int>(std::lround(sy[row])), y1 = static_cast<int>(std::lround(sy[row + 1]));
            const PixelRect piece{x0, y0, x1 - x0, y1 - y0};
            const float pw = dx[col + 1] - dx[col], ph = dy[row + 1] - dy[row];
            if (piece.Empty() || pw <= 0 || ph <= 0) continue;
            if (static_cast<int>(pw) == piece.W && static_cast<int>(ph) == piece.H)
                Blit(t, src, piece, static_cast<int>(dx[col]), static_cast<int>(dy[row]));
            else
                BlitScaled(t, src, piece, dx[col], dy[row], pw, ph);
        }
    if (!White(item.color)) out.Tint(item.color);
    out.Analyse();
}

void SdlRenderer::DrawTiled(const DrawItem& item, const Frame& f) {
    const int tw = std::max(1, static_cast<int>(std::lround(item.tileSize.x * scale_)));
    const int th = std::max(1, static_cast<int>(std::lround(item.tileSize.y * scale_)));
    const Bitmap* raster = pictures_.Get(*item.picture, tw, th);
    if (!raster || raster->Empty()) return;
    const Bitmap* tile = raster;
    if (!White(item.color)) {
        const std::string key = fmt::format("{}#{}x{}:{}", *item.picture, raster->Width, raster->Height, TintKey(item.color));
        const Finished* tinted = FindFinished(key);
        if (!tinted) tinted = &KeepFinished(key, raster->Tinted(item.color), {});
        tile = &tinted->Pixels;
    }
    // Tiles fill the element's rectangle only.
    const PixelRect outer = target_.Clip;
    target_.Clip = outer.Intersect(EdgeRect(f.TopLeft.x, f.TopLeft.y, f.X.x, f.Y.y));
    if (!target_.Clip.Empty()) {
        const TilePhase phase = PhaseOf(item, f.TopLeft, f.Y.y, tile->Width, tile->Height);
        const PixelRect& c = target_.Clip;
        auto floorDiv = [](int a, int b) { return a / b - ((a % b != 0) && (a < 0)); };
        const int firstX = phase.X + floorDiv(c.X - phase.X, tile->Width) * tile->Width;
        const int firstY = phase.Y + floorDiv(c.Y - phase.Y, tile->Height) * tile->Height;
        const int alpha = AlphaByte(item.color.a);
        for (int y = firstY; y < c.Y + c.H; y += tile->Height)
            for (int x = firstX; x < c.X + c.W; x += tile->Width)
                batch_.Blit(target_, *tile, {0, 0, tile->Width, tile->Height}, x, y, alpha);
    }
    target_.Clip = outer;
}

void SdlRenderer::DrawText(const DrawItem& item, const Label& label, const Prepared& p) {
    const Label::TextLayout& layout = label.Layout();
    const float alpha = label.DrawColor().a;
    if (p.PixelSize <= 0 || layout.fontSize <= 0 || alpha <= 0) return;
    // The block is composed unfaded; the fade is the copy's alpha.
    auto unfaded = [alpha](Color c) { return c.WithAlpha(std::min(1.0f, c.a / alpha)); };
    const float unit = static_cast<float>(p.PixelSize) / static_cast<float>(layout.fontSize);  // block px per unit
    TextCache::Block block;
    block.Face = label.Bold() ? FontLibrary::Face::Bold : FontLibrary::Face::Regular;
    block.PixelSize = p.PixelSize;
    for (const auto& piece : layout.pieces)
        block.Runs.push_back({piece.text, Vec2{piece.box.x, piece.box.y} * unit, piece.box.h * unit,
                              unfaded(label.ColorOf(piece))});
    if (label.HasOutline()) {
        block.Outline = std::max(1, static_cast<int>(std::lround(label.OutlineWidth() * unit)));
        block.OutlineColor = unfaded(label.OutlineDrawColor());
    }
    if (label.HasShadow()) {
        block.Shadow = true;
        block.ShadowOffset = Vec2{label.ShadowOffset().x, -label.ShadowOffset().y} * unit;
        block.ShadowColor = unfaded(label.ShadowDrawColor());
    }
    const std::string key = block.Key();
    const TextCache::Rendered* r = texts_.Get(key, block, p.Look);
    if (!r) return;
    const float ds = p.DrawScale;
    DrawOnFrame(r->Pixels, "#text" + key, FrameOf(item.corners), -r->Origin.x * ds, -r->Origin.y * ds,
                static_cast<float>(r->Pixels.Width) * ds, static_cast<float>(r->Pixels.Height) * ds, AlphaByte(alpha),
                p.Moving);
}

}  // namespace torvane
