/*
 * Moves an element between two points by turning elapsed time into a curve value and blending the
 * points with it. Begin sets up the whole state of a move and switches updates on; Update advances
 * the time, places the element and switches updates off at the end. The in-then-out sequence
 * chains two such moves and watches the shared running flag to learn when the first has arrived.
 */
#include "fx/Lerper.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Easing.h"

namespace torvane {

namespace {
constexpr float kInThenOutHold = 2.0f;
}

void Lerper::Begin(LerpStyle pStyle, Vec3 pDirection, Vec3 pStartPos, float pDistance) {
    Style = pStyle;
    direction = pDirection;
    moveDistance = pDistance;
    startPos = pStartPos;
    // The direction is used at its own length: (2, 0, 0) over a distance of 10 ends 20 away.
    endPos = pStartPos + pDirection * pDistance;
    GetNode().Rect().SetPosition(startPos);
    t = 0;
    currentLerpTime = 0;
    _on = true;
    SetWantsUpdate(true);
}

float Lerper::GetNextLerpPosition() {
    // A zero duration would make 0 / 0; such a move is simply over.
    const float r = lerpTime > 0 ? currentLerpTime / lerpTime : 1.0f;
    switch (Style) {
        case LerpStyle::EaseOut:
            t = Easing::EaseOut(r);
            break;
        case LerpStyle::EaseIn:
            t = Easing::EaseIn(r);
            break;
        case LerpStyle::Exponential:
            t = Easing::Exponential(r);
            break;
        case LerpStyle::Smoothstep:
            t = Easing::Smoothstep(r);
            break;
        case LerpStyle::Smootherstep:
            t = Easing::Smootherstep(r);
            break;
        case LerpStyle::SmoothDash:
            t = Easing::SmoothDash(r);
            break;
        default:
            t = r;
            break;
    }
    return t;
}

void Lerper::Start() {
    if (LerpOnStart) Begin(Style, direction, GetNode().Rect().Position(), moveDistance);
}

void Lerper::Update() {
    if (!_on) {
        SetWantsUpdate(false);
        return;
    }
    currentLerpTime += GetWorld()->GetClock().DeltaTime();
    if (currentLerpTime > lerpTime) {
        // Capping the time makes the last step use a ratio of exactly 1; that step is still placed
        // below before updates stop.
        currentLerpTime = lerpTime;
        _on = false;
    }
    const float along = Clamp01(GetNextLerpPosition());
    GetNode().Rect().SetPosition(Easing::Reach(startPos, endPos, along));
    if (!_on) SetWantsUpdate(false);
}

void Lerper::InThenOutLerp() {
    if (World* w = GetWorld()) {
        const Vec2 screen = w->ScreenSize();
        StartSequence(InThenOut(screen.x * 0.5f, screen.y * 0.5f, kInThenOutHold));
    }
}

void Lerper::InThenOutLerpCustom(float entryX, float entryY, float /*waitTime*/) {
    StartSequence(InThenOut(entryX, entryY, kInThenOutHold));
}

Sequence Lerper::InThenOut(float entryX, float entryY, float pause) {
    // On a screen 1920 wide entryX is 960, so this move runs from x = -960 to 960 and the second
    // one from 960 to 2880.
    Begin(LerpStyle::SmoothDash, {1, 0, 0}, {-entryX, entryY, 0}, 2 * entryX);
    // The hold starts once the element has arrived, so it stays in view for
    // the whole pause whatever lerpTime is.
    co_await WaitUntil([this] { return !_on; });
    co_await Wait(pause);
    Begin(LerpStyle::SmoothDash, {1, 0, 0}, GetNode().Rect().Position(), 2 * entryX);
}

}  // namespace torvane
