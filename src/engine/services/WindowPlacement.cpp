/*
 * Keeps a window's position, size and fullscreen flag in the settings store, and fits a rectangle
 * onto one of the given displays. Reading yields either a complete placement of plausible size or
 * nothing, and it knows nothing of displays, so the position may lie off all of them until
 * FitWindowToDisplays has adjusted it. Reader and writer must agree on the same five keys.
 */
#include "engine/services/WindowPlacement.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace torvane {

namespace {

// Larger than any display made; a kept size beyond it is damage, not a window.
constexpr int kLargestWindowSide = 16384;

long long OverlapArea(const WindowRect& a, const WindowRect& b) {
    const long long w = std::min<long long>(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
    const long long h = std::min<long long>(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
    // Both sides are tested before multiplying, because two negative gaps would give a positive
    // area. Rectangles that only touch count as 0.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::optional<WindowPlacement> ReadWindowPlacement(const SettingsStore& settings, int minWidth, int minHeight) {
    const char* keys[] = {kWindowXKey, kWindowYKey, kWindowWidthKey, kWindowHeightKey};
    const int kept = static_cast<int>(std::count_if(std::begin(keys), std::end(keys),
                                                    [&](const char* k) { return settings.HasKey(k); }));
    // No geometry key means nothing was kept, so there is no warning; one to three keys fall
    // through to it below. The fullscreen key is not counted.
    if (kept == 0) return std::nullopt;
    WindowPlacement p;
    p.Rect = {settings.GetInt(kWindowXKey, 0), settings.GetInt(kWindowYKey, 0), settings.GetInt(kWindowWidthKey, 0),
              settings.GetInt(kWindowHeightKey, 0)};
    p.Fullscreen = settings.GetInt(kWindowFullscreenKey, 0) == 1;
    // Position is not checked here, as negative coordinates are valid on a desktop with several
    // displays.
    const bool whole = kept == 4 && p.Rect.Width >= minWidth && p.Rect.Height >= minHeight &&
                       p.Rect.Width <= kLargestWindowSide && p.Rect.Height <= kLargestWindowSide;
    if (!whole) {
        Log::Warningf("The kept window {}x{} at {},{} cannot be a window; opening the default one", p.Rect.Width,
                      p.Rect.Height, p.Rect.X, p.Rect.Y);
        return std::nullopt;
    }
    return p;
}

void WriteWindowPlacement(SettingsStore& settings, const WindowPlacement& p) {
    settings.SetInt(kWindowXKey, p.Rect.X);
    settings.SetInt(kWindowYKey, p.Rect.Y);
    settings.SetInt(kWindowWidthKey, p.Rect.Width);
    settings.SetInt(kWindowHeightKey, p.Rect.Height);
    settings.SetInt(kWindowFullscreenKey, p.Fullscreen ? 1 : 0);
}

WindowRect FitWindowToDisplays(const WindowRect& wanted, std::span<const WindowRect> displays, int minWidth,
                               int minHeight) {
    if (displays.empty()) return wanted;
    const WindowRect* home = &displays.front();
    long long best = 0;
    // The strict comparison lets the earlier display win a tie; with no overlap the first one
    // stays.
    for (const WindowRect& d : displays)
        if (const long long area = OverlapArea(wanted, d); area > best) {
            best = area;
            home = &d;
        }
    WindowRect fitted = wanted;
    // The display's size is applied last, so it beats the minimum. This also keeps the upper
    // bounds of the clamps below from falling under the lower ones, which std::clamp requires.
    fitted.Width = std::min(std::max(wanted.Width, minWidth), home->Width);
    fitted.Height = std::min(std::max(wanted.Height, minHeight), home->Height);
    if (best == 0) {
        fitted.X = home->X + (home->Width - fitted.Width) / 2;
        fitted.Y = home->Y + (home->Height - fitted.Height) / 2;
    } else {
        // An 800 wide window at X 1800 on a 1920 wide display at 0 is clamped to 0..1120 and lands
        // at 1120.
        fitted.X = std::clamp(wanted.X, home->X, home->X + home->Width - fitted.Width);
        fitted.Y = std::clamp(wanted.Y, home->Y, home->Y + home->Height - fitted.Height);
    }
    return fitted;
}

}  // namespace torvane
