#pragma once
// The desktop display options the settings screen offers: windowed or
// borderless full screen, and the window sizes the display supports. The
// window backend provides it (Services::display); without a window there is
// none and the options do nothing.
#include <string>
#include <vector>

namespace torvane {

class Display {
public:
    struct Mode {
        int Width = 0;
        int Height = 0;
        bool operator==(const Mode&) const = default;
    };

    virtual ~Display() = default;
    virtual bool IsFullscreen() const = 0;
    // Borderless full screen over the whole display, or back to a window.
    // False when the system refused (logged).
    virtual bool SetFullscreen(bool on) = 0;
    // The sizes the display offers, largest first, each once.
    virtual std::vector<Mode> Modes() const = 0;
    // Resizes the window (leaving full screen); false when refused.
    virtual bool SetWindowSize(int width, int height) = 0;

    // "1920 x 1080".
    static std::string ModeText(const Mode& mode) {
        return std::to_string(mode.Width) + " x " + std::to_string(mode.Height);
    }
};

}  // namespace torvane
