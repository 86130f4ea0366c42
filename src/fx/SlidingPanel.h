#pragma once
// A panel that slides between its place on screen and a place just beyond one
// edge of the screen, with a fixed 0.3-second eased slide, and tells listeners
// when it has opened or closed. Menus, the pause menu and the results use it;
// they set Open or call SetOpen/ToggleOpen. On its first frame it takes its
// on-screen place from where the scene put it and works out the off-screen one
// from the interface camera ("GUI Camera") or, without one, the screen.
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "fx/SlideDirection.h"

namespace torvane {

class SlidingPanel : public Component {
public:
    static constexpr float kSlideSeconds = 0.3f;

    // Edge the panel hides behind.
    ::torvane::SlideDirection SlideDirection = ::torvane::SlideDirection::Right;
    // State taken without animation on the first frame.
    bool StartOpen = false;
    // Slide open on the first frame.
    bool OpenOnStart = false;
    // Raised with true as soon as an opening slide starts and with false once
    // a closing slide has ended; instant changes raise nothing.
    Signal<bool> OpenChanged;

    bool Open() const { return _open; }
    // Writing the Open property animates; animate = false places the panel at
    // once, shows or hides it, and raises no event. Asking for the current
    // state changes nothing and returns the running slide's handle. A call
    // made before the first frame stands: the first frame then only takes the
    // panel's places and does not apply StartOpen or OpenOnStart over it.
    SequenceHandle SetOpen(bool open, bool animate = true);
    void ToggleOpen() { SetOpen(!_open, true); }

    Vec2 OnScreenLocation() const { return _onScreenLocation; }
    Vec2 OffScreenLocation() const { return _offScreenLocation; }

protected:
    void Start() override;

private:
    SequenceHandle ApplyOpen(bool open, bool animate);
    void TakeLocations();
    void Place(Vec2 location);
    Sequence Slide(Vec2 target);

    Vec2 _onScreenLocation{};
    Vec2 _offScreenLocation{};
    SequenceHandle _slide;
    bool _open = true;
    bool _locationsTaken = false;
    bool _requested = false;
};

}  // namespace torvane
