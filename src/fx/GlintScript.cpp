#include "fx/GlintScript.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "fx/Fader.h"
#include "fx/Lerper.h"

namespace torvane {

void GlintScript::Awake() {
    Node& n = GetNode();
    image = n.GetComponent<Image>();
    lerper = n.GetComponent<Lerper>();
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
    const Vec3 now = rt.Position();
    _glintStartPosition = {startPosX, now.y, now.z};
    Lerper* l = lerper.Get();
    if (!l) return;
    if (Image* img = image.Get()) img->SetEnabled(true);
    l->Begin(Lerper::LerpStyle::Smootherstep, {1, 0, 0}, _glintStartPosition, endPosX);
}

void GlintScript::LoopGlint(float startPosX, float endPosX, float delay) {
    loop_.Stop();
    loop_ = StartSequence(Loop(startPosX, endPosX, delay));
}

Sequence GlintScript::Loop(float startPosX, float endPosX, float delay) {
    for (;;) {
        Begin(startPosX, endPosX);
        co_await WaitAmbient(delay);
    }
}

void GlintScript::Stop() {
    if (Fader* f = fader.Get()) f->StopAllSequences();
    StopAllSequences();
    loop_ = {};
}

}  // namespace torvane
