/*
 * Pulses the glow with one endless coroutine that moves an intensity between two bounds and writes
 * it to the image's alpha after each step. Start begins the pulse unless one is already running.
 * Starting and stopping both end the component's earlier sequences first, so at most one loop
 * changes the intensity.
 */
#include "fx/LanternScript.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/AmbientClock.h"

namespace torvane {

void LanternScript::Awake() { light = GetNode().GetComponent<Image>(); }

void LanternScript::Start() {
    if (light && !pulse_.Running()) StartPulsate();
}

void LanternScript::StartPulsate() {
    StopAllSequences();
    pulse_ = StartSequence(Pulse());
}

void LanternScript::StopPulsate() {
    StopAllSequences();
    pulse_ = {};
}

void LanternScript::Apply() {
    // With the default MaxAlpha, intensity 1 gives 0.9 × 1 / 2.5 = 0.36 and intensity 2.5 gives
    // 0.9.
    if (Image* img = light.Get()) img->SetColor(img->GetColor().WithAlpha(MaxAlpha * intensity_ / MaxIntensity));
}

Sequence LanternScript::Pulse() {
    // Restarting repeats the loop here rather than recursing: the same pulse
    // again and again, from intensity 1 each time.
    World* world = GetWorld();
    auto now = [world] { return world ? world->GetClock().AmbientTime() : 0.0; };
    for (;;) {
        intensity_ = MinIntensity;
        const float base = intensity_;
        Apply();
        double last = now();
        while (intensity_ < MaxIntensity) {
            co_await WaitAmbient(SecondsToNextBeat(now()));
            // The step follows the time that really passed, so a late wake-up moves further: 0.1 s
            // adds 0.12, capped at 2.5.
            intensity_ = std::min(MaxIntensity, intensity_ + RatePerSecond * static_cast<float>(now() - last));
            last = now();
            Apply();
        }
        co_await WaitAmbient(Hold);
        last = now();
        while (intensity_ > base) {
            co_await WaitAmbient(SecondsToNextBeat(now()));
            intensity_ = std::max(base, intensity_ - RatePerSecond * static_cast<float>(now() - last));
            last = now();
            Apply();
        }
        intensity_ = base;
        Apply();
    }
}

}  // namespace torvane
