#include "engine/scene/DrawSlot.h"

#include "engine/scene/World.h"

namespace torvane {

void DrawSlot::SetTarget(Node* target) {
    if (target) target->SetDrawnElsewhere(true);
    target_ = target;
    MarkDirty();
}

void DrawSlot::Draw(DrawList& out) const {
    const Node* target = target_.Get();
    const World* world = GetWorld();
    // A target that is switched off draws nothing, as it would in place.
    if (target && world && target->ActiveInHierarchy()) world->DrawSubtree(*target, out);
}

}  // namespace torvane
