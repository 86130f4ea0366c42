#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/Input.h"

union SDL_Event;

namespace torvane {

// Turns SDL's events into the game's InputEvents: mouse and finger positions
// into world pixels (origin lower-left, y up), Escape and the Android back key
// into Key::Back. Owned by the frame loop, which tells it the window and pixel
// sizes whenever they change. Key repeats pass only for the keys that move the
// selection, so holding Escape does not go back screen after screen.
class SdlInput {
public:
    // Window size in window coordinates (mouse) and the drawable's pixels.
    void SetSizes(Vec2 windowSize, Vec2 pixelSize);

    // The game event for `e`, or nothing when the game has no use for it.
    std::optional<InputEvent> Translate(const SDL_Event& e);

    static Key MapKey(std::int32_t sdlKeycode);
    // A point in window coordinates (origin top-left, y down) as world pixels
    // (origin lower-left, y up). The drawable may have more pixels than the
    // window has coordinates (a HiDPI display): each axis scales by its own
    // ratio. A zero-sized window maps 1:1.
    static Vec2 WindowToWorld(Vec2 point, Vec2 windowSize, Vec2 pixelSize);

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalized(float x, float y) const;
    int FingerSlot(std::int64_t fingerId, bool claim);
    void ReleaseFinger(std::int64_t fingerId);

    Vec2 window_{1280, 720};
    Vec2 pixels_{1280, 720};
    // Active fingers by SDL id; a finger's pointer id is its slot + 1 (0 is the mouse).
    std::vector<std::int64_t> fingers_;
};

}  // namespace torvane
