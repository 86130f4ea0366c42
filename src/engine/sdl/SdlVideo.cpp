#include "engine/sdl/SdlVideo.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.h"

namespace torvane {

void SdlVideo::Shutdown() { SDL_Quit(); }

std::unique_ptr<SdlVideo> SdlVideo::Open(const Options& options, std::string& error) {
    // Without this SDL backs the window with an OpenGL texture, which on a
    // machine without a GPU means a software GL stack: slower and far larger.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // We read fingers ourselves; synthesised mouse events would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A card game waits on the player: let the screen saver run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    if (options.Width <= 0 || options.Height <= 0) {
        error = fmt::format("invalid window size {}x{}", options.Width, options.Height);
        return nullptr;
    }
    std::unique_ptr<SdlVideo> video(new SdlVideo());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("cannot start the video system: {}", SDL_GetError());
        return nullptr;
    }
    video->ownsVideo_ = true;
    // A drawable at the display's own pixel density: the frames are drawn at
    // its size, so a HiDPI display gets sharp text and pictures rather than a
    // stretched low-resolution picture.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A remembered window is fitted to the displays there are now; a size
    // asked for is given as it is, centred on the primary display.
    const std::vector<WindowRect> displays = Displays();
    const WindowRect primary = displays.empty() ? WindowRect{} : displays.front();
    WindowRect wanted{primary.X + (primary.Width - options.Width) / 2,
                      primary.Y + (primary.Height - options.Height) / 2, options.Width, options.Height};
    if (options.Rect)
        wanted = FitWindowToDisplays(*options.Rect, displays, options.MinimumWidth, options.MinimumHeight);
    const bool placed = options.Rect && !displays.empty();
    video->window_ = SDL_CreateWindow(options.Title.c_str(), placed ? wanted.X : SDL_WINDOWPOS_CENTERED,
                                      placed ? wanted.Y : SDL_WINDOWPOS_CENTERED, wanted.Width, wanted.Height, flags);
    video->windowed_ = wanted;
    if (!video->window_) {
        error = fmt::format("cannot open the window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(video->window_, options.MinimumWidth, options.MinimumHeight);
    video->TakeSurface();
    if (!video->Ok()) {
        error = fmt::format("cannot draw into the window: {}", SDL_GetError());
        return nullptr;
    }
    return video;
}

SdlVideo::~SdlVideo() {
    if (shadow_) SDL_FreeSurface(shadow_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlVideo::TakeSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        target_ = nullptr;
        return false;
    }
    if (surface == window_surface_ && surface->w == width_ && surface->h == height_) return false;
    window_surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    if (shadow_) SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        target_ = surface;
    } else {
        shadow_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
        target_ = shadow_;
    }
    return true;
}

bool SdlVideo::Refresh() {
    if (!window_) return false;
    const bool changed = TakeSurface();
    if (!target_) Log::Errorf("The window can no longer be drawn: {}", SDL_GetError());
    return changed;
}

Vec2 SdlVideo::PixelSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

std::vector<WindowRect> SdlVideo::Displays() {
    std::vector<WindowRect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

WindowPlacement SdlVideo::Placement() {
    if (window_ && !IsFullscreen()) {
        SDL_GetWindowPosition(window_, &windowed_.X, &windowed_.Y);
        SDL_GetWindowSize(window_, &windowed_.Width, &windowed_.Height);
    }
    return {windowed_, IsFullscreen()};
}

Vec2 SdlVideo::WindowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlVideo::Present(std::span<const SDL_Rect> rects) {
    if (!window_ || !target_) return;
    if (shadow_) {
        if (rects.empty()) {
            SDL_BlitSurface(shadow_, nullptr, window_surface_, nullptr);
        } else {
            for (const SDL_Rect& r : rects) {
                SDL_Rect dst = r;
                SDL_BlitSurface(shadow_, &r, window_surface_, &dst);
            }
        }
    }
    if (rects.empty())
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace torvane

namespace torvane {

bool SdlVideo::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlVideo::SetFullscreen(bool on) {
    if (!window_) return false;
    if (on) Placement();  // the window's place, to keep while full screen
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Errorf("The window cannot go {}: {}", on ? "full screen" : "back to a window", SDL_GetError());
        return false;
    }
    SDL_PumpEvents();
    return true;
}

std::vector<Display::Mode> SdlVideo::Modes() const {
    std::vector<Mode> modes;
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        const Mode mode{m.w, m.h};
        if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
    }
    std::sort(modes.begin(), modes.end(), [](const Mode& a, const Mode& b) {
        return a.Width != b.Width ? a.Width > b.Width : a.Height > b.Height;
    });
    return modes;
}

bool SdlVideo::SetWindowSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return false;
    if (IsFullscreen()) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, width, height);
    // The window system applies the size a moment later; a script that resizes
    // and then looks must see the new size.
    const Uint32 deadline = SDL_GetTicks() + 3000;
    for (;;) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if ((w == width && h == height) || SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) break;
        SDL_Delay(2);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Refresh();
    return w == width && h == height;
}

}  // namespace torvane
