#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Display.h"
#include "engine/services/WindowPlacement.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace torvane {

// The game's window and the pixels it shows. There is no GPU on the machines
// we target, so nothing goes through OpenGL: frames are drawn on the CPU
// straight into the window's own 32-bit surface, and only the changed
// rectangles are pushed to the display. Made once by main() and lent to the
// frame loop, the renderer and the screen capture.
class SdlVideo : public Display {
public:
    struct Options {
        std::string Title = "Torvane";
        int Width = 1280;
        int Height = 720;
        // Where the window was last time: it opens there, at that size (both
        // fitted to the displays there are now). Unset: centred, Width x Height.
        std::optional<WindowRect> Rect;
        bool Fullscreen = false;
        // For tests: the window exists but is never shown.
        bool Hidden = false;
        // The smallest window the screens' layouts hold together in: 640x360
        // and 360x640 both fit.
        int MinimumWidth = 360;
        int MinimumHeight = 360;
    };

    // Closes whatever of SDL is still open; call once, after everything SDL
    // made is gone.
    static void Shutdown();

    // Starts SDL's video and opens the window; null with `error` filled when
    // there is no display or the window cannot be made.
    static std::unique_ptr<SdlVideo> Open(const Options& options, std::string& error);
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    SDL_Window* Window() const { return window_; }
    // Where frames are drawn: 32-bit XRGB pixels of the window's size. Valid
    // until the next Refresh that reports a change.
    SDL_Surface* Surface() const { return target_; }
    // Size of the drawable surface in pixels (the world's screen size).
    Vec2 PixelSize() const;
    // Size of the window in window coordinates (mouse positions use these).
    // On a HiDPI display the drawable has more pixels than this; everything is
    // drawn at the drawable's size, so text and pictures are sharp there.
    Vec2 WindowSize() const;
    // The window's place to keep for the next run: its place and size as a
    // window (while full screen, those it had before) and whether it is full
    // screen now.
    WindowPlacement Placement();
    // The usable area of every display, the primary first (needs video started).
    static std::vector<WindowRect> Displays();

    // Call after the window changed size: takes the new surface. Returns true
    // when it changed (its pixels are then undefined until redrawn); false
    // otherwise, and on failure, with Ok() false.
    bool Refresh();
    bool Ok() const { return target_ != nullptr; }

    // Pushes the given rectangles of the surface (pixels, top-left origin) to
    // the screen; an empty list pushes all of it.
    void Present(std::span<const SDL_Rect> rects);

    // Display: switched at run time; the new size reaches the loop as a
    // window event (or through Refresh).
    bool IsFullscreen() const override;
    bool SetFullscreen(bool on) override;
    std::vector<Mode> Modes() const override;
    // Waits (briefly) until the system has applied the new size.
    bool SetWindowSize(int width, int height) override;

private:
    SdlVideo() = default;
    bool TakeSurface();

    SDL_Window* window_ = nullptr;
    SDL_Surface* window_surface_ = nullptr;
    // The window's own surface when it is 32-bit XRGB, else our copy that is
    // converted into it on Present.
    SDL_Surface* target_ = nullptr;
    SDL_Surface* shadow_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool ownsVideo_ = false;
    // The last place and size as a window, kept while full screen.
    WindowRect windowed_{};
};

}  // namespace torvane
