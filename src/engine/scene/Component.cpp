/*
 * Passes a component's requests on to its node, which switches it on and off, and to the world,
 * which handles its sequences, update calls and redraws. Outside a world the wishes for updates
 * are still recorded, but nothing is started or listed.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

Component::~Component() {
    // ComponentRefs share this slot, so clearing it makes them all read null.
    if (life_) *life_ = nullptr;
}

const std::shared_ptr<Component*>& Component::LifeSlot() const {
    // Made on first use, so a component that nobody refers to costs no allocation.
    if (!life_) life_ = std::make_shared<Component*>(const_cast<Component*>(this));
    return life_;
}

World* Component::GetWorld() const {
    return node_ ? node_->GetWorld() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ && node_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !awake_) return;
    // enabledCalled_ keeps the two calls paired: no second activation, and no deactivation without
    // an activation before it.
    if (enabled && !enabledCalled_ && node_->LiveInHierarchy())
        node_->ComponentActivated(*this);
    else if (!enabled && enabledCalled_)
        node_->ComponentDeactivated(*this);
    MarkDirty();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    World* w = GetWorld();
    if (!w || !IsActiveAndEnabled()) return {};
    ownsSequences_ = true;
    return w->GetScheduler().Start(std::move(sequence), this, node_->Name());
}

void Component::StopAllSequences() {
    StopOwnSequences();
}

void Component::StopOwnSequences() {
    if (!ownsSequences_) return;
    if (World* w = GetWorld()) w->GetScheduler().StopOwner(this);
    ownsSequences_ = false;
}

void Component::SetWantsUpdate(bool wants) {
    wantsUpdate_ = wants;
    // The last argument picks the list: false for Update, true for LateUpdate.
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
