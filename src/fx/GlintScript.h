#pragma once
// A streak of light that sweeps across its parent (the prize lever, the gift
// buttons, the results panel's prize button): the shine spans the parent's
// height and is cut at the parent's edges, so it never shows over a
// neighbouring button. Moves with the Lerper on the same element; screens call
// Begin for one sweep, LoopGlint for a sweep every few seconds, and Stop.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Image;
class Lerper;
class Fader;

class GlintScript : public Component {
public:
    ComponentRef<Image> image;
    ComponentRef<Lerper> lerper;
    ComponentRef<Fader> fader;  // the nearest among the parents, if any
    Vec3 _glintStartPosition{};

    // One sweep from world x `startPosX` over the distance `endPosX` (a
    // distance, not an end coordinate) in the lerper's own time.
    void Begin(float startPosX, float endPosX);
    // A sweep, then another `delay` seconds (scaled) later, for ever.
    void LoopGlint(float startPosX, float endPosX, float delay);
    // Ends the loop (and the parent fader's sequences); a sweep under way
    // finishes under the lerper.
    void Stop();
    bool IsLooping() const { return loop_.Running(); }

protected:
    void Awake() override;

private:
    Sequence Loop(float startPosX, float endPosX, float delay);
    SequenceHandle loop_;
};

}  // namespace torvane
