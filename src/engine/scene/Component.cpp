#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

World* Component::GetWorld() const { return node_ ? node_->GetWorld() : nullptr; }

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !node_->ActiveInHierarchy()) return;
    if (enabled)
        node_->ComponentActivated(*this);
    else
        node_->ComponentDeactivated(*this);
    MarkDirty();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    World* w = GetWorld();
    if (!w || !IsActiveAndEnabled()) return {};
    return w->GetScheduler().Start(std::move(sequence), this, node_->Name());
}

void Component::StopAllSequences() {
    if (World* w = GetWorld()) w->GetScheduler().StopOwner(this);
}

void Component::SetWantsUpdate(bool wants) {
    wantsUpdate_ = wants;
    if (World* w = GetWorld()) w->SetUpdating(*this, wants, false);
}

void Component::SetWantsLateUpdate(bool wants) {
    wantsLateUpdate_ = wants;
    if (World* w = GetWorld()) w->SetUpdating(*this, wants, true);
}

void Component::MarkDirty() const {
    if (World* w = GetWorld()) w->MarkDirty();
}

}  // namespace torvane
