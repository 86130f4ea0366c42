/*
 * Fades an image with a coroutine that works out the blend from the start colour and the elapsed
 * time on each frame, so rounding does not build up. FadeTo stops the previous routine before
 * starting another, which keeps two fades from writing the colour in turn.
 */
#include "fx/ScreenFader.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Easing.h"

namespace torvane {

void ScreenFader::Awake() {
    _image = GetNode().GetComponent<Image>();
    if (Image* image = _image.Get()) image->SetSprite({});  // no picture: a solid fill
}

torvane::Color ScreenFader::Color() const {
    const Image* image = _image.Get();
    return image ? image->GetColor() : torvane::Color::Clear();
}

void ScreenFader::SetColor(torvane::Color c) {
    if (Image* image = _image.Get()) image->SetColor(c);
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
    const torvane::Color from = Color();
    // The image is checked on each pass because it may go away mid-fade. Fading to the current
    // colour ends without waiting a frame.
    while (_image && Color() != targetColor) {
        co_await NextFrame();
        SetColor(Easing::Reach(from, targetColor, Easing::Progress(clock.Time() - startTime, duration)));
    }
}

}  // namespace torvane
