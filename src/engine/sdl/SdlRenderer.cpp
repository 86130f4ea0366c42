#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <SDL.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace torvane {

namespace {

constexpr int kMaxDamageRects = 4;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
std::uint64_t Mix(std::uint64_t h, float f) { return Mix(h, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
std::uint64_t Mix(std::uint64_t h, Vec2 v) { return Mix(Mix(h, v.x), v.y); }
std::uint64_t Mix(std::uint64_t h, Color c) { return Mix(Mix(Mix(Mix(h, c.r), c.g), c.b), c.a); }
std::uint64_t Mix(std::uint64_t h, std::string_view s) {
    return Mix(h, static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long>(r.w) * r.h; }
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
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
SDL_Rect PixelRect(float x, float y, float w, float h) {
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

}  // namespace

Vec2 SdlRenderer::Frame::At(float x, float y) const {
    const float w = W > 0 ? W : 1, h = H > 0 ? H : 1;
    return TopLeft + X * (x / w) + Y * (y / h);
}

SdlRenderer::SdlRenderer(FontLibrary& fonts, std::filesystem::path pictureDir)
    : fonts_(fonts), pictures_(std::move(pictureDir)), texts_(fonts) {}

void SdlRenderer::SetTarget(SDL_Renderer* renderer, Vec2 targetSize, float scale) {
    if (renderer != renderer_) {
        pictures_.SetRenderer(renderer);
        texts_.SetRenderer(renderer);
        renderer_ = renderer;
        full_ = true;
    }
    scale = scale > 0 ? scale : 1;
    if (!(targetSize == target_) || scale != scale_) full_ = true;
    target_ = targetSize;
    scale_ = scale;
}

Vec2 SdlRenderer::ToTarget(Vec2 p) const { return {p.x * scale_, target_.y - p.y * scale_}; }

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

int SdlRenderer::SizeStep(const void* key, int size) {
    seenSize_[key] = size;
    auto it = lastSize_.find(key);
    const bool moving = it != lastSize_.end() && it->second != size;
    return moving ? Step(size) : size;
}

void SdlRenderer::PrepareText(const DrawItem& item, const Label& label, Prepared& p) {
    const Label::TextLayout& layout = label.Layout();
    if (layout.pieces.empty() || layout.fontSize <= 0) return;
    const float ppu = label.PixelsPerUnit(item) * scale_;
    const float exact = static_cast<float>(layout.fontSize) * ppu;
    const int rounded = std::max(1, static_cast<int>(std::lround(exact)));
    p.PixelSize = SizeStep(&label, rounded);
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
    p.Hash = Mix(Mix(h, static_cast<std::uint64_t>(p.PixelSize)), p.DrawScale);
    // Glyphs reach past their boxes a little; outline and shadow further.
    float grow = static_cast<float>(layout.fontSize) * ppu * 0.25f + 2;
    if (label.HasOutline()) grow += label.OutlineWidth() * ppu;
    if (label.HasShadow()) grow += std::max(std::fabs(label.ShadowOffset().x), std::fabs(label.ShadowOffset().y)) * ppu;
    p.Bounds = BoundsOf(pts.data(), static_cast<int>(pts.size()), target_, grow);
}

void SdlRenderer::Prepare(const DrawList& list) {
    current_.clear();
    current_.reserve(list.Size());
    for (const DrawItem& item : list.Items()) {
        Prepared p;
        p.Item = &item;
        if (item.kind == DrawItem::Kind::Text) {
            if (const auto* label = dynamic_cast<const Label*>(item.source)) PrepareText(item, *label, p);
        } else if (item.color.a > 0 && (item.kind == DrawItem::Kind::Solid || item.picture)) {
            const Frame f = FrameOf(item.corners);
            const Vec2 pts[4] = {f.TopLeft, f.TopLeft + f.X, f.TopLeft + f.X + f.Y, f.TopLeft + f.Y};
            p.Bounds = BoundsOf(pts, 4, target_);
            if (item.kind == DrawItem::Kind::Picture) {
                // One source may draw several pictures: key by both.
                const auto key = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(item.source) ^
                                                               reinterpret_cast<std::uintptr_t>(item.picture));
                const bool sliced = item.slice[0] > 0 || item.slice[1] > 0 || item.slice[2] > 0 || item.slice[3] > 0;
                int width = std::max(1, static_cast<int>(std::lround(f.W)));
                if (sliced) {
                    // Sliced pictures are rasterised at their own size in screen units.
                    const auto design = pictures_.DesignSize(*item.picture);
                    width = std::max(1, static_cast<int>(std::ceil((design ? design->x : 1) * UnitsToScreen(item) * scale_)));
                }
                p.RasterWidth = SizeStep(key, width);
                p.Hash = Mix(Mix(Mix(p.Hash, std::string_view(*item.picture)), static_cast<std::uint64_t>(p.RasterWidth)),
                             static_cast<std::uint64_t>(item.preserveAspect));
                for (float s : item.slice) p.Hash = Mix(p.Hash, s);
            }
        }
        p.Hash = Mix(p.Hash, static_cast<std::uint64_t>(item.kind));
        for (const Vec2& c : item.corners) p.Hash = Mix(p.Hash, c);
        p.Hash = Mix(p.Hash, item.color);
        current_.push_back(p);
    }
    lastSize_.swap(seenSize_);
    seenSize_.clear();
}

void SdlRenderer::ComputeDamage() {
    damage_.clear();
    const SDL_Rect whole{0, 0, static_cast<int>(target_.x), static_cast<int>(target_.y)};
    if (full_ || previous_.size() != current_.size()) {
        damage_.push_back(whole);
        return;
    }
    std::vector<SDL_Rect> rects;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        const Prepared &a = previous_[i], &b = current_[i];
        if (a.Hash == b.Hash && SDL_RectEquals(&a.Bounds, &b.Bounds)) continue;
        if (!Empty(a.Bounds)) rects.push_back(a.Bounds);
        if (!Empty(b.Bounds)) rects.push_back(b.Bounds);
    }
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
    while (rects.size() > kMaxDamageRects) {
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
    long area = 0;
    for (const auto& r : rects) area += Area(r);
    if (static_cast<double>(area) > FullRedrawShare * static_cast<double>(Area(whole)))
        damage_.push_back(whole);
    else
        damage_ = std::move(rects);
}

const std::vector<SDL_Rect>& SdlRenderer::Render(const DrawList& list) {
    Prepare(list);
    ComputeDamage();
    full_ = false;
    if (renderer_ && !damage_.empty()) {
        ++stats_.Frames;
        const bool whole = damage_.size() == 1 && damage_[0].x == 0 && damage_[0].y == 0 &&
                           damage_[0].w == static_cast<int>(target_.x) && damage_[0].h == static_cast<int>(target_.y);
        if (whole) ++stats_.FullFrames;
        const SDL_Color bg = ToSdl(Background);
        for (const SDL_Rect& clip : damage_) {
            SDL_RenderSetClipRect(renderer_, whole ? nullptr : &clip);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(renderer_, &clip);
            stats_.PixelsCleared += static_cast<double>(Area(clip));
            for (const Prepared& p : current_)
                if (!Empty(p.Bounds) && SDL_HasIntersection(&p.Bounds, &clip)) DrawItemNow(p);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
    }
    previous_.swap(current_);
    return damage_;
}

void SdlRenderer::DrawItemNow(const Prepared& p) {
    const DrawItem& item = *p.Item;
    ++stats_.ItemsDrawn;
    switch (item.kind) {
        case DrawItem::Kind::Solid: DrawSolid(item, FrameOf(item.corners)); break;
        case DrawItem::Kind::Picture: DrawPicture(item, FrameOf(item.corners), p.RasterWidth); break;
        case DrawItem::Kind::Text:
            if (const auto* label = dynamic_cast<const Label*>(item.source)) DrawText(item, *label, p);
            break;
    }
}

void SdlRenderer::DrawSolid(const DrawItem& item, const Frame& f) {
    const SDL_Color c = ToSdl(item.color);
    if (f.AxisAligned) {
        // Opaque fills skip blending: the software blender is far slower.
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_Rect r = PixelRect(f.TopLeft.x, f.TopLeft.y, f.X.x, f.Y.y);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    const Vec2 p[4] = {f.TopLeft, f.TopLeft + f.X, f.TopLeft + f.X + f.Y, f.TopLeft + f.Y};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{p[i].x, p[i].y}, c, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void SdlRenderer::Blit(SDL_Texture* tex, const SDL_Rect& src, const Frame& f, float x, float y, float w, float h,
                       Color tint) {
    if (!tex || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return;
    const SDL_Color c = ToSdl(tint);
    if (c.a == 0) return;
    if (f.AxisAligned) {
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        const float sx = f.W > 0 ? f.X.x / f.W : 1, sy = f.H > 0 ? f.Y.y / f.H : 1;
        const float left = f.TopLeft.x + x * sx, top = f.TopLeft.y + y * sy;
        SDL_Rect dst = PixelRect(left, top, w * sx, h * sy);
        if (std::fabs(w * sx - static_cast<float>(src.w)) < 1.0f && std::fabs(h * sy - static_cast<float>(src.h)) < 1.0f)
            // One to one: keep the source size, so the copy is a plain blit.
            dst = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), src.w, src.h};
        SDL_RenderCopy(renderer_, tex, &src, &dst);
        return;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    auto at = [&](float lx, float ly) {
        const Vec2 p = f.At(lx, ly);
        return SDL_FPoint{p.x, p.y};
    };
    const float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
    const float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
    SDL_Vertex v[4] = {{at(x, y), c, {u0, v0}},
                       {at(x + w, y), c, {u1, v0}},
                       {at(x + w, y + h), c, {u1, v1}},
                       {at(x, y + h), c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlRenderer::DrawPicture(const DrawItem& item, const Frame& f, int rasterWidth) {
    if (!item.picture) return;
    const bool sliced = item.slice[0] > 0 || item.slice[1] > 0 || item.slice[2] > 0 || item.slice[3] > 0;
    if (!sliced) {
        float x = 0, y = 0, w = f.W, h = f.H;
        if (item.preserveAspect) {
            const auto design = pictures_.DesignSize(*item.picture);
            if (!design || design->y <= 0 || h <= 0) return;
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
        const int useW = item.preserveAspect || rasterWidth <= 0 ? pw : rasterWidth;
        const int useH = std::max(1, static_cast<int>(std::lround(static_cast<float>(ph) * useW / pw)));
        const auto* tex = pictures_.Get(*item.picture, useW, useH);
        if (!tex) return;
        Blit(tex->Handle, SDL_Rect{0, 0, tex->Width, tex->Height}, f, x, y, w, h, item.color);
        return;
    }
    // Nine-slice: the corners keep their size on screen, edges and middle stretch.
    const auto design = pictures_.DesignSize(*item.picture);
    if (!design) return;
    // The picture's own units are the element's units: rasterise so one unit
    // is as many pixels as on screen, and the borders copy one to one.
    const float unit = UnitsToScreen(item) * scale_;
    // A pulsing panel steps through a few raster sizes (see SizeStep).
    const int exactW = std::max(1, static_cast<int>(std::ceil(design->x * unit)));
    const float raster = rasterWidth > 0 ? unit * static_cast<float>(rasterWidth) / static_cast<float>(exactW) : unit;
    const auto* tex = pictures_.Get(*item.picture, std::max(1, static_cast<int>(std::ceil(design->x * raster))),
                                    std::max(1, static_cast<int>(std::ceil(design->y * raster))));
    if (!tex) return;
    const float texPerTarget = unit > 0 ? static_cast<float>(tex->Width) / (design->x * unit) : 1;
    float dl = item.slice[0] * scale_, db = item.slice[1] * scale_, dr = item.slice[2] * scale_, dt = item.slice[3] * scale_;
    const float sl = dl * texPerTarget, sb = db * texPerTarget, sr = dr * texPerTarget, st = dt * texPerTarget;
    if (dl + dr > f.W && dl + dr > 0) {
        const float k = f.W / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > f.H && dt + db > 0) {
        const float k = f.H / (dt + db);
        dt *= k;
        db *= k;
    }
    const float tw = static_cast<float>(tex->Width), th = static_cast<float>(tex->Height);
    const float sx[4] = {0, std::min(sl, tw), std::max(0.0f, tw - sr), tw};
    const float sy[4] = {0, std::min(st, th), std::max(0.0f, th - sb), th};
    const float dx[4] = {0, dl, f.W - dr, f.W};
    const float dy[4] = {0, dt, f.H - db, f.H};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x0 = static_cast<int>(std::lround(sx[col])), x1 = static_cast<int>(std::lround(sx[col + 1]));
            const int y0 = static_cast<int>(std::lround(sy[row])), y1 = static_cast<int>(std::lround(sy[row + 1]));
            Blit(tex->Handle, SDL_Rect{x0, y0, x1 - x0, y1 - y0}, f, dx[col], dy[row], dx[col + 1] - dx[col],
                 dy[row + 1] - dy[row], item.color);
        }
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
    const TextCache::Texture* tex = texts_.Get(block.Key(), block);
    if (!tex) return;

    const Frame f = FrameOf(item.corners);
    // The label's axes on the target, one pixel long.
    Vec2 ux{1, 0}, uy{0, 1};
    if (f.W > 0) ux = f.X / f.W;
    if (f.H > 0) uy = f.Y / f.H;
    const float ds = p.DrawScale;
    const float w = static_cast<float>(tex->Width) * ds, h = static_cast<float>(tex->Height) * ds;
    Frame sub;
    sub.TopLeft = f.TopLeft - (ux * tex->Origin.x + uy * tex->Origin.y) * ds;
    sub.X = ux * w;
    sub.Y = uy * h;
    sub.W = w;
    sub.H = h;
    sub.AxisAligned = std::fabs(ux.y) < 1e-3f && std::fabs(uy.x) < 1e-3f && ux.x > 0 && uy.y > 0;
    Blit(tex->Handle, SDL_Rect{0, 0, tex->Width, tex->Height}, sub, 0, 0, w, h, Color::White().WithAlpha(alpha));
}

}  // namespace torvane
