#pragma once
// Fades an element and everything drawn below it in or out, and runs colour
// tints over them: one-shot pulses and endless bounces (two colours, a rainbow,
// random colours). Panels, labels, the die highlight and the main camera carry
// one; the screens call Fade and the tint starters. The graphics and cameras it
// paints are collected once, when it wakes (a built tree wakes as the scene is
// installed), from the element and its active children; elements added later
// are not faded. Fades and tints run as timed sequences of this component: fades
// and one-shot tints in the play's time (sped by the animation speed), endless
// tints in the ambient time; it holds at most one of each, and starting either
// stops both.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Graphic;
class Camera;

class Fader : public Component {
public:
    enum class FadeDirection : std::int32_t { In = 0, Out = 1 };

    // Endless tints go on cycling while set; clearing it ends a bounce at the
    // top of its next cycle.
    bool LoopColorLerp = false;
    // The alpha a fade in reaches and a fade out starts from.
    float MaxEndAlpha = 1;

    // Stops the running fade and tint, activates the element for In, and fades
    // over `duration` seconds. Returns the fade's handle for callers to await;
    // empty (and nothing happens) when the element is not active in the tree.
    // A fade out leaves the element active at alpha 0.
    SequenceHandle Fade(FadeDirection fadeDirection, float duration);
    // Alpha of every collected graphic and camera background; colour kept.
    void SetAlpha(float alpha);

    // Tint starters. Each stops the running fade and tint, activates the
    // element and starts its program. pAlpha >= 0 holds alpha at pAlpha (only
    // the colour changes); a negative pAlpha tints alpha as well.
    // start -> end -> start, once.
    void PulseColor(float duration, Color startColor, Color endColor, float pAlpha);
    // start -> end -> start, again and again.
    void BounceColor(float duration, Color startColor, Color endColor, float pAlpha);
    // White to magenta, yellow, green and cyan and back to white each time.
    void BounceColorRainbow(float duration, float pAlpha);
    // Through random colours, each leg `duration` long.
    void BounceColorRandom(float duration, float pAlpha);

    // One tint from start to end over `duration`; other sequences may
    // co_await it inline.
    Sequence DoColorLerp(float duration, Color startColor, Color endColor, float pAlpha);

    // A tint handle is held (set by a tint starter, cleared by a fade or by
    // StopColorLerp). It stays held after a one-shot pulse has ended.
    bool isColorFading() const { return _colorHandle.Held(); }
    // Ends looping and, if a tint is held, forgets it and paints everything
    // opaque white at once. The running cycle keeps painting until it ends;
    // callers that need it still at once also call StopAllSequences().
    void StopColorLerp();

    // The alpha it last gave its first live graphic (or camera), -1 with
    // neither; and whether a fade runs. The script driver's dump reports both.
    float Alpha() const;
    bool Fading() const { return _fadeHandle.Running(); }

    std::size_t GraphicCount() const { return _childGraphics.size(); }
    std::size_t CameraCount() const { return _childCameras.size(); }

protected:
    void Awake() override;
    // A fade cut short because the element was hidden lands on its end, so
    // showing the element again never shows it half faded.
    void OnDisable() override;

private:
    void StopFadeAndTint();
    bool PrepareTint();
    void Paint(Color c);
    Sequence FadeRoutine(FadeDirection direction, float duration);
    // On the ambient clock for the endless tints, else on the play's.
    Sequence ColorLerp(float duration, Color startColor, Color endColor, float pAlpha, bool ambient);
    Sequence PulseRoutine(float duration, Color startColor, Color endColor, float pAlpha);
    Sequence BounceRoutine(float duration, Color startColor, Color endColor, float pAlpha);
    Sequence RainbowRoutine(float duration, float pAlpha);
    Sequence RandomRoutine(float duration, float pAlpha);
    Color RandomColor();

    // Weak: screens rebuild children under a faded panel, and a destroyed
    // graphic reads null instead of being painted.
    std::vector<ComponentRef<Graphic>> _childGraphics;
    // Our engine has no separate sprite renderer: pictures placed in the world
    // are Images too, so they are among _childGraphics and there is no
    // _childSpriteRenderers list to keep.
    std::vector<ComponentRef<Camera>> _childCameras;
    SequenceHandle _fadeHandle;
    SequenceHandle _colorHandle;
    // The alpha the running fade ends at; held until it ends or is replaced.
    std::optional<float> _fadeEnd;
};

}  // namespace torvane
