#pragma once
// Moves its element along a straight line with one of six easing curves: a
// card sliding into place, a glint sweeping across a button, an overlay coming
// in from the left and leaving to the right. Screens and the ambient effects
// put it on an element and call Begin; it steps the move once per frame in
// scaled game time and goes idle (no per-frame work) when the move ends.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Lerper : public Component {
public:
    enum class LerpStyle : std::int32_t {
        EaseOut = 0,
        EaseIn = 1,
        Exponential = 2,
        Smoothstep = 3,
        Smootherstep = 4,
        SmoothDash = 5,
    };

    float lerpTime = 1;         // seconds for one move
    float currentLerpTime = 0;  // seconds into the current move
    float moveDistance = 10;    // used by the move LerpOnStart begins
    Vec3 startPos{};            // world positions of the current move
    Vec3 endPos{};
    Vec3 direction{1, 0, 0};
    float t = 0;  // last curve value
    LerpStyle Style = LerpStyle::Exponential;
    bool LerpOnStart = false;

    // Starts a move from pStartPos along pDirection over pDistance, placing the
    // element at the start at once. Replaces a move in progress.
    void Begin(LerpStyle pStyle, Vec3 pDirection, Vec3 pStartPos, float pDistance);
    // The curve value for the time reached so far; also kept in `t`.
    float GetNextLerpPosition();
    bool IsMoving() const { return _on; }

    // Slides the element in from beyond the left edge to the screen's centre,
    // holds it 2 seconds, and slides it on out beyond the right edge.
    void InThenOutLerp();
    // The same through another entry point. waitTime is accepted but unused:
    // the hold is always 2 seconds.
    void InThenOutLerpCustom(float entryX, float entryY, float waitTime);

protected:
    void Start() override;
    void Update() override;

private:
    Sequence InThenOut(float entryX, float entryY, float pause);

    bool _on = false;
};

}  // namespace torvane
