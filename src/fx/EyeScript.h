#pragma once
// The guardian's eyes on the prize machine: they bob up and down and blink
// now and then. Both motions were designed per frame at 60 frames per second
// (a bob that eases towards a target moving with the eye, a blink that
// squashes the eye by 0.016 a frame), so they are stepped at a fixed 60 Hz
// whatever the loop's rate: an eye looks and times the same at 30 and 60 fps.
// Distances are given in units of `UnitPixels` reference pixels. The blink
// squashes the eye's height (a flat eye has no depth to squash).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "fx/AmbientClock.h"

namespace torvane {

class EyeScript : public Component {
public:
    float BlinkDelay = 3;  // seconds until the next blink; redrawn after each
    float _blinkTimer = 0;
    float _blinkDir = -1;  // -1 closing, +1 opening
    bool _isBlinking = false;
    Vec3 _tempScale{1, 1, 1};
    Vec3 _startingScale{1, 1, 1};
    float BobSpeed = 4;  // duration parameter of each bob move, seconds
    Vec3 _startingPosition{};
    bool isBlinkOn = true;
    float zOffset = 0;
    // Reference pixels in one unit of the bob's offsets.
    float UnitPixels = 100;

    static constexpr float BobOffset = 0.035f;
    static constexpr float BlinkStep = 0.016f;

    // Stops the bob under way and starts again from the rest position.
    void StartBob();

protected:
    void Awake() override;
    void Update() override;

private:
    struct Move {
        bool active = false;
        float offset = 0;  // units, along y
        float elapsed = 0;
        Vec2 start;
    };
    void StepBob();
    void StepBlink();
    void BeginMove(float offset);

    FixedSteps steps_;
    Move move_;
    bool bobUp_ = false;  // the next move goes up
};

}  // namespace torvane
