#include "fx/ScreenFader.h"

#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Easing.h"

namespace torvane {

void ScreenFader::Awake() { _image = GetNode().GetComponent<Graphic>(); }

torvane::Color ScreenFader::Color() const { return _image ? _image->GetColor() : Color::Clear(); }

void ScreenFader::SetColor(torvane::Color c) {
    if (_image) _image->SetColor(c);
}

SequenceHandle ScreenFader::FadeTo(torvane::Color targetColor, float duration) {
    _fadeHandle.Stop();
    _fadeHandle = StartSequence(FadeRoutine(targetColor, duration));
    return _fadeHandle;
}

Sequence ScreenFader::FadeRoutine(torvane::Color targetColor, float duration) {
    if (!_image) co_return;
    const Clock& clock = GetWorld()->GetClock();
    const double startTime = clock.Time();
    const torvane::Color from = _image->GetColor();
    while (_image->GetColor() != targetColor) {
        co_await NextFrame();
        _image->SetColor(Easing::Reach(from, targetColor, Easing::Progress(clock.Time() - startTime, duration)));
    }
}

}  // namespace torvane
