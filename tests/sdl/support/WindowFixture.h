#pragma once
// A hidden window for the tests that draw: skipped cleanly when there is no
// display to open it on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlVideo.h"

namespace torvane::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        std::string error;
        SdlVideo::Options o;
        o.Width = 320;
        o.Height = 240;
        // Small windows keep the pixel checks quick; the game's own minimum is larger.
        o.MinimumWidth = 320;
        o.MinimumHeight = 240;
        o.Hidden = true;
        video = SdlVideo::Open(o, error);
        if (!video) GTEST_SKIP() << "no window: " << error;
    }
    void TearDown() override { video.reset(); }

    // The pixel at world position (x, y), y counted up from the bottom.
    SDL_Color Pixel(int x, int y) const {
        SDL_Surface* s = video->Surface();
        const int row = s->h - 1 - y;
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[row * (s->pitch / 4) + x];
        return SDL_Color{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
    }

    // Every pixel of the window, rows top to bottom, colour only.
    std::vector<Uint32> Screen() const {
        SDL_Surface* s = video->Surface();
        std::vector<Uint32> px;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) px.push_back(row[x] & 0xFFFFFFu);
        }
        return px;
    }

    std::unique_ptr<SdlVideo> video;
    FontLibrary fonts;
};

inline bool Near(SDL_Color c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

}  // namespace torvane::testing
