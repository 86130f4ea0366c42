#pragma once
#include <filesystem>

#include "engine/scene/DrawList.h"
#include "engine/services/ScreenCapture.h"

namespace torvane {

class SdlVideo;
class SdlRenderer;
class FontLibrary;

// The window's screen capture. At size factor 1 it saves the pixels the
// window shows; at a larger factor it draws the same frame again, offscreen,
// at that size (pictures rasterised and text set anew, so the picture stays
// sharp). The frame loop delivers after each frame it drew. Owned by the
// frame loop.
class SdlScreenCapture : public ScreenCapture {
public:
    SdlScreenCapture(FontLibrary& fonts, std::filesystem::path pictureDir)
        : fonts_(fonts), pictureDir_(std::move(pictureDir)) {}

    // Writes the waiting request, if any: `frame` is what `renderer` drew last
    // onto the window of `video`.
    void Deliver(SdlVideo& video, SdlRenderer& renderer, const DrawList& frame);

    // Writes what the window shows now, at once (scripts and tests). False,
    // with `error` filled, when it could not.
    static bool SaveWindow(SdlVideo& video, const std::filesystem::path& file, std::string& error);

private:
    bool Render(SdlVideo& video, SdlRenderer& renderer, const DrawList& frame, const Job& job, std::string& error);

    FontLibrary& fonts_;
    std::filesystem::path pictureDir_;
};

}  // namespace torvane
