#include "scene/TutorialPointer.h"

#include <cmath>

#include "engine/scene/World.h"

namespace torvane {

void TutorialPointer::SetTarget(Node* target) {
    _target = target;
    SetWantsLateUpdate(target != nullptr);
    LateUpdate();
}

void TutorialPointer::OnEnable() { SetWantsLateUpdate(_target.Get() != nullptr); }

void TutorialPointer::LateUpdate() {
    Node* target = _target.Get();
    Node* parent = GetNode().Parent();
    World* world = GetWorld();
    if (!target || !parent || !world) return;
    const auto c = target->Rect().WorldCorners();
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    const Vec2 scale = parent->Rect().LossyScale();
    // A slow bob of a few pixels: enough to catch the eye, never enough to hide the card.
    const float bob = 10.0f * (0.5f + 0.5f * std::sin(static_cast<float>(world->GetClock().UnscaledTime()) * 5.0f));
    // Low on the screen (the hand) the finger hangs down from above, so it
    // never leaves the window; higher up it reaches up from below.
    const bool low = centre.y < world->ScreenSize().y * 0.5f;
    const float flip = low ? -1.0f : 1.0f;
    const Vec2 offset{(Offset.x + bob * 0.6f) * scale.x, (Offset.y - bob) * flip * scale.y};
    RectTransform& rt = GetNode().Rect();
    if (rt.LocalScale().y != flip) rt.SetLocalScale({1, flip, 1});
    rt.SetPosition({centre + offset, rt.Position().z});
}

}  // namespace torvane
