/*
 * Checks the PNG encoder by reading its output back with SDL_image, and the SVG size reader
 * against a table of root elements. Test pictures are built as RGBA, four bytes a pixel, row after
 * row without gaps. Decode returns the same layout, so input and result compare byte for byte.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "engine/services/ScreenCapture.h"
#include "engine/sdl/PictureCache.h"

namespace torvane {
namespace {

// Decodes with SDL_image: a real PNG reader, not our own.
std::vector<std::uint8_t> Decode(const std::string& png, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    // IMG_LoadPNG_RW leaves its source open, so it is closed here whether or not the picture
    // loaded. On failure the result is empty and w and h keep the caller's values.
    SDL_RWclose(rw);
    if (!s) return {};
    // RGBA32 means the byte order R, G, B, A in memory on any machine, which is the order the
    // encoder is given.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // Copied row by row, because a surface's pitch may be larger than its width times four.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

TEST(EncodePng, PicturesDecodeToTheSamePixels) {
    struct Case {
        const char* Name;
        int W, H;
        std::function<std::uint8_t(int x, int y, int c)> Pixel;
    };
    // The noise product is unsigned and wraps at 32 bits before its top byte is taken: x = 1, y =
    // 0, c = 0 gives 4133701011, and shifted by 24 that is 246.
    const Case cases[] = {
        {"flat", 64, 48, [](int, int, int c) { return static_cast<std::uint8_t>(c == 3 ? 255 : 40 + c); }},
        {"rows repeat", 33, 20, [](int x, int, int c) { return static_cast<std::uint8_t>((x * 7 + c * 50) & 0xFF); }},
        {"noise", 17, 9, [](int x, int y, int c) { return static_cast<std::uint8_t>((x * 131 + y * 71 + c * 29) * 2654435761u >> 24); }},
        {"one pixel", 1, 1, [](int, int, int c) { return static_cast<std::uint8_t>(c * 60); }},
        // Runs longer than one deflate match (258 bytes) and a wide row.
        {"wide", 700, 3, [](int x, int, int c) { return static_cast<std::uint8_t>(x < 600 ? 9 : c); }},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.W) * c.H * 4);
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x)
                for (int k = 0; k < 4; ++k) rgba[(static_cast<std::size_t>(y) * c.W + x) * 4 + k] = c.Pixel(x, y, k);
        const std::string png = EncodePng(c.W, c.H, rgba);
        int w = 0, h = 0;
        EXPECT_EQ(Decode(png, w, h), rgba) << c.Name << ": " << IMG_GetError();
        EXPECT_EQ(w, c.W) << c.Name;
        EXPECT_EQ(h, c.H) << c.Name;
    }
}

// The raw pixels are 3,686,400 bytes, so the limit of 65,536 asks for better than 56 to 1.
TEST(EncodePng, FlatScreensStaySmall) {
    std::vector<std::uint8_t> rgba(1280u * 720u * 4u, 0x30);
    EXPECT_LT(EncodePng(1280, 720, rgba).size(), 64u * 1024u);
}

// Sixteen bytes are four pixels, too few for the six of 3 by 2. A width of 0 needs no bytes, yet
// is refused as well.
TEST(EncodePng, RefusesSizesThePixelsDoNotFill) {
    std::vector<std::uint8_t> rgba(16, 0);
    EXPECT_TRUE(EncodePng(3, 2, rgba).empty());
    EXPECT_TRUE(EncodePng(0, 2, rgba).empty());
}

// Width and height win over the view box (96 by 48, not 10 by 10). Percentages give no size of
// their own and fall back to it, and a negative view box side yields no size.
TEST(SvgDesignSize, ReadsTheRootElement) {
    const std::pair<const char*, std::optional<Vec2>> cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="160">)", Vec2{140, 160}},
        {R"(<?xml version="1.0"?><svg width='96px' height='48px' viewBox="0 0 10 10">)", Vec2{96, 48}},
        {R"(<svg viewBox="0 0 512 32" xmlns="http://www.w3.org/2000/svg">)", Vec2{512, 32}},
        {R"(<svg width="100%" height="100%" viewBox="0,0,64,64">)", Vec2{64, 64}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg">)", std::nullopt},
        {R"(<svg viewBox="0 0 -5 10">)", std::nullopt},
        {"not a picture", std::nullopt},
    };
    for (auto [text, size] : cases) EXPECT_EQ(PictureCache::SvgDesignSize(text), size) << text;
}

}  // namespace
}  // namespace torvane
