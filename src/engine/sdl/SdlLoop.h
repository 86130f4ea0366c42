#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/DrawList.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlScreenCapture.h"

namespace torvane {

class World;
class SdlVideo;
class FontLibrary;

// The frame loop of the window: wait, input, update, draw what changed,
// present, end of frame. When nothing animates it blocks in the event wait
// (no CPU at all); while something does, it paces itself to MaxFps, and
// slow ambient motion with no recent input (a pulsing button, a drifting
// glow) to AmbientFps. Frames that change nothing visible are not drawn.
// Made by main() around the window and the world; it owns the renderer and
// the screen capture, and sets the world's screen size from the window.
class SdlLoop {
public:
    struct Options {
        // > 0: a scripted run of exactly this many frames at FixedDelta each,
        // with no waiting, then quit (screenshots, end-to-end tests).
        int Frames = 0;
        float FixedDelta = 1.0f / 60.0f;
        // Written after the last frame of a scripted run.
        std::optional<std::filesystem::path> Screenshot;
        double MaxFps = 60;
        double AmbientFps = 30;
        // Input younger than this keeps the full rate.
        double InputGraceSeconds = 1.0;
        // Changed area (share of the window) up to which motion counts as ambient.
        double AmbientShare = 0.15;
    };

    struct Stats {
        std::uint64_t Frames = 0;  // loop iterations
        std::uint64_t Drawn = 0;   // frames that drew something
        std::uint64_t Waits = 0;   // blocking waits for events
    };

    // With TORVANE_FRAME_LOG=FILE set, writes the cost of every drawn frame
    // to FILE for the benchmarks, one line each: the whole frame, its drawing
    // and its present in ms, the share of the window it changed, the wall
    // clock when it was done (seconds since 1970), the pictures it left out
    // because they were still being rasterised, and how many pictures were
    // rasterised and text blocks composed so far, and the ms the frame's
    // thread spent making (or waiting for) pictures and composing text.
    SdlLoop(SdlVideo& video, FontLibrary& fonts, std::filesystem::path pictureDir);
    ~SdlLoop();
    SdlLoop(const SdlLoop&) = delete;
    SdlLoop& operator=(const SdlLoop&) = delete;

    // Runs until the window is closed, RequestQuit, or the scripted frames ran.
    // Returns the process exit code (non-zero when a scripted screenshot
    // could not be written).
    int Run(World& world, const Options& options);
    void RequestQuit() { quit_ = true; }

    // Runs once in the loop's life, right after its first frame was on
    // screen: the place for work the first frame does not need.
    std::function<void()> AfterFirstFrame;

    SdlRenderer& Renderer() { return renderer_; }
    SdlScreenCapture& Capture() { return capture_; }
    const Stats& GetStats() const { return stats_; }

private:
    void Resized(World& world);
    bool NeedsDraw(const World& world) const;
    bool Draw(World& world);
    // The last frame of a scripted run after frames stepped without drawing,
    // drawn again until nothing in it is provisional (a stand-in, a stepped
    // size).
    void Settle(World& world);
    bool HandleWindowEvent(const union SDL_Event& e, World& world);
    void GiveBackMemory();

    SdlVideo& video_;
    SdlRenderer renderer_;
    SdlScreenCapture capture_;
    SdlInput input_;
    DrawList list_;
    std::uint64_t drawnRevision_ = 0;
    bool forceDraw_ = true;
    bool presentAll_ = false;
    bool quit_ = false;
    bool firstFrameDone_ = false;
    double lastInput_ = -1e9;
    double lastDamageShare_ = 1;
    std::FILE* frameLog_ = nullptr;
    double loopTime_ = -1;  // the world clock as the loop's last frame left it
    double lastRenderMs_ = 0, lastPresentMs_ = 0;
    double loggedPictures_ = 0, loggedTexts_ = 0;  // main-thread seconds at the last logged frame
    std::uint64_t scene_ = 0;          // the world's scene count at the last frame
    std::uint64_t trimmedAt_ = ~0ull;  // frames drawn when memory was last given back
    Stats stats_;
};

}  // namespace torvane
