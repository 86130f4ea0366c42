#pragma once
// Draws attention to an element by scaling it: one pulse up and back, an
// endless bounce of pulses, or a grow to a new size. Buttons, labels that
// change, icons and the die carry one; screens call Pulse, Bounce, Grow and
// Stop. Every factor multiplies the scale the element had at creation. Runs at
// most one animation, as a timed sequence: a pulse or a grow in the play's time
// (sped by the animation speed), a bounce in the ambient time (never sped). A
// new request replaces it, except Bounce while a bounce already runs.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Scaler : public Component {
public:
    float MaxScale = 1.2f;    // peak factor of a pulse
    float PulseDuration = 1;  // seconds for one pulse, up and down
    float BounceDelay = 0;    // seconds between the pulses of a bounce
    bool BounceOnStart = false;

    // One pulse. When the element is not active in the tree it only stops the
    // running animation and returns that old handle.
    SequenceHandle Pulse();
    // Pulses until Stop(). A second call while bouncing returns the running
    // bounce's handle. Wanted while inactive, it starts on activation.
    SequenceHandle Bounce();
    // Eases the scale to growSize over `duration` seconds and keeps it there.
    SequenceHandle Grow(float growSize, float duration);
    // Ends a bounce after its current pulse; the pulse itself finishes.
    void Stop() { _bouncing = false; }

    bool IsBouncing() const { return _bouncing; }
    Vec3 StartScale() const { return _startScale; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    // On the ambient clock for a bounce, else on the play's.
    Sequence PulseRoutine(bool ambient);
    Sequence BounceRoutine();
    Sequence GrowRoutine(float growSize, float duration);
    double Now(bool ambient) const;
    void ApplyFactor(float factor);

    SequenceHandle _animation;
    Vec3 _startScale{1, 1, 1};
    bool _bouncing = false;
};

}  // namespace torvane
