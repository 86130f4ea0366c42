/*
 * Steps a World by hand, one complete frame per call, with the other stepping methods looping over
 * that single step.
 */
#include "engine/headless/HeadlessRunner.h"

#include "engine/headless/HeadlessCapture.h"
#include "engine/scene/World.h"

namespace torvane {

HeadlessRunner::HeadlessRunner(World& world, Vec2 screenSize) : world_(world) { world_.SetScreenSize(screenSize); }

void HeadlessRunner::Frame(float delta) {
    world_.Advance(delta);
    world_.Update();
    if (drawing_) {
        world_.Draw(list_);
        // Runs only after a draw, so capture requests stay waiting while drawing is off.
        if (auto* capture = dynamic_cast<HeadlessCapture*>(world_.GetServices().capture))
            capture->Deliver(world_.ScreenSize());
    }
    world_.EndFrame();
    ++frames_;
}

void HeadlessRunner::Run(int frames, float delta) {
    for (int i = 0; i < frames; ++i) Frame(delta);
}

bool HeadlessRunner::StepUntil(const std::function<bool()>& done, int maxFrames, float delta) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(delta);
    }
    // Tests once more, so a condition met by the last allowed frame still counts; with maxFrames 0
    // this is the only test.
    return done();
}

}  // namespace torvane
