/*
 * Translates SDL mouse, touch and key events into the game's InputEvents. Translate picks the
 * conversion by event type: mouse points are scaled from window coordinates and touch points from
 * fractions of the drawable, both using the sizes last given to SetSizes. Touches also pass
 * through a slot table that gives each finger a small, steady pointer id from landing to lift.
 */
#include "engine/sdl/SdlInput.h"

#include <algorithm>

#include <SDL.h>

namespace torvane {

void SdlInput::SetSizes(Vec2 windowSize, Vec2 pixelSize) {
    window_ = windowSize;
    pixels_ = pixelSize;
}

// On a 1280x720 window with 2560x1440 pixels both ratios are 2, so (100, 50) becomes (200, 1440 -
// 100) = (200, 1340).
Vec2 SdlInput::WindowToWorld(Vec2 point, Vec2 windowSize, Vec2 pixelSize) {
    const float sx = windowSize.x > 0 ? pixelSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? pixelSize.y / windowSize.y : 1.0f;
    return {point.x * sx, pixelSize.y - point.y * sy};
}

Vec2 SdlInput::FromWindow(float x, float y) const { return WindowToWorld({x, y}, window_, pixels_); }

// Touch positions run from 0 to 1 with y down, so the window size plays no part: (0.5, 0.25) on
// 1280x720 pixels gives (640, 540).
Vec2 SdlInput::FromNormalized(float x, float y) const { return {x * pixels_.x, pixels_.y - y * pixels_.y}; }

// Finds the finger's slot, and takes one for an unknown finger only when `claim` is set; otherwise
// the result is -1. If fingers hold slots 0 and 1 and the first lifts, the next to land gets slot
// 0.
int SdlInput::FingerSlot(std::int64_t fingerId, bool claim) {
    auto it = std::find(fingers_.begin(), fingers_.end(), fingerId);
    if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
    if (!claim) return -1;
    // Reuse a free slot so ids stay small however many taps a session sees.
    it = std::find(fingers_.begin(), fingers_.end(), -1);
    if (it != fingers_.end()) {
        *it = fingerId;
        return static_cast<int>(it - fingers_.begin());
    }
    fingers_.push_back(fingerId);
    return static_cast<int>(fingers_.size()) - 1;
}

void SdlInput::ReleaseFinger(std::int64_t fingerId) {
    // The entry is marked free with -1 instead of being erased, which would shift the later slots
    // and change the ids of fingers still down.
    std::replace(fingers_.begin(), fingers_.end(), fingerId, std::int64_t{-1});
}

Key SdlInput::MapKey(std::int32_t sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_F12: return Key::F12;
        default: return Key::Other;
    }
}

std::optional<InputEvent> SdlInput::Translate(const SDL_Event& e) {
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under this id; they are dropped because the
            // finger events below already carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
            out.position = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            return out;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            out.type = InputEvent::Type::PointerMove;
            out.position = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return out;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a landing finger may claim a slot.
            const int slot = FingerSlot(e.tfinger.fingerId, down);
            if (slot < 0) return std::nullopt;  // motion or lift of a finger we never saw land
            out.type = down ? InputEvent::Type::PointerDown
                            : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove;
            out.position = FromNormalized(e.tfinger.x, e.tfinger.y);
            out.pointerId = slot + 1;
            // Comes last, since the lift itself must still carry the finger's pointer id.
            if (e.type == SDL_FINGERUP) ReleaseFinger(e.tfinger.fingerId);
            return out;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            out.key = MapKey(e.key.keysym.sym);
            const bool navigation = out.key == Key::Left || out.key == Key::Right || out.key == Key::Up ||
                                    out.key == Key::Down || out.key == Key::Tab;
            // Keys MapKey does not know arrive as Key::Other, so their repeats are dropped here as
            // well.
            if (e.key.repeat && !navigation) return std::nullopt;
            out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            return out;
        }
        default: return std::nullopt;
    }
}

}  // namespace torvane
