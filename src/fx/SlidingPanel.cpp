#include "fx/SlidingPanel.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Easing.h"

namespace torvane {

namespace {

struct ScreenBox {
    Vec2 min, max;  // world points of the screen's bottom-left and top-right
};

// The screen's corners in the world, through the interface camera. Without a
// "GUI Camera" the world is screen pixels, so the screen is (0, 0) to its size.
ScreenBox ScreenInWorld(const World& world) {
    if (Node* node = world.FindAnywhere("GUI Camera"))
        if (const Camera* camera = node->GetComponent<Camera>())
            return {camera->ViewportToWorldPoint({0, 0, 0}).xy(),
                    camera->ViewportToWorldPoint({1, 1, 0}).xy()};
    return {{0, 0}, world.ScreenSize()};
}

}  // namespace

SequenceHandle SlidingPanel::SetOpen(bool open, bool animate) {
    _requested = true;
    return ApplyOpen(open, animate);
}

SequenceHandle SlidingPanel::ApplyOpen(bool open, bool animate) {
    if (open == _open) return _slide;
    _open = open;
    _slide.Stop();
    _slide.Reset();
    // A request before the first frame still needs the two places.
    TakeLocations();
    Node& node = GetNode();
    if (open) node.SetActive(true);
    if (animate && node.ActiveInHierarchy()) {
        _slide = StartSequence(Slide(open ? _onScreenLocation : _offScreenLocation));
        if (open) OpenChanged.Emit(true);
    } else {
        Place(open ? _onScreenLocation : _offScreenLocation);
        node.SetActive(open);
    }
    return _slide;
}

void SlidingPanel::Start() {
    TakeLocations();
    if (_requested) return;
    ApplyOpen(StartOpen, false);
    if (OpenOnStart) ApplyOpen(true, true);
}

void SlidingPanel::TakeLocations() {
    if (_locationsTaken) return;
    World* world = GetWorld();
    if (!world) return;
    _locationsTaken = true;
    const RectTransform& rect = GetNode().Rect();
    _onScreenLocation = rect.Position().xy();
    const auto corners = rect.WorldCorners();  // bottom-left, top-left, top-right, bottom-right
    const ScreenBox screen = ScreenInWorld(*world);
    Vec2 offset{};
    switch (SlideDirection) {
        case ::torvane::SlideDirection::Left:
            offset.x = corners[2].x - screen.min.x;
            break;
        case ::torvane::SlideDirection::Up:
            offset.y = corners[0].y - screen.max.y;
            break;
        case ::torvane::SlideDirection::Right:
            offset.x = corners[0].x - screen.max.x;
            break;
        case ::torvane::SlideDirection::Down:
            offset.y = corners[2].y - screen.min.y;
            break;
    }
    // The panel's far edge lands exactly on the chosen screen edge.
    _offScreenLocation = _onScreenLocation - offset;
}

void SlidingPanel::Place(Vec2 location) {
    GetNode().Rect().SetPosition(Vec3(location, 0));
}

Sequence SlidingPanel::Slide(Vec2 target) {
    const Clock& clock = GetWorld()->GetClock();
    const double startTime = clock.Time();
    const Vec2 from = GetNode().Rect().Position().xy();
    // Compare what was placed, not the position read back: through a scaled
    // parent the read-back may differ from the target in the last bit, and
    // the loop would never end.
    Vec2 at = from;
    while (at != target) {
        co_await NextFrame();
        const float along = Easing::Progress(clock.Time() - startTime, kSlideSeconds);
        at = {SmoothStep(from.x, target.x, along), SmoothStep(from.y, target.y, along)};
        Place(at);
    }
    GetNode().SetActive(_open);
    if (!_open) OpenChanged.Emit(false);
}

}  // namespace torvane
