#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace torvane {

// The game's fonts, found at run time among the system's font packages (no
// font file ships with the game) and opened lazily, one handle per pixel
// size, style and outline width, the least recently used closed first.
// Shared by the text measurer and every text cache, so what the labels lay
// out and what the renderer draws use the same font; lives as long as the
// window.
//
// Where fonts come from: $TORVANE_FONT_DIR when set (a folder holding
// DejaVuSans.ttf and DejaVuSans-Bold.ttf), else the standard font folders
// of Debian and other Linux systems.
class FontLibrary {
public:
    enum class Face : std::uint8_t { Regular, Bold };

    using Env = std::function<std::optional<std::string>(const char*)>;

    explicit FontLibrary(Env env = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Whether any font file was found (looked for on the first call).
    bool Available();
    const std::filesystem::path& File(Face face);

    // An open font at `pixelSize`, with glyphs grown by `outline` pixels; null
    // without fonts. Valid until the next call that opens another.
    TTF_Font* Font(Face face, int pixelSize, int outline = 0);

    // Distance between baselines, and the width of one line of text.
    int LineSkip(Face face, int pixelSize);
    int Width(Face face, int pixelSize, std::string_view text);

    // The folders searched, in order, for the environment given.
    static std::vector<std::filesystem::path> SearchFolders(const Env& env);

private:
    struct Open {
        Face face;
        int size;
        int outline;
        TTF_Font* font;
    };
    void Discover();
    void Close(Open& o);

    Env env_;
    bool discovered_ = false;
    bool reportedMissing_ = false;
    std::filesystem::path files_[2];
    std::string bytes_[2];  // each file's contents, read on first use; the open fonts read from them
    std::list<Open> open_;  // most recent first
    bool ttfStarted_ = false;
};

}  // namespace torvane
