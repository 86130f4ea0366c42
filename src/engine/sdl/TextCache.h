#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sdl/FontLibrary.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace torvane {

// Rendered text for one SDL renderer: each distinct block of text (string,
// pixel size, face, wrap width, outline width and the places where its colour
// changes) is laid out once and kept as white line textures, which the
// renderer tints, so a label that fades or changes colour costs nothing new.
// Least recently used blocks go first once over the entry or byte bound.
// Owned by the renderer.
class TextCache {
public:
    struct LineTexture {
        SDL_Texture* Fill = nullptr;
        SDL_Texture* Outline = nullptr;  // null without an outline
        int Width = 0;                   // advance width of the line
        int TexWidth = 0, TexHeight = 0;
        int OutlineWidth = 0, OutlineHeight = 0;
        int Y = 0;  // top of the line in the block
        std::size_t Begin = 0, End = 0;  // bytes of the text
        // Pixel x of each colour change inside the line, paired with its byte.
        std::vector<std::pair<std::size_t, int>> Cuts;
    };
    struct Block {
        std::vector<LineTexture> Lines;
        int Width = 0;   // widest line
        int Height = 0;  // lines times line skip
        int LineSkip = 0;
        int Outline = 0;
    };

    explicit TextCache(FontLibrary& fonts, std::size_t maxEntries = 768, std::size_t byteBudget = 48u << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    void SetRenderer(SDL_Renderer* renderer);

    // The laid-out block; `cuts` are byte offsets where the colour changes,
    // `wrapWidth` <= 0 keeps lines unwrapped. Null when no font exists. Valid
    // until the next call.
    const Block* Get(std::string_view text, FontLibrary::Face face, int pixelSize, int wrapWidth, int outline,
                     const std::vector<std::size_t>& cuts);

    std::size_t Entries() const { return lru_.size(); }
    std::size_t Bytes() const { return bytes_; }
    std::uint64_t Renders() const { return renders_; }

private:
    struct Entry {
        std::string Key;
        Block Value;
        std::size_t Bytes = 0;
    };
    void Destroy(Entry& e);
    void Evict();
    void Clear();

    FontLibrary& fonts_;
    std::size_t maxEntries_;
    std::size_t budget_;
    SDL_Renderer* renderer_ = nullptr;
    std::list<Entry> lru_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace torvane
