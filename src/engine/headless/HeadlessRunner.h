#pragma once
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/DrawList.h"

namespace torvane {

class World;

// Drives a World without a window, for tests and torvane-sim: every frame is
// the real frame (advance, update, draw into a list nobody shows, end of
// frame) at a fixed delta, as fast as the CPU goes. The screen keeps the size
// given here. A HeadlessCapture among the world's services gets its requests
// delivered after each drawn frame. The runner owns nothing of the world.
class HeadlessRunner {
public:
    static constexpr float kDefaultDelta = 1.0f / 60.0f;

    // Sets the world's screen to `screenSize` (world pixels).
    explicit HeadlessRunner(World& world, Vec2 screenSize = {1280, 720});

    // One frame of `delta` real seconds.
    void Frame(float delta = kDefaultDelta);
    // `frames` frames of `delta` each.
    void Run(int frames, float delta = kDefaultDelta);
    // Steps frames until `done` holds (tested before each frame, so a
    // condition that already holds steps nothing) or `maxFrames` ran.
    // Returns whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames, float delta = kDefaultDelta);

    // Drawing can be switched off for tools that only want the game logic.
    void SetDrawing(bool draw) { drawing_ = draw; }
    // What the last frame drew (empty while drawing is off).
    const DrawList& LastDrawList() const { return list_; }
    long FramesRun() const { return frames_; }

private:
    World& world_;
    DrawList list_;
    bool drawing_ = true;
    long frames_ = 0;
};

}  // namespace torvane
