#pragma once
// A streak of light that sweeps across its parent to say "this is ready" (the
// prize lever, the gift buttons, the header's reward button, the results
// panel's prize button): the shine spans the parent's height and is cut at the
// parent's edges, so it never shows over a neighbouring button. Moves with the
// Lerper on the same element; screens call Begin for one sweep, LoopGlint or
// LoopAcrossParent for a sweep every few seconds, and Stop.
#include <utility>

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
    // The same loop measured on the parent: from `from` to `to` in its widths
    // (0 its left edge, 1 its right). Its place is read at every sweep, so a
    // button that moved since the loop began is still crossed.
    void LoopAcrossParent(float from, float to, float delay);
    // Ends the loop (and the parent fader's sequences); a sweep under way
    // finishes under the lerper.
    void Stop();
    bool IsLooping() const { return loop_.Running(); }

protected:
    void Awake() override;

private:
    Sequence Loop(float startPosX, float endPosX, float delay, bool inParentWidths);
    // A sweep from `from` to `to` parent widths, as Begin's start and distance.
    std::pair<float, float> AcrossParent(float from, float to) const;
    SequenceHandle loop_;
};

}  // namespace torvane
