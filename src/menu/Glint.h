#pragma once
// A streak of light that sweeps across a button now and then to say "this is
// ready": the node's child "Glint" (a picture anchored at the button's left
// edge) travels from `from` to `to`, in button widths, in `Duration`, waits
// `delay`, and goes again until Stop. The menu starts and stops it; the
// streak is hidden while it rests.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class Glint : public Component {
public:
    float Duration = 0.6f;

    // Loops from `from` to `to`, `delay` seconds between passes.
    void Loop(float from, float to, float delay);
    void Stop();
    bool Running() const { return _sweep.Running(); }

protected:
    void OnDisable() override { Stop(); }

private:
    Sequence SweepRoutine(float from, float to, float delay);
    Node* Streak() const { return GetNode().Find("Glint"); }

    SequenceHandle _sweep;
};

}  // namespace torvane
