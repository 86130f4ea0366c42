#include "fx/EyeScript.h"

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

void EyeScript::Awake() {
    _blinkTimer = 0;
    RectTransform& rt = GetNode().Rect();
    _startingScale = rt.LocalScale();
    _tempScale = _startingScale;
    // Depth only orders drawing here; the offset is kept for the record.
    _startingPosition = {rt.AnchoredPosition().x, rt.AnchoredPosition().y, zOffset};
    StartBob();
    SetWantsUpdate(true);
}

void EyeScript::StartBob() {
    GetNode().Rect().SetAnchoredPosition({_startingPosition.x, _startingPosition.y});
    bobUp_ = false;
    BeginMove(-BobOffset);
}

void EyeScript::BeginMove(float offset) {
    move_.active = true;
    move_.offset = offset;
    move_.elapsed = 0;
    move_.start = GetNode().Rect().AnchoredPosition();
}

void EyeScript::Update() {
    const World* w = GetWorld();
    const int n = steps_.Advance(w ? w->GetClock().AmbientDeltaTime() : 0);
    for (int i = 0; i < n; ++i) {
        StepBob();
        StepBlink();
    }
}

void EyeScript::StepBob() {
    if (!move_.active) return;
    // The target is where the eye is now plus the offset, so it travels with
    // the eye; the move ends once one step lands within ~0.032 of it.
    RectTransform& rt = GetNode().Rect();
    const Vec2 now = rt.AnchoredPosition();
    const float offsetPx = move_.offset * UnitPixels;
    const Vec2 target{now.x, now.y + offsetPx};
    move_.elapsed += FixedSteps::Step;
    const float u = move_.elapsed / BobSpeed;
    const Vec2 next{SmoothStep(move_.start.x, target.x, u), SmoothStep(move_.start.y, target.y, u)};
    rt.SetAnchoredPosition(next);
    const Vec2 d = (target - next) * (1.0f / UnitPixels);
    if (d.x * d.x + d.y * d.y > 0.001f) return;
    // Down, then up, then again from the rest position.
    if (!bobUp_) {
        bobUp_ = true;
        BeginMove(BobOffset);
    } else {
        StartBob();
    }
}

void EyeScript::StepBlink() {
    if (!isBlinkOn) return;
    _blinkTimer += FixedSteps::Step;
    RectTransform& rt = GetNode().Rect();
    if (_blinkTimer > BlinkDelay && !_isBlinking) {
        _isBlinking = true;
        _tempScale = _startingScale;
        if (World* w = GetWorld()) BlinkDelay = w->GetRandom().Range(2.5f, 6.0f);
        _blinkTimer = 0;
    }
    if (!_isBlinking) return;
    _tempScale.y += _blinkDir * BlinkStep;
    if (_blinkDir < 0 && _tempScale.y <= 0) {
        _tempScale.y = 0;
        _blinkDir = 1;
    } else if (_blinkDir > 0 && _tempScale.y >= _startingScale.y) {
        _tempScale = _startingScale;
        _isBlinking = false;
        _blinkDir = -1;
    }
    rt.SetLocalScale(_tempScale);
}

}  // namespace torvane
