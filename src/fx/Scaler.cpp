#include "fx/Scaler.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Easing.h"

namespace torvane {

void Scaler::Awake() {
    _startScale = GetNode().Rect().LocalScale();
}

void Scaler::OnEnable() {
    GetNode().Rect().SetLocalScale(Vec3::One());
    if (_bouncing) Bounce();
}

// The bounce dies with the element; forgetting its handle lets the next
// activation start a fresh one.
void Scaler::OnDisable() {
    _animation.Reset();
}

void Scaler::Start() {
    if (BounceOnStart) Bounce();
}

double Scaler::Now(bool ambient) const {
    const Clock& clock = GetWorld()->GetClock();
    return ambient ? clock.AmbientTime() : clock.Time();
}

void Scaler::ApplyFactor(float factor) {
    GetNode().Rect().SetLocalScale(_startScale * factor);
}

SequenceHandle Scaler::Pulse() {
    _animation.Stop();
    if (!GetNode().ActiveInHierarchy()) return _animation;
    _animation = StartSequence(PulseRoutine(false));
    return _animation;
}

SequenceHandle Scaler::Bounce() {
    if (_bouncing && _animation.Held()) return _animation;
    const bool wasBouncing = _bouncing;
    _bouncing = true;
    if (!wasBouncing) _animation.Stop();
    if (GetNode().ActiveInHierarchy()) _animation = StartSequence(BounceRoutine());
    return _animation;
}

SequenceHandle Scaler::Grow(float growSize, float duration) {
    _animation.Stop();
    if (GetNode().ActiveInHierarchy()) _animation = StartSequence(GrowRoutine(growSize, duration));
    return _animation;
}

// A bounce is the backdrop's kind of motion, endless and at its own calm
// pace: at the animation speeds it would only flicker. One pulse is a move of
// the play and follows them.
//
// The loops compare exactly: the smooth-step returns its end value exactly
// once the time is up.
Sequence Scaler::PulseRoutine(bool ambient) {
    double start = Now(ambient);
    const float half = PulseDuration * 0.5f;
    float factor = 1;
    while (factor != MaxScale) {
        co_await NextFrame();
        factor = SmoothStep(1, MaxScale, Easing::Progress(Now(ambient) - start, half));
        ApplyFactor(factor);
    }
    start = Now(ambient);
    while (factor != 1) {
        co_await NextFrame();
        factor = SmoothStep(MaxScale, 1, Easing::Progress(Now(ambient) - start, half));
        ApplyFactor(factor);
    }
}

Sequence Scaler::BounceRoutine() {
    _bouncing = true;
    while (_bouncing) {
        co_await PulseRoutine(true);
        co_await WaitAmbient(BounceDelay);
    }
}

Sequence Scaler::GrowRoutine(float growSize, float duration) {
    const double start = Now(false);
    float factor = 1;
    while (factor != growSize) {
        co_await NextFrame();
        factor = SmoothStep(1, growSize, Easing::Progress(Now(false) - start, duration));
        ApplyFactor(factor);
    }
}

}  // namespace torvane
