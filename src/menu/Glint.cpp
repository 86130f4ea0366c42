/*
 * Sweeps a child picture across its button in an endless coroutine timed by the ambient clock.
 * Loop ends any earlier sweep before starting a new one, and the sweep looks the child up again
 * each frame, so a child that has gone ends the loop.
 */
#include "menu/Glint.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace torvane {

void Glint::Loop(float from, float to, float delay) {
    Stop();
    if (!Streak() || !GetNode().ActiveInHierarchy()) return;
    _sweep = StartSequence(SweepRoutine(from, to, delay));
}

void Glint::Stop() {
    _sweep.Stop();
    if (Node* streak = Streak()) streak->SetActive(false);
}

Sequence Glint::SweepRoutine(float from, float to, float delay) {
    for (;;) {
        Node* streak = Streak();
        if (!streak) co_return;
        streak->SetActive(true);
        const World* w = GetWorld();
        const double start = w ? w->GetClock().AmbientTime() : 0;
        for (float t = 0; t < 1;) {
            const World* now = GetWorld();
            const double along = now ? now->GetClock().AmbientTime() - start : 0;
            // A Duration of zero or less, or a lost world, makes t 1 at once: no division, and the
            // pass still ends.
            t = Duration > 0 && now ? std::min(1.0f, static_cast<float>(along) / Duration) : 1.0f;
            if (Node* s = Streak()) {
                const float width = GetNode().Rect().SizeDelta().x;
                s->Rect().SetAnchoredPosition({(from + (to - from) * t) * width, 0});
            }
            if (t < 1) co_await NextFrame();
        }
        if (Node* s = Streak()) s->SetActive(false);
        co_await WaitAmbient(delay);
    }
}

}  // namespace torvane
