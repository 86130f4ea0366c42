#pragma once
// A plain full-screen image faded to a colour for scene and screen changes
// (to white before the game loads, back to transparent after). Sits on the
// full-screen element of the menu and of the game screen; their controllers
// call FadeTo. It takes the element's Image at creation and makes it a plain
// fill, so the image's colour is the whole picture. Holds at most one fade, run
// in scaled game time.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Image.h"

namespace torvane {

class ScreenFader : public Component {
public:
    // The image's colour (transparent black when the element has no image).
    torvane::Color Color() const;
    void SetColor(torvane::Color c);

    // Stops the running fade and fades from the current colour to
    // targetColor over `duration` seconds. The first frame keeps the colour.
    SequenceHandle FadeTo(torvane::Color targetColor, float duration);
    bool Fading() const { return _fadeHandle.Running(); }

protected:
    void Awake() override;

private:
    Sequence FadeRoutine(torvane::Color targetColor, float duration);

    ComponentRef<Image> _image;
    SequenceHandle _fadeHandle;
};

}  // namespace torvane
