#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <SDL.h>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

namespace {

constexpr int kMaxDamageRects = 4;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
std::uint64_t Mix(std::uint64_t h, float f) { return Mix(h, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
std::uint64_t Mix(std::uint64_t h, Color c) { return Mix(Mix(Mix(Mix(h, c.r), c.g), c.b), c.a); }
std::uint64_t Mix(std::uint64_t h, std::string_view s) { return Mix(h, static_cast<std::uint64_t>(std::hash<std::string_view>{}(s))); }

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long>(r.w) * r.h; }

SDL_Rect BoundsOf(const Vec2* pts, int n, Vec2 target) {
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        y1 = std::max(y1, pts[i].y);
    }
    // A pixel of margin: edges are rounded and filtered.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(static_cast<int>(target.x), static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(static_cast<int>(target.y), static_cast<int>(std::ceil(y1)) + 1);
    if (ix1 <= ix0 || iy1 <= iy0) return {};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// Sizes an animated element is drawn from: four steps per octave.
int Bucket(int size) {
    if (size <= 8) return std::max(size, 1);
    const double k = std::ceil(4.0 * std::log2(static_cast<double>(size)) - 1e-9);
    return static_cast<int>(std::ceil(std::pow(2.0, k / 4.0) - 1e-9));
}

}  // namespace

SdlRenderer::SdlRenderer(FontLibrary& fonts, std::filesystem::path pictureDir)
    : fonts_(fonts), pictures_(std::move(pictureDir)), texts_(fonts) {}

void SdlRenderer::SetTarget(SDL_Renderer* renderer, Vec2 targetSize, float scale) {
    if (renderer != renderer_) {
        pictures_.SetRenderer(renderer);
        texts_.SetRenderer(renderer);
        renderer_ = renderer;
        full_ = true;
    }
    if (!(targetSize == target_) || scale != scale_) full_ = true;
    target_ = targetSize;
    scale_ = scale > 0 ? scale : 1;
}

SdlRenderer::Frame SdlRenderer::FrameOf(const DrawItem& item) const {
    const float worldH = target_.y / scale_;
    auto screen = [&](Vec2 p) { return Vec2{p.x * scale_, (worldH - p.y) * scale_}; };
    const Vec2 bl = screen(item.corners[0]), tl = screen(item.corners[1]), tr = screen(item.corners[2]);
    Frame f;
    f.TopLeft = tl;
    f.X = tr - tl;
    f.Y = bl - tl;
    f.W = std::hypot(f.X.x, f.X.y);
    f.H = std::hypot(f.Y.x, f.Y.y);
    f.AxisAligned = std::fabs(f.X.y) < 1e-3f && std::fabs(f.Y.x) < 1e-3f && f.X.x > 0 && f.Y.y > 0;
    return f;
}

int SdlRenderer::SizeBucket(const void* key, int size) {
    seenSize_[key] = size;
    auto it = lastSize_.find(key);
    const bool animating = it != lastSize_.end() && it->second != size;
    return animating ? Bucket(size) : size;
}

std::uint64_t SdlRenderer::HashItem(const DrawItem& item, const PreparedText* text) const {
    std::uint64_t h = Mix(0, static_cast<std::uint64_t>(item.kind));
    for (const Vec2& c : item.corners) h = Mix(Mix(h, c.x), c.y);
    h = Mix(h, item.color);
    if (item.picture) h = Mix(h, std::string_view(*item.picture));
    for (float s : item.slice) h = Mix(h, s);
    if (text) {
        const TextStyle& s = text->Style;
        h = Mix(h, std::string_view(s.Text));
        for (const auto& r : s.Runs) h = Mix(Mix(Mix(h, static_cast<std::uint64_t>(r.Begin)), static_cast<std::uint64_t>(r.End)), r.Tint);
        h = Mix(Mix(h, s.FontSize), static_cast<std::uint64_t>(s.Bold | (s.Wrap << 1) | (s.Outline << 2) | (s.Shadow << 3)));
        h = Mix(Mix(h, static_cast<std::uint64_t>(s.Horizontal)), static_cast<std::uint64_t>(s.Vertical));
        h = Mix(Mix(Mix(h, s.Tint), s.OutlineColor), s.OutlineWidth);
        h = Mix(Mix(Mix(h, s.ShadowColor), s.ShadowOffset.x), s.ShadowOffset.y);
        h = Mix(Mix(h, text->DrawScale), static_cast<std::uint64_t>(text->PixelSize));
    }
    return h;
}

void SdlRenderer::PrepareText(const DrawItem& item, Prepared& p) {
    PreparedText t;
    if (!DescribeText(item, t.Style) || t.Style.Text.empty()) return;
    const Frame f = FrameOf(item);
    // Reference units to target pixels: the element's own scale on screen.
    float unit = scale_;
    if (item.source) {
        const Vec2 lossy = item.source->GetNode().Rect().LossyScale();
        unit *= std::fabs(lossy.y) > 0 ? std::fabs(lossy.y) : 1.0f;
    }
    const int exact = std::max(1, static_cast<int>(std::lround(t.Style.FontSize * unit)));
    const int size = SizeBucket(item.source, exact);
    t.PixelSize = size;
    t.DrawScale = static_cast<float>(exact) / static_cast<float>(size);
    const float sizeRatio = static_cast<float>(size) / std::max(t.Style.FontSize, 1e-3f);  // block px per unit
    const int outline = t.Style.Outline ? std::max(1, static_cast<int>(std::lround(t.Style.OutlineWidth * sizeRatio))) : 0;
    const int wrap = t.Style.Wrap ? std::max(1, static_cast<int>(std::floor(f.W / t.DrawScale))) : 0;
    std::vector<std::size_t> cuts;
    for (const auto& r : t.Style.Runs) {
        cuts.push_back(r.Begin);
        cuts.push_back(r.End);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    t.Block = texts_.Get(t.Style.Text, t.Style.Bold ? FontLibrary::Face::Bold : FontLibrary::Face::Regular, size,
                         wrap, outline, cuts);
    if (!t.Block) return;

    const float ds = t.DrawScale;
    const float bw = static_cast<float>(t.Block->Width) * ds, bh = static_cast<float>(t.Block->Height) * ds;
    t.Origin.y = t.Style.Vertical == TextStyle::VAlign::Top      ? 0
                 : t.Style.Vertical == TextStyle::VAlign::Middle ? (f.H - bh) * 0.5f
                                                                 : f.H - bh;
    t.Origin.x = t.Style.Horizontal == TextStyle::HAlign::Left     ? 0
                 : t.Style.Horizontal == TextStyle::HAlign::Center ? (f.W - bw) * 0.5f
                                                                   : f.W - bw;
    // The block's reach with outline and shadow, for the changed area.
    const float grow = static_cast<float>(t.Block->Outline) * ds + 1;
    const Vec2 sh = t.Style.Shadow ? Vec2{t.Style.ShadowOffset.x * unit, -t.Style.ShadowOffset.y * unit} : Vec2{};
    const float x0 = std::min(t.Origin.x, 0.0f) - grow + std::min(sh.x, 0.0f);
    const float x1 = std::max(t.Origin.x + bw, f.W) + grow + std::max(sh.x, 0.0f);
    const float y0 = std::min(t.Origin.y, 0.0f) - grow + std::min(sh.y, 0.0f);
    const float y1 = std::max(t.Origin.y + bh, f.H) + grow + std::max(sh.y, 0.0f);
    const float w = std::max(f.W, 1e-3f), h = std::max(f.H, 1e-3f);
    auto at = [&](float x, float y) { return f.TopLeft + f.X * (x / w) + f.Y * (y / h); };
    const Vec2 pts[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    p.Bounds = BoundsOf(pts, 4, target_);
    p.TextIndex = static_cast<int>(texts_current_.size());
    texts_current_.push_back(std::move(t));
}

void SdlRenderer::Prepare(const DrawList& list) {
    current_.clear();
    texts_current_.clear();
    current_.reserve(list.Size());
    for (const DrawItem& item : list.Items()) {
        Prepared p;
        p.Item = &item;
        if (item.kind == DrawItem::Kind::Text) {
            PrepareText(item, p);
        } else if (item.color.a > 0 && (item.kind == DrawItem::Kind::Solid || item.picture)) {
            const Frame f = FrameOf(item);
            const Vec2 pts[4] = {f.TopLeft, f.TopLeft + f.X, f.TopLeft + f.X + f.Y, f.TopLeft + f.Y};
            p.Bounds = BoundsOf(pts, 4, target_);
            if (item.kind == DrawItem::Kind::Picture) {
                const int w = std::max(1, static_cast<int>(std::lround(f.W)));
                // One source may draw several pictures: key by both.
                const void* key = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(item.source) ^
                                                                reinterpret_cast<std::uintptr_t>(item.picture));
                p.RasterWidth = SizeBucket(key, w);
                // Folded into the hash: a change of raster is a change of pixels.
                p.Hash = static_cast<std::uint64_t>(p.RasterWidth) << 32;
            }
        }
        p.Hash ^= HashItem(item, p.TextIndex >= 0 ? &texts_current_[p.TextIndex] : nullptr);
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
    // Merge overlapping rectangles, then the cheapest pairs, until few remain.
    bool merged = true;
    while (merged) {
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
                const long growth = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || growth < best) {
                    best = growth;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
    long area = 0;
    for (auto& r : rects) area += Area(r);
    if (static_cast<double>(area) > FullRedrawShare * Area(whole)) {
        damage_.push_back(whole);
        return;
    }
    damage_ = std::move(rects);
}

const std::vector<SDL_Rect>& SdlRenderer::Render(const DrawList& list) {
    Prepare(list);
    ComputeDamage();
    const bool full = full_ || (damage_.size() == 1 && Area(damage_[0]) == static_cast<long>(target_.x * target_.y));
    full_ = false;
    if (renderer_ && !damage_.empty()) {
        ++stats_.Frames;
        if (full) ++stats_.FullFrames;
        for (const SDL_Rect& clip : damage_) {
            SDL_RenderSetClipRect(renderer_, full ? nullptr : &clip);
            const SDL_Color bg = ToSdl(Background);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(renderer_, &clip);
            stats_.PixelsCleared += static_cast<double>(Area(clip));
            for (const Prepared& p : current_)
                if (!Empty(p.Bounds) && SDL_HasIntersection(&p.Bounds, &clip)) DrawItemClipped(p, clip);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
    }
    previous_.swap(current_);
    return damage_;
}

void SdlRenderer::DrawItemClipped(const Prepared& p, const SDL_Rect&) {
    const DrawItem& item = *p.Item;
    const Frame f = FrameOf(item);
    ++stats_.ItemsDrawn;
    switch (item.kind) {
        case DrawItem::Kind::Solid: DrawSolid(item, f); break;
        case DrawItem::Kind::Picture: DrawPicture(item, f, p.RasterWidth); break;
        case DrawItem::Kind::Text:
            if (p.TextIndex >= 0) DrawText(texts_current_[p.TextIndex], item, f);
            break;
    }
}

void SdlRenderer::DrawSolid(const DrawItem& item, const Frame& f) {
    const SDL_Color c = ToSdl(item.color);
    if (f.AxisAligned) {
        // Opaque fills skip blending: the software blender is far slower.
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_FRect r{f.TopLeft.x, f.TopLeft.y, f.X.x, f.Y.y};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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
        SDL_FRect dst{f.TopLeft.x + x, f.TopLeft.y + y, w, h};
        if (std::fabs(w - static_cast<float>(src.w)) < 1.0f && std::fabs(h - static_cast<float>(src.h)) < 1.0f) {
            // One to one: snap to whole pixels so the copy is a plain blit.
            dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(src.w), static_cast<float>(src.h)};
        }
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
        return;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const float fw = std::max(f.W, 1e-3f), fh = std::max(f.H, 1e-3f);
    auto at = [&](float lx, float ly) {
        const Vec2 p = f.TopLeft + f.X * (lx / fw) + f.Y * (ly / fh);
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
        const int w = std::max(1, static_cast<int>(std::lround(f.W)));
        const int h = std::max(1, static_cast<int>(std::lround(f.H)));
        const int useW = rasterWidth > 0 ? rasterWidth : w;
        const int useH = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * useW / w)));
        const auto* tex = pictures_.Get(*item.picture, useW, useH);
        if (!tex) return;
        Blit(tex->Handle, SDL_Rect{0, 0, tex->Width, tex->Height}, f, 0, 0, f.W, f.H, item.color);
        return;
    }
    // Nine-slice: borders keep their size, edges and middle stretch.
    const auto design = pictures_.DesignSize(*item.picture);
    if (!design) return;
    float unit = scale_;
    if (item.source) {
        const Vec2 lossy = item.source->GetNode().Rect().LossyScale();
        unit *= std::max(std::fabs(lossy.x), std::fabs(lossy.y));
    }
    const auto* tex = pictures_.Get(*item.picture, std::max(1, static_cast<int>(std::ceil(design->x * unit))),
                                    std::max(1, static_cast<int>(std::ceil(design->y * unit))));
    if (!tex) return;
    const float tx = static_cast<float>(tex->Width) / design->x, ty = static_cast<float>(tex->Height) / design->y;
    // Source borders in texture pixels, target borders in frame pixels (y down).
    float sl = item.slice[0] * tx, sb = item.slice[1] * ty, sr = item.slice[2] * tx, st = item.slice[3] * ty;
    float dl = item.slice[0] * unit, db = item.slice[1] * unit, dr = item.slice[2] * unit, dt = item.slice[3] * unit;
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
    const float sx[4] = {0, sl, static_cast<float>(tex->Width) - sr, static_cast<float>(tex->Width)};
    const float sy[4] = {0, st, static_cast<float>(tex->Height) - sb, static_cast<float>(tex->Height)};
    const float dx[4] = {0, dl, f.W - dr, f.W};
    const float dy[4] = {0, dt, f.H - db, f.H};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{static_cast<int>(std::lround(sx[col])), static_cast<int>(std::lround(sy[row])),
                               static_cast<int>(std::lround(sx[col + 1] - sx[col])),
                               static_cast<int>(std::lround(sy[row + 1] - sy[row]))};
            Blit(tex->Handle, src, f, dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row], item.color);
        }
}

void SdlRenderer::DrawText(const PreparedText& t, const DrawItem&, const Frame& f) {
    const TextCache::Block& b = *t.Block;
    const TextStyle& s = t.Style;
    const float ds = t.DrawScale;
    const float alpha = s.Tint.a;
    auto lineX = [&](const TextCache::LineTexture& l) {
        const float lw = static_cast<float>(l.Width) * ds;
        return t.Origin.x + (s.Horizontal == TextStyle::HAlign::Left     ? 0
                             : s.Horizontal == TextStyle::HAlign::Center ? (static_cast<float>(b.Width) * ds - lw) * 0.5f
                                                                         : static_cast<float>(b.Width) * ds - lw);
    };
    auto tintAt = [&](std::size_t byte) {
        for (const auto& r : s.Runs)
            if (byte >= r.Begin && byte < r.End) return r.Tint.WithAlpha(r.Tint.a * alpha);
        return s.Tint;
    };
    const float unit = static_cast<float>(t.PixelSize) * ds / std::max(s.FontSize, 1e-3f);
    const float o = static_cast<float>(b.Outline) * ds;

    auto drawLayer = [&](float offX, float offY, bool shadow) {
        for (const auto& l : b.Lines) {
            const float x = lineX(l) + offX, y = t.Origin.y + static_cast<float>(l.Y) * ds + offY;
            if (l.Outline) {
                const Color oc = shadow ? s.ShadowColor : s.OutlineColor;
                Blit(l.Outline, SDL_Rect{0, 0, l.OutlineWidth, l.OutlineHeight}, f, x - o, y - o,
                     static_cast<float>(l.OutlineWidth) * ds, static_cast<float>(l.OutlineHeight) * ds,
                     oc.WithAlpha(oc.a * alpha));
            }
            if (!l.Fill) continue;
            if (shadow || l.Cuts.empty()) {
                const Color c = shadow ? s.ShadowColor.WithAlpha(s.ShadowColor.a * alpha) : tintAt(l.Begin);
                Blit(l.Fill, SDL_Rect{0, 0, l.TexWidth, l.TexHeight}, f, x, y, static_cast<float>(l.TexWidth) * ds,
                     static_cast<float>(l.TexHeight) * ds, c);
                continue;
            }
            // One copy per colour run, cut at the runs' advance positions.
            int fromX = 0;
            std::size_t fromByte = l.Begin;
            for (std::size_t k = 0; k <= l.Cuts.size(); ++k) {
                const int toX = k < l.Cuts.size() ? std::min(l.Cuts[k].second, l.TexWidth) : l.TexWidth;
                if (toX > fromX)
                    Blit(l.Fill, SDL_Rect{fromX, 0, toX - fromX, l.TexHeight}, f, x + static_cast<float>(fromX) * ds, y,
                         static_cast<float>(toX - fromX) * ds, static_cast<float>(l.TexHeight) * ds, tintAt(fromByte));
                if (k < l.Cuts.size()) {
                    fromX = std::max(fromX, toX);
                    fromByte = l.Cuts[k].first;
                }
            }
        }
    };
    if (s.Shadow) drawLayer(s.ShadowOffset.x * unit, -s.ShadowOffset.y * unit, true);
    drawLayer(0, 0, false);
}

}  // namespace torvane
