#pragma once
// The lantern theme's light: a warm glow (an Image with a radial picture) whose
// intensity swells from 1 to 2.5, holds 0.2 s, falls back and starts again.
// The rise and fall run at 1.2 intensity per second (0.02 per 60th of a
// second), on the ambient beat, so a pulse takes the same time at any frame
// rate: 1.25 s up, 0.2 s held, 1.25 s down. The theme manager starts and
// stops it with the lantern effect.
#include "engine/scene/Component.h"

namespace torvane {

class Image;

class LanternScript : public Component {
public:
    static constexpr float MinIntensity = 1.0f;
    static constexpr float MaxIntensity = 2.5f;
    static constexpr float RatePerSecond = 0.02f * 60.0f;
    static constexpr float Hold = 0.2f;

    ComponentRef<Image> light;
    // The glow's alpha at full intensity; it shows MaxAlpha × intensity / 2.5.
    float MaxAlpha = 0.9f;

    // Stops the pulse under way and starts one from intensity 1.
    void StartPulsate();
    void StopPulsate();
    float Intensity() const { return intensity_; }
    bool IsPulsing() const { return pulse_.Running(); }

protected:
    void Awake() override;
    void Start() override;

private:
    Sequence Pulse();
    void Apply();
    SequenceHandle pulse_;
    float intensity_ = MinIntensity;
};

}  // namespace torvane
