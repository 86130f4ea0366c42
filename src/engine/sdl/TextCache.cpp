#include "engine/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace torvane {

TextCache::TextCache(FontLibrary& fonts, std::size_t maxEntries, std::size_t byteBudget)
    : fonts_(fonts), maxEntries_(maxEntries), budget_(byteBudget) {}

TextCache::~TextCache() { Clear(); }

void TextCache::SetRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    Clear();
    renderer_ = renderer;
}

void TextCache::Destroy(Entry& e) {
    for (auto& l : e.Value.Lines) {
        if (l.Fill) SDL_DestroyTexture(l.Fill);
        if (l.Outline) SDL_DestroyTexture(l.Outline);
    }
    e.Value.Lines.clear();
}

void TextCache::Clear() {
    for (auto& e : lru_) Destroy(e);
    lru_.clear();
    index_.clear();
    bytes_ = 0;
}

namespace {

SDL_Texture* WhiteText(SDL_Renderer* r, TTF_Font* font, const std::string& text, int& w, int& h) {
    w = h = 0;
    if (!font || text.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

const TextCache::Block* TextCache::Get(std::string_view text, FontLibrary::Face face, int pixelSize, int wrapWidth,
                                       int outline, const std::vector<std::size_t>& cuts) {
    if (!renderer_ || !fonts_.Available()) return nullptr;
    std::string key;
    key.reserve(text.size() + 32 + cuts.size() * 4);
    key.append(text);
    key += '\x1f';
    key += std::to_string(static_cast<int>(face));
    key += ',' + std::to_string(pixelSize) + ',' + std::to_string(wrapWidth) + ',' + std::to_string(outline);
    for (auto c : cuts) key += ',' + std::to_string(c);
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return &it->second->Value;
    }

    ++renders_;
    Entry e;
    e.Key = key;
    Block& b = e.Value;
    b.LineSkip = fonts_.LineSkip(face, pixelSize);
    b.Outline = outline;
    const auto lines = fonts_.Wrap(face, pixelSize, text, wrapWidth);
    int y = 0;
    for (const auto& line : lines) {
        LineTexture lt;
        lt.Begin = line.Begin;
        lt.End = line.End;
        lt.Width = line.Width;
        lt.Y = y;
        const std::string s(text.substr(line.Begin, line.End - line.Begin));
        lt.Fill = WhiteText(renderer_, fonts_.Font(face, pixelSize), s, lt.TexWidth, lt.TexHeight);
        if (outline > 0)
            lt.Outline = WhiteText(renderer_, fonts_.Font(face, pixelSize, outline), s, lt.OutlineWidth,
                                   lt.OutlineHeight);
        for (auto c : cuts)
            if (c > line.Begin && c < line.End)
                lt.Cuts.emplace_back(c, fonts_.Width(face, pixelSize, text.substr(line.Begin, c - line.Begin)));
        e.Bytes += static_cast<std::size_t>(lt.TexWidth) * lt.TexHeight * 4 +
                   static_cast<std::size_t>(lt.OutlineWidth) * lt.OutlineHeight * 4;
        b.Width = std::max(b.Width, lt.Width);
        b.Lines.push_back(std::move(lt));
        y += b.LineSkip;
    }
    b.Height = y;
    e.Bytes += key.size() + 64;
    bytes_ += e.Bytes;
    lru_.push_front(std::move(e));
    index_[lru_.front().Key] = lru_.begin();
    Evict();
    return &lru_.front().Value;
}

void TextCache::Evict() {
    while ((lru_.size() > maxEntries_ || bytes_ > budget_) && lru_.size() > 1) {
        Entry& last = lru_.back();
        bytes_ -= last.Bytes;
        index_.erase(last.Key);
        Destroy(last);
        lru_.pop_back();
    }
}

}  // namespace torvane
