#pragma once
// Where the game's window was and how it was shown, kept in the settings from
// one run to the next, and the rule that brings a remembered window back onto
// the displays there are now (a display may have gone, or shrunk). The app
// reads and writes the placement; the window backend fits it to its displays
// before it opens the window. No SDL here: the rule is tested on its own.
#include <optional>
#include <span>

namespace torvane {

class SettingsStore;

// A rectangle in the desktop's coordinates (a display's usable area, or a
// window's client area): top-left corner and size.
struct WindowRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
    WindowRect Rect;  // the window's place and size when not full screen
    bool Fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// Settings keys of the placement.
inline constexpr const char* kWindowXKey = "Window X";
inline constexpr const char* kWindowYKey = "Window Y";
inline constexpr const char* kWindowWidthKey = "Window Width";
inline constexpr const char* kWindowHeightKey = "Window Height";
inline constexpr const char* kWindowFullscreenKey = "Window Full Screen";

// The kept placement; nullopt when none was kept (a first run) or when what is
// kept cannot be a window (a size below minimum or beyond any screen, a
// missing key), the latter with a warning.
std::optional<WindowPlacement> ReadWindowPlacement(const SettingsStore& settings, int minWidth, int minHeight);
void WriteWindowPlacement(SettingsStore& settings, const WindowPlacement& placement);

// `wanted` moved and shrunk so that it lies wholly on one display: the one it
// overlaps most, or, when it overlaps none, the first (the primary), where it
// is centred. Never smaller than the minimum size unless the display is.
// With no display known, `wanted` as it is.
WindowRect FitWindowToDisplays(const WindowRect& wanted, std::span<const WindowRect> displays, int minWidth,
                               int minHeight);

}  // namespace torvane
