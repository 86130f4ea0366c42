#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/sdl/FontLibrary.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace torvane {

// Rendered text for one SDL renderer: each distinct run of text (string,
// face, pixel size, outline width) is rendered once, in white, and kept as a
// texture the renderer tints, so a label that fades or changes colour costs
// nothing new. The least recently used go first once over the entry or byte
// bound. Owned by the renderer.
class TextCache {
public:
    struct Texture {
        SDL_Texture* Handle = nullptr;
        int Width = 0, Height = 0;
    };
    struct Rendered {
        Texture Fill;
        Texture Outline;  // empty without an outline; `outline` pixels larger on each side
        int OutlinePixels = 0;
    };

    explicit TextCache(FontLibrary& fonts, std::size_t maxEntries = 1024, std::size_t byteBudget = 48u << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    void SetRenderer(SDL_Renderer* renderer);

    // The run rendered at `pixelSize`; null when there is no font or nothing
    // to draw (only spaces). Valid until the next call.
    const Rendered* Get(std::string_view text, FontLibrary::Face face, int pixelSize, int outline);

    std::size_t Entries() const { return lru_.size(); }
    std::size_t Bytes() const { return bytes_; }
    // How many runs were rendered (cache misses): for tests and benchmarks.
    std::uint64_t Renders() const { return renders_; }

private:
    struct Entry {
        std::string Key;
        Rendered Value;
        bool Blank = false;
        std::size_t Bytes = 0;
    };
    void Destroy(Entry& e);
    void Evict();
    void Clear();

    FontLibrary& fonts_;
    std::size_t maxEntries_;
    std::size_t budget_;
    SDL_Renderer* renderer_ = nullptr;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace torvane
