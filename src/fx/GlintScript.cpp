/*
 * Places a streak image at a start point and hands its motion to the Lerper on the same node.
 * Begin makes one sweep; the two loop starters run Loop, which calls Begin again after each delay.
 * The image stays disabled from Awake until the first sweep.
 */
#include "fx/GlintScript.h"

#include <algorithm>

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "fx/Fader.h"
#include "fx/Lerper.h"

namespace torvane {

void GlintScript::Awake() {
    Node& n = GetNode();
    image = n.GetComponent<Image>();
    lerper = n.GetComponent<Lerper>();
    // The search starts at the parent, so a Fader on the streak's own node is not picked.
    fader = n.Parent() ? n.Parent()->GetComponentInParent<Fader>() : nullptr;
    _glintStartPosition = n.Rect().Position();
    if (Image* img = image.Get()) {
        img->SetClipToParent(true);
        img->raycastTarget = false;
        img->SetEnabled(false);
    }
}

void GlintScript::Begin(float startPosX, float endPosX) {
    RectTransform& rt = GetNode().Rect();
    rt.SetOffsetMin({rt.OffsetMin().x, 0});
    rt.SetOffsetMax({rt.OffsetMax().x, 0});
    // Read after the offsets are set, because changing them can move the element and the sweep
    // keeps this y and z.
    const Vec3 now = rt.Position();
    _glintStartPosition = {startPosX, now.y, now.z};
    Lerper* l = lerper.Get();
    if (!l) return;
    if (Image* img = image.Get()) img->SetEnabled(true);
    l->Begin(Lerper::LerpStyle::Smootherstep, {1, 0, 0}, _glintStartPosition, endPosX);
}

void GlintScript::LoopGlint(float startPosX, float endPosX, float delay) {
    loop_.Stop();
    loop_ = StartSequence(Loop(startPosX, endPosX, delay, false));
}

void GlintScript::LoopAcrossParent(float from, float to, float delay) {
    loop_.Stop();
    loop_ = StartSequence(Loop(from, to, delay, true));
}

// For a parent spanning x 200 to 500, from -0.2 to 1.2 gives start 140 and distance 420. Taking
// the least and greatest corner also copes with a rotated parent.
std::pair<float, float> GlintScript::AcrossParent(float from, float to) const {
    const Node* parent = GetNode().Parent();
    if (!parent) return {from, to - from};
    float left = 0, right = 0;
    bool first = true;
    for (const Vec2 corner : parent->Rect().WorldCorners()) {
        left = first ? corner.x : std::min(left, corner.x);
        right = first ? corner.x : std::max(right, corner.x);
        first = false;
    }
    const float width = right - left;
    return {left + from * width, (to - from) * width};
}

Sequence GlintScript::Loop(float startPosX, float endPosX, float delay, bool inParentWidths) {
    for (;;) {
        if (inParentWidths) {
            const auto [start, distance] = AcrossParent(startPosX, endPosX);
            Begin(start, distance);
        } else {
            Begin(startPosX, endPosX);
        }
        // Begin does not wait for the sweep, so the delay counts from one sweep's start to the
        // next.
        co_await WaitAmbient(delay);
    }
}

void GlintScript::Stop() {
    // This stops whatever the parent's fader is running, a fade included.
    if (Fader* f = fader.Get()) f->StopAllSequences();
    StopAllSequences();
    loop_ = {};
}

}  // namespace torvane
