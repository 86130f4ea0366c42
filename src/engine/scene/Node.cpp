#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace torvane {

Node::Node(std::string name) : name_(std::move(name)), rect_(*this) {}

Node::~Node() {
    destroying_ = true;
    const bool active = ActiveInHierarchy();
    for (auto& c : components_) {
        if (c->enabledCalled_) ComponentDeactivated(*c);
        else if (world_) world_->GetScheduler().StopOwner(c.get());
    }
    (void)active;
    for (auto& c : components_) c->OnDestroy();
    if (world_) world_->GetScheduler().StopOwner(this);
    // Children go first so their components still see a live parent.
    children_.clear();
    if (world_) {
        for (auto& c : components_) world_->Unregister(*c);
        std::erase(world_->destroyQueue_, this);
        world_->MarkDirty();
    }
    components_.clear();
}

std::string Node::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    const bool wasActive = raw->ActiveInHierarchy();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (raw->world_ != world_) raw->SetWorld(world_);
    const bool nowActive = raw->ActiveInHierarchy();
    if (wasActive != nowActive) raw->NotifyActivation(nowActive);
    if (world_) world_->MarkDirty();
    return *raw;
}

Node& Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

std::unique_ptr<Node> Node::SetParent(Node* newParent, bool keepWorldPosition) {
    if (newParent == parent_ && newParent) return nullptr;
    if (newParent && (newParent == this || newParent->IsDescendantOf(*this))) {
        Log::Errorf("Cannot move {} under its own descendant {}", name_, newParent->name_);
        return nullptr;
    }
    const Vec3 worldPos = rect_.Position();
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
        if (parent_->world_) parent_->world_->MarkDirty();
    } else {
        Log::Errorf("SetParent on {}: a parentless node is owned elsewhere", name_);
        return nullptr;
    }
    const bool wasActive = ActiveInHierarchy();
    parent_ = nullptr;
    if (!newParent) {
        if (wasActive) NotifyActivation(false);
        SetWorld(nullptr);
        return self;
    }
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (world_ != newParent->world_) SetWorld(newParent->world_);
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) NotifyActivation(nowActive);
    if (keepWorldPosition) rect_.SetPosition(worldPos);
    if (world_) world_->MarkDirty();
    return nullptr;
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    auto owned = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(owned));
    if (world_) world_->MarkDirty();
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Node::IsDescendantOf(const Node& other) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDescendant(std::string_view name, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return nullptr;
    if (name_ == name) return const_cast<Node*>(this);
    for (auto& c : children_)
        if (Node* found = c->FindDescendant(name, includeInactive)) return found;
    return nullptr;
}

std::vector<Node*> Node::FindAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<Node*> out;
    auto visit = [&](auto& self, const Node& n) -> void {
        if (!includeInactive && !n.activeSelf_) return;
        if (n.tag_ == tag) out.push_back(const_cast<Node*>(&n));
        for (auto& c : n.children_) self(self, *c);
    };
    visit(visit, *this);
    return out;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    const bool now = ActiveInHierarchy();
    if (was != now) NotifyActivation(now);
    if (world_) world_->MarkDirty();
}

void Node::NotifyActivation(bool nowActive) {
    if (!nowActive && world_) world_->GetScheduler().StopOwner(this);
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.enabled_) continue;
        if (nowActive && !c.enabledCalled_) ComponentActivated(c);
        else if (!nowActive && c.enabledCalled_) ComponentDeactivated(c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->NotifyActivation(nowActive);
}

void Node::ComponentActivated(Component& c) {
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.started_ && world_) world_->QueueStart(c);
}

void Node::ComponentDeactivated(Component& c) {
    if (world_) world_->GetScheduler().StopOwner(&c);
    c.enabledCalled_ = false;
    c.OnDisable();
}

void Node::Attach(std::unique_ptr<Component> owned) {
    Component& c = *owned;
    c.node_ = this;
    components_.push_back(std::move(owned));
    if (world_) world_->Register(c);
    c.awake_ = true;
    c.Awake();
    if (c.enabled_ && ActiveInHierarchy() && !c.enabledCalled_) ComponentActivated(c);
    if (world_) world_->MarkDirty();
}

void Node::RemoveComponent(Component& c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it == components_.end()) return;
    if (c.enabledCalled_) ComponentDeactivated(c);
    c.OnDestroy();
    if (world_) world_->Unregister(c);
    components_.erase(it);
}

void Node::SetWorld(World* w) {
    if (world_ == w) return;
    if (world_) {
        world_->GetScheduler().StopOwner(this);
        for (auto& c : components_) {
            world_->GetScheduler().StopOwner(c.get());
            world_->Unregister(*c);
        }
    }
    world_ = w;
    if (world_) {
        for (auto& c : components_) {
            world_->Register(*c);
            if (c->enabledCalled_ && !c->started_) world_->QueueStart(*c);
        }
    }
    for (auto& ch : children_) ch->SetWorld(w);
}

SequenceHandle Node::StartSequence(Sequence sequence) {
    if (!world_ || !ActiveInHierarchy()) return {};
    return world_->GetScheduler().Start(std::move(sequence), this, name_);
}

void Node::StopAllSequences() {
    if (world_) world_->GetScheduler().StopOwner(this);
}

void Node::Destroy() {
    if (pendingDestroy_ || destroying_) return;
    pendingDestroy_ = true;
    if (world_ && parent_) {
        world_->QueueDestroy(*this);
        return;
    }
    if (parent_) {
        auto owned = SetParent(nullptr);
        owned.reset();
    }
}

}  // namespace torvane
