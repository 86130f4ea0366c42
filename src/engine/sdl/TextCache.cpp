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
    if (e.Value.Fill.Handle) SDL_DestroyTexture(e.Value.Fill.Handle);
    if (e.Value.Outline.Handle) SDL_DestroyTexture(e.Value.Outline.Handle);
    e.Value = {};
}

void TextCache::Clear() {
    for (auto& e : lru_) Destroy(e);
    lru_.clear();
    index_.clear();
    bytes_ = 0;
}

namespace {

TextCache::Texture WhiteText(SDL_Renderer* r, TTF_Font* font, const std::string& text) {
    if (!font) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    TextCache::Texture t{SDL_CreateTextureFromSurface(r, s), s->w, s->h};
    SDL_FreeSurface(s);
    if (t.Handle) {
        SDL_SetTextureBlendMode(t.Handle, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.Handle, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

const TextCache::Rendered* TextCache::Get(std::string_view text, FontLibrary::Face face, int pixelSize,
                                          int outline) {
    if (!renderer_ || text.empty() || pixelSize <= 0) return nullptr;
    std::string key;
    key.reserve(text.size() + 24);
    key.append(text);
    key += '\x1f';
    key += std::to_string(static_cast<int>(face)) + ',' + std::to_string(pixelSize) + ',' + std::to_string(outline);
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->Blank ? nullptr : &it->second->Value;
    }
    if (!fonts_.Available()) return nullptr;

    ++renders_;
    Entry e;
    e.Key = std::move(key);
    const std::string s(text);
    if (s.find_first_not_of(' ') == std::string::npos) {
        e.Blank = true;  // spaces only: remembered so they are not tried again
    } else {
        e.Value.Fill = WhiteText(renderer_, fonts_.Font(face, pixelSize), s);
        if (outline > 0) {
            e.Value.Outline = WhiteText(renderer_, fonts_.Font(face, pixelSize, outline), s);
            e.Value.OutlinePixels = outline;
        }
        e.Blank = !e.Value.Fill.Handle;
    }
    e.Bytes = static_cast<std::size_t>(e.Value.Fill.Width) * e.Value.Fill.Height * 4 +
              static_cast<std::size_t>(e.Value.Outline.Width) * e.Value.Outline.Height * 4 + e.Key.size() + 64;
    bytes_ += e.Bytes;
    lru_.push_front(std::move(e));
    index_[lru_.front().Key] = lru_.begin();
    Evict();
    return lru_.front().Blank ? nullptr : &lru_.front().Value;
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
