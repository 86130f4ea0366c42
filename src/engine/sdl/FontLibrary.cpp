/*
 * Finds a regular and a bold font file and hands out SDL_ttf fonts by face, pixel size and
 * outline. The first request runs the search and starts SDL_ttf; after that, Font serves from a
 * list of open fonts kept most recently used first, and opens from file bytes held in memory what
 * is not there. The measuring methods go through Font too, so a measurement can also open one font
 * and close another.
 */
#include "engine/sdl/FontLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace torvane {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxOpenFonts = 24;
constexpr int kMaxPixelSize = 1024;

const char* const kFileNames[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

}  // namespace

FontLibrary::FontLibrary(Env env) : env_(std::move(env)) {
    if (!env_)
        env_ = [](const char* name) -> std::optional<std::string> {
            if (const char* v = std::getenv(name)) return std::string(v);
            return std::nullopt;
        };
}

FontLibrary::~FontLibrary() {
    // Fonts go before TTF_Quit, and before the byte buffers they read from are destroyed with the
    // members.
    for (auto& o : open_) Close(o);
    if (ttfStarted_) TTF_Quit();
}

std::vector<fs::path> FontLibrary::SearchFolders(const Env& env) {
    std::vector<fs::path> out;
    if (auto dir = env("TORVANE_FONT_DIR"); dir && !dir->empty()) out.emplace_back(*dir);
    // A relative XDG_DATA_HOME counts as unset and falls through to HOME. Order matters in this
    // list: the first folder holding a file wins.
    if (auto data = env("XDG_DATA_HOME"); data && !data->empty() && fs::path(*data).is_absolute())
        out.push_back(fs::path(*data) / "fonts");
    else if (auto home = env("HOME"); home && !home->empty())
        out.push_back(fs::path(*home) / ".local/share/fonts");
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts"})
        out.emplace_back(d);
    return out;
}

void FontLibrary::Discover() {
    // Set before the search, so a failed one is not repeated on every request.
    discovered_ = true;
    for (int f = 0; f < 2; ++f) {
        for (const auto& dir : SearchFolders(env_)) {
            std::error_code ec;
            if (fs::is_regular_file(dir / kFileNames[f], ec)) {
                files_[f] = dir / kFileNames[f];
                break;
            }
        }
    }
    if (files_[0].empty()) {
        // Any sans font the system has is better than no text at all.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto name = it->path().filename().string();
            // Matched by name and case: DejaVuSansMono.ttf is passed over for its "Mono".
            if (it->path().extension() == ".ttf" && name.find("Sans") != std::string::npos &&
                name.find("Bold") == std::string::npos && name.find("Mono") == std::string::npos) {
                files_[0] = it->path();
                break;
            }
        }
    }
    if (files_[1].empty()) files_[1] = files_[0];  // bold is synthesised then
    if (files_[0].empty()) {
        Log::Error("No font found: install fonts-dejavu-core or set TORVANE_FONT_DIR to a folder with DejaVuSans.ttf");
        return;
    }
    // TTF_Init counts its calls, so the library takes its own count even if SDL_ttf is already
    // running; the destructor gives back just that one.
    if (!TTF_WasInit() || !ttfStarted_) {
        if (TTF_Init() != 0) {
            Log::Errorf("The font engine did not start: {}", TTF_GetError());
            // Empty paths make Available false, so Font returns null before it calls SDL_ttf.
            files_[0].clear();
            files_[1].clear();
            return;
        }
        ttfStarted_ = true;
    }
}

bool FontLibrary::Available() {
    if (!discovered_) Discover();
    return !files_[0].empty();
}

const fs::path& FontLibrary::File(Face face) {
    if (!discovered_) Discover();
    return files_[face == Face::Bold ? 1 : 0];
}

void FontLibrary::Close(Open& o) {
    if (o.font) TTF_CloseFont(o.font);
    o.font = nullptr;
}

// The library owns the returned font, and a later call may close it to make room, so ask again
// rather than store the pointer.
TTF_Font* FontLibrary::Font(Face face, int pixelSize, int outline) {
    if (!Available()) return nullptr;
    // Clamped before the lookup, so sizes 0 and 1 share one entry, as do 1024 and 2000.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, pixelSize);
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->face == face && it->size == pixelSize && it->outline == outline) {
            open_.splice(open_.begin(), open_, it);
            return open_.front().font;
        }
    }
    const fs::path& file = File(face);
    // Opened from the file's bytes in memory: a font is opened again for
    // every new size a label steps through, and its glyphs are read as they
    // are drawn, which from the file is a seek and a read each.
    std::string& bytes = bytes_[face == Face::Bold ? 1 : 0];
    // If the read fails the buffer stays empty: this opening goes by path, and the next one tries
    // the read again.
    if (bytes.empty()) {
        auto read = Files::ReadFile(file, 64u << 20);
        if (read.Ok()) bytes = std::move(read.Bytes);
    }
    // SDL_RWFromConstMem does not copy, so the buffer must stay unchanged while a font opened from
    // it is in use. The 1 makes SDL_ttf free the stream with the font, not the bytes.
    TTF_Font* font = bytes.empty() ? TTF_OpenFont(file.string().c_str(), pixelSize)
                                   : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixelSize);
    if (!font) {
        if (!reportedMissing_) Log::Errorf("Font {} cannot be opened: {}", file.string(), TTF_GetError());
        reportedMissing_ = true;
        return nullptr;
    }
    // Subpixel positions keep widths proportional to the size (see SdlTextMeasurer).
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    // Equal paths are how Discover marks a missing bold file; a real bold one must not be
    // thickened again.
    if (face == Face::Bold && files_[1] == files_[0]) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    open_.push_front(Open{face, pixelSize, outline, font});
    // The new font is at the front, so the 25th opening closes the least recently used, never the
    // one returned.
    while (open_.size() > kMaxOpenFonts) {
        Close(open_.back());
        open_.pop_back();
    }
    return font;
}

int FontLibrary::LineSkip(Face face, int pixelSize) {
    TTF_Font* f = Font(face, pixelSize);
    // Without a font the pixel size stands in, so lines still get a height.
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

int FontLibrary::Width(Face face, int pixelSize, std::string_view text) {
    if (text.empty()) return 0;
    TTF_Font* f = Font(face, pixelSize);
    if (!f) return 0;
    // SDL_ttf needs a terminating zero, which a string_view does not promise.
    const std::string s(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace torvane
