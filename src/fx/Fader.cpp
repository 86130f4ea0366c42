/*
 * Paints a collected set of graphics and camera backgrounds, frame by frame, from timed sequences.
 * Fades go through SetAlpha and touch alpha alone, while tints go through Paint and replace the
 * whole colour. Both loops interpolate with Easing::Reach, whose exact end value is what lets them
 * finish. Fade and the tint starters call StopFadeAndTint first, so the sequence they replace is
 * stopped before the new one paints. _fadeEnd carries an unfinished fade's target to OnDisable,
 * and LoopColorLerp carries the wish to continue to the endless tints.
 */
#include "fx/Fader.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Easing.h"

namespace torvane {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kMagenta{1, 0, 1, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kCyan{0, 1, 1, 1};
constexpr Color kRainbow[] = {kMagenta, kYellow, kGreen, kCyan};

// The element itself counts even when it is inactive (it is being faded in);
// below it, only children that are active themselves, as when the element is shown.
template <typename Visit>
void ForActiveBranch(Node& node, Visit&& visit) {
    visit(node);
    for (auto& child : node.Children())
        if (child->ActiveSelf()) ForActiveBranch(*child, visit);
}

}  // namespace

// A child that is inactive now is skipped with its whole branch, and showing it later does not add
// it. Collection order matters to Alpha, which reports the first live entry.
void Fader::Awake() {
    ForActiveBranch(GetNode(), [&](Node& n) {
        for (auto& c : n.Components()) {
            if (auto* g = dynamic_cast<Graphic*>(c.get())) _childGraphics.emplace_back(g);
            if (auto* cam = dynamic_cast<Camera*>(c.get())) _childCameras.emplace_back(cam);
        }
    });
}

void Fader::OnDisable() {
    // _fadeEnd has a value only while a fade is unfinished, so hiding an element at rest leaves
    // its alpha alone.
    if (_fadeEnd) SetAlpha(*_fadeEnd);
    _fadeEnd.reset();
}

void Fader::StopFadeAndTint() {
    // Forgetting the target without painting it leaves alpha where the fade had got to, and keeps
    // a later OnDisable from jumping to a stale end.
    _fadeEnd.reset();
    _fadeHandle.Stop();
    // Stopping ends the sequence, and Reset then empties the handle, so isColorFading turns false
    // and Fade can return an empty handle.
    _fadeHandle.Reset();
    _colorHandle.Stop();
    _colorHandle.Reset();
}

SequenceHandle Fader::Fade(FadeDirection fadeDirection, float duration) {
    StopFadeAndTint();
    // Activation has to come before the hierarchy test, or a hidden element could never fade in.
    // The test can still fail when an ancestor is inactive.
    if (fadeDirection == FadeDirection::In) GetNode().SetActive(true);
    if (!GetNode().ActiveInHierarchy()) return _fadeHandle;
    _fadeHandle = StartSequence(FadeRoutine(fadeDirection, duration));
    return _fadeHandle;
}

Sequence Fader::FadeRoutine(FadeDirection direction, float duration) {
    const bool in = direction == FadeDirection::In;
    const float start = in ? 0.0f : MaxEndAlpha;
    const float end = in ? MaxEndAlpha : 0.0f;
    float current = start;
    // Recorded before the first wait, so that hiding the element at any later frame finds the
    // target.
    _fadeEnd = end;
    const double startTime = GetWorld()->GetClock().Time();
    // With MaxEndAlpha 1 and a duration of 0.5, a fade in stands at alpha 0.5 after 0.25 s. A
    // duration of 0 gives the end value on the first pass, and the sequence ends a frame later.
    while (current != end) {
        const float along = Easing::Progress(GetWorld()->GetClock().Time() - startTime, duration);
        current = Easing::Reach(start, end, along);
        SetAlpha(current);
        co_await NextFrame();
    }
    _fadeEnd.reset();
}

void Fader::SetAlpha(float alpha) {
    for (auto& ref : _childGraphics)
        if (Graphic* g = ref.Get()) g->SetColor(g->GetColor().WithAlpha(alpha));
    for (auto& ref : _childCameras)
        if (Camera* cam = ref.Get()) cam->SetBackgroundColor(cam->BackgroundColor().WithAlpha(alpha));
}

float Fader::Alpha() const {
    for (const auto& ref : _childGraphics)
        if (const Graphic* g = ref.Get()) return g->GetColor().a;
    for (const auto& ref : _childCameras)
        if (const Camera* cam = ref.Get()) return cam->BackgroundColor().a;
    return -1;
}

// Alpha is overwritten too, unlike in SetAlpha, so the colour passed in must already carry the
// alpha wanted.
void Fader::Paint(Color c) {
    for (auto& ref : _childGraphics)
        if (Graphic* g = ref.Get()) g->SetColor(c);
    for (auto& ref : _childCameras)
        if (Camera* cam = ref.Get()) cam->SetBackgroundColor(c);
}

// Returns false when an ancestor keeps the element inactive. The starter then launches nothing,
// though the earlier fade or tint has already been stopped.
bool Fader::PrepareTint() {
    LoopColorLerp = true;
    StopFadeAndTint();
    GetNode().SetActive(true);
    return GetNode().ActiveInHierarchy();
}

void Fader::PulseColor(float duration, Color startColor, Color endColor, float pAlpha) {
    if (PrepareTint()) _colorHandle = StartSequence(PulseRoutine(duration, startColor, endColor, pAlpha));
}

void Fader::BounceColor(float duration, Color startColor, Color endColor, float pAlpha) {
    if (PrepareTint()) _colorHandle = StartSequence(BounceRoutine(duration, startColor, endColor, pAlpha));
}

void Fader::BounceColorRainbow(float duration, float pAlpha) {
    if (PrepareTint()) _colorHandle = StartSequence(RainbowRoutine(duration, pAlpha));
}

void Fader::BounceColorRandom(float duration, float pAlpha) {
    if (PrepareTint()) _colorHandle = StartSequence(RandomRoutine(duration, pAlpha));
}

Sequence Fader::DoColorLerp(float duration, Color startColor, Color endColor, float pAlpha) {
    return ColorLerp(duration, startColor, endColor, pAlpha, false);
}

// The endless tints are the backdrop's kind of motion: on the ambient clock,
// so the animation speeds never turn them into a flicker.
Sequence Fader::ColorLerp(float duration, Color startColor, Color endColor, float pAlpha, bool ambient) {
    const Clock& clock = GetWorld()->GetClock();
    auto now = [&clock, ambient] { return ambient ? clock.AmbientTime() : clock.Time(); };
    Color current = startColor;
    // Giving both ends the same alpha makes the interpolation hold it constant; a negative pAlpha
    // leaves each colour its own.
    if (pAlpha >= 0) {
        startColor.a = pAlpha;
        endColor.a = pAlpha;
        current.a = pAlpha;
    }
    const double startTime = now();
    while (current != endColor) {
        const float along = Easing::Progress(now() - startTime, duration);
        current = Easing::Reach(startColor, endColor, along);
        Paint(current);
        co_await NextFrame();
    }
}

// Both legs run on the play's clock, and the second lands exactly on startColor, so the pulse
// takes twice `duration`.
Sequence Fader::PulseRoutine(float duration, Color startColor, Color endColor, float pAlpha) {
    co_await DoColorLerp(duration, startColor, endColor, pAlpha);
    co_await DoColorLerp(duration, endColor, startColor, pAlpha);
}

Sequence Fader::BounceRoutine(float duration, Color startColor, Color endColor, float pAlpha) {
    LoopColorLerp = true;
    // The flag is read only here, between cycles: cleared during the first leg, it still lets the
    // second bring the colour back to startColor.
    while (LoopColorLerp) {
        co_await ColorLerp(duration, startColor, endColor, pAlpha, true);
        co_await ColorLerp(duration, endColor, startColor, pAlpha, true);
    }
}

Sequence Fader::RainbowRoutine(float duration, float pAlpha) {
    LoopColorLerp = true;
    // A cycle is eight legs, two for each of the four colours, so with a duration of 2 clearing
    // the flag can take up to about 16 s to end the tint.
    while (LoopColorLerp) {
        for (const Color c : kRainbow) {
            co_await ColorLerp(duration, kWhite, c, pAlpha, true);
            co_await ColorLerp(duration, c, kWhite, pAlpha, true);
        }
    }
}

Sequence Fader::RandomRoutine(float duration, float pAlpha) {
    LoopColorLerp = true;
    Color last = RandomColor();
    while (LoopColorLerp) {
        const Color c1 = RandomColor();
        const Color c2 = RandomColor();
        co_await ColorLerp(duration, last, c1, pAlpha, true);
        co_await ColorLerp(duration, c1, c2, pAlpha, true);
        // The next cycle sets out from the colour this one ended on, so there is no jump between
        // cycles.
        last = c2;
    }
}

Color Fader::RandomColor() {
    Random& random = GetWorld()->GetCosmeticRandom();
    // Each channel is drawn from 1 upwards, not 0, so the colour is never pure black.
    const float r = random.Range(1.0f, 255.0f) / 255.0f;
    const float g = random.Range(1.0f, 255.0f) / 255.0f;
    const float b = random.Range(1.0f, 255.0f) / 255.0f;
    return {r, g, b, 1};
}

void Fader::StopColorLerp() {
    LoopColorLerp = false;
    // Without a held tint the graphics keep their colours; painting white here regardless would
    // wipe them out.
    if (!_colorHandle.Held()) return;
    _colorHandle.Reset();
    Paint(kWhite);
}

}  // namespace torvane
