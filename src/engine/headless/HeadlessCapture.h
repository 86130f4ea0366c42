#pragma once
#include "engine/core/Math.h"
#include "engine/services/ScreenCapture.h"

namespace torvane {

// The screen capture of tests and tools: nothing is drawn, so each delivered
// request writes a flat picture of the right size (screen size times the
// factor), which is enough for the share flows that wait for the file to
// appear. HeadlessRunner delivers after each frame it steps; a test can make
// every capture fail to check the give-up paths.
class HeadlessCapture : public ScreenCapture {
public:
    // Writes the waiting request, if any, for a screen of `screenSize` pixels.
    void Deliver(Vec2 screenSize);

    // While set, deliveries write nothing and report failure.
    void SetFailing(bool failing) { failing_ = failing; }
    int Delivered() const { return delivered_; }

    // The colour of the flat picture.
    Color Fill = Color::Hex(0x16303AFF);

private:
    bool failing_ = false;
    int delivered_ = 0;
};

}  // namespace torvane
