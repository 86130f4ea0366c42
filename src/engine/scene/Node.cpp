/*
 * Implements the scene tree: nodes own their children and components, move between parents and
 * worlds, and run the components' life-cycle hooks as they go. Hooks follow from being live, which
 * means in a world with this node and its ancestors all active and none marked for destruction.
 * Sync pushes that state down a subtree and calls OnEnable or OnDisable only where a component's
 * recorded state differs. Entering a world goes through SetWorld, which registers the whole
 * subtree first, then runs Awake, then OnEnable. Destroy only marks and queues a node; the
 * teardown itself is in the destructor.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace torvane {

Node::Node(std::string name) : name_(std::move(name)), rect_(*this) {}

Node::~Node() {
    // From here on ChildrenChanged calls no hooks and Destroy returns at once, so neither acts on
    // a half-dismantled node.
    destroying_ = true;
    // Everything goes dark first, while the world can still stop sequences.
    if (world_) Sync(false);
    // Children go before this node's components, so theirs still see a live
    // parent; moved out first so nobody walks a vector being cleared.
    {
        auto children = std::move(children_);
        children_.clear();
        while (!children.empty()) children.pop_back();
    }
    // A component that never entered a world had no Awake, so it gets no OnDestroy either.
    for (auto& c : components_)
        if (c->awake_) c->OnDestroy();
    if (world_) {
        // An OnDestroy above may have started a sequence, so they are stopped once more before the
        // world loses sight of this node.
        StopOwnSequences();
        for (auto& c : components_) world_->Unregister(*c);
        std::erase(world_->destroyQueue_, this);
        world_->MarkDirty();
    }
    auto components = std::move(components_);
    components_.clear();
    components.clear();
    if (life_) *life_ = nullptr;
}

// The slot is created on first request and can outlive the node. The destructor writes null
// through it, so whoever kept a copy of the shared pointer can tell that the node is gone.
const std::shared_ptr<Node*>& Node::LifeSlot() const {
    if (!life_) life_ = std::make_shared<Node*>(const_cast<Node*>(this));
    return life_;
}

// The result begins with the topmost node's own name, whereas Find starts at the children, so a
// full path handed to the topmost node's Find must drop its first part.
std::string Node::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    if (raw->parent_) {
        // A unique_ptr with a parent would be owned twice; refuse loudly.
        Log::Errorf("AddChild: {} already has a parent", raw->name_);
        child.release();
        return *raw;
    }
    raw->parent_ = this;
    raw->rect_.Forget();
    raw->siblingHint_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(std::move(child));
    // SetWorld wakes and enables components that are new to the game. Those already woken in an
    // earlier world are not woken again, and the Sync after it is what gives them OnEnable.
    if (raw->world_ != world_) raw->SetWorld(world_);
    if (world_) raw->Sync(raw->LiveInHierarchy());
    ChildrenChanged();
    if (world_) world_->MarkDirty();
    return *raw;
}

Node& Node::CreateChild(std::string name) {
    return AddChild(std::make_unique<Node>(std::move(name)));
}

// Ownership comes back to the caller only when detaching with a null parent; dropping that result
// destroys the node. A null result means either that the move was done or that it was refused.
std::unique_ptr<Node> Node::SetParent(Node* newParent, bool keepWorldPosition) {
    if (newParent == parent_ && newParent) return nullptr;
    if (newParent && (newParent == this || newParent->IsDescendantOf(*this))) {
        Log::Errorf("Cannot move {} under its own descendant {}", name_, newParent->name_);
        return nullptr;
    }
    if (!parent_) {
        Log::Errorf("SetParent on {}: a parentless node is owned elsewhere", name_);
        return nullptr;
    }
    // Only a move that keeps the world place pays for finding it.
    const Vec3 worldPos = keepWorldPosition ? rect_.Position() : Vec3{};
    const float worldRotation = keepWorldPosition ? rect_.WorldRotation() : 0.0f;
    const Vec2 worldScale = keepWorldPosition ? rect_.LossyScale() : Vec2{};
    // Read before parent_ changes, because the answer depends on the old ancestors.
    const bool wasLive = LiveInHierarchy();

    Node* oldParent = parent_;
    auto& siblings = oldParent->children_;
    const auto it = siblings.begin() + SiblingIndex();
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    World* oldWorld = world_;
    parent_ = newParent;
    rect_.Forget();

    if (!newParent) {
        SetWorld(nullptr);
        oldParent->ChildrenChanged();
        if (oldWorld) oldWorld->MarkDirty();
        return self;
    }
    siblingHint_ = static_cast<std::uint32_t>(newParent->children_.size());
    newParent->children_.push_back(std::move(self));
    const bool worldChanged = world_ != newParent->world_;
    if (worldChanged) SetWorld(newParent->world_);
    // A move between two live parents in one world skips this, so its components see no OnDisable
    // and OnEnable pair.
    if (worldChanged || wasLive != LiveInHierarchy()) Sync(LiveInHierarchy());
    if (keepWorldPosition) {
        const float parentRotation = newParent->rect_.WorldRotation();
        const Vec2 parentScale = newParent->rect_.LossyScale();
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5. A parent scale of 0
        // cannot be divided out, so the world value is used as it is.
        auto ratio = [](float a, float b) { return b == 0 ? a : a / b; };
        const Vec3 local = rect_.LocalScale();
        rect_.SetLocalRotation(worldRotation - parentRotation);
        rect_.SetLocalScale(
            {ratio(worldScale.x, parentScale.x), ratio(worldScale.y, parentScale.y), local.z});
        rect_.SetPosition(worldPos);
    }
    oldParent->ChildrenChanged();
    newParent->ChildrenChanged();
    if (oldWorld && oldWorld != world_) oldWorld->MarkDirty();
    if (world_) world_->MarkDirty();
    return nullptr;
}

// Each hint is checked against the slot it names, so a stale one costs a search but never gives a
// wrong place. Finding the node also corrects its hint, which ArrangeChildren relies on. A
// parentless node reports 0.
int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    // Piles ask for the place of each card again and again; where it was
    // last found is where it mostly still is.
    const std::size_t hint = siblingHint_;
    if (hint < s.size() && s[hint].get() == this) return static_cast<int>(hint);
    // A sibling moved past it: one place either way.
    if (hint + 1 < s.size() && s[hint + 1].get() == this) return static_cast<int>(siblingHint_ = hint + 1);
    if (hint > 0 && hint - 1 < s.size() && s[hint - 1].get() == this)
        return static_cast<int>(siblingHint_ = hint - 1);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) {
            siblingHint_ = static_cast<std::uint32_t>(i);
            return static_cast<int>(i);
        }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = SiblingIndex();
    // Out-of-range places go to the nearer end; the list holds at least this node, so the upper
    // bound is not negative.
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    // Only the siblings between the two places shift.
    auto owned = std::move(s[from]);
    if (from < index)
        std::move(s.begin() + from + 1, s.begin() + index + 1, s.begin() + from);
    else
        std::move_backward(s.begin() + index, s.begin() + from, s.begin() + from + 1);
    // Moving B to place 3 in A B C D slides C and D down and gives A C D B. The slid siblings keep
    // hints that are off by one, which SiblingIndex finds in the neighbouring slot.
    s[index] = std::move(owned);
    siblingHint_ = static_cast<std::uint32_t>(index);
    parent_->ChildrenChanged();
    if (world_) world_->MarkDirty();
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Puts the nodes of order side by side from place first on; the other children from there on
// follow in their old order, and those before first stay put. The whole order is checked before
// anything moves, so a refused call leaves the children as they were.
void Node::ArrangeChildren(std::span<Node* const> order, std::size_t first) {
    auto& s = children_;
    // Comparing with the remaining room, instead of adding first and the count, cannot overflow.
    if (first > s.size() || order.size() > s.size() - first) {
        Log::Errorf("ArrangeChildren on {}: {} children from place {} do not fit in {}", name_, order.size(), first,
                    s.size());
        return;
    }
    bool moved = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Node* n = order[i];
        if (!n || n->parent_ != this || static_cast<std::size_t>(n->SiblingIndex()) < first) {
            Log::Errorf("ArrangeChildren on {}: entry {} is not a child at or after place {}", name_, i, first);
            return;
        }
        moved = moved || s[first + i].get() != n;
    }
    // An order that already holds sends no notification, so it triggers no new layout.
    if (!moved) return;
    // Lifted out, the rest close up towards the end, and the run drops into
    // the gap left at its start: no sibling moves more than once.
    std::vector<std::unique_ptr<Node>> run;
    run.reserve(order.size());
    for (Node* n : order) {
        // The check above left each hint on its node's true place.
        auto& slot = s[n->siblingHint_];
        if (!slot) {
            // Twice in the order: put back what was lifted, as it stood.
            Log::Errorf("ArrangeChildren on {}: {} is named twice", name_, n->name_);
            for (auto& lifted : run) s[lifted->siblingHint_] = std::move(lifted);
            return;
        }
        run.push_back(std::move(slot));
    }
    // With A B C D E, first 1 and order D B, lifting leaves A _ C _ E. Walking from the back, E
    // stays and C moves to place 3, which frees places 1 and 2 for D and B: A D B C E.
    std::size_t write = s.size();
    for (std::size_t read = s.size(); read-- > first;)
        if (s[read]) s[--write] = std::move(s[read]);
    std::move(run.begin(), run.end(), s.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i = first; i < s.size(); ++i) s[i]->siblingHint_ = static_cast<std::uint32_t>(i);
    ChildrenChanged();
    if (world_) world_->MarkDirty();
}

bool Node::IsDescendantOf(const Node& other) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

// Each part picks the first child of that name, active or not, and there is no going back: if a
// later namesake holds the rest of the path, the result is null. An empty path gives this node.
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

// Searches depth first, starting with this node. Without includeInactive an inactive node hides
// its whole subtree, but the ancestors of the starting node are not looked at.
Node* Node::FindDescendant(std::string_view name, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return nullptr;
    if (name_ == name) return const_cast<Node*>(this);
    for (auto& c : children_)
        if (Node* found = c->FindDescendant(name, includeInactive)) return found;
    return nullptr;
}

std::vector<Node*> Node::FindAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<Node*> out;
    // The lambda receives itself as an argument because it cannot name itself to recurse. Parents
    // come before their children in the result.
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

// Stricter than ActiveInHierarchy: a node outside a world, or at or below one marked for
// destruction, is not live even if all its flags are on.
bool Node::LiveInHierarchy() const {
    if (!world_) return false;
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_ || n->pendingDestroy_) return false;
    return true;
}

void Node::ChangeActive(bool active) {
    // Live before and after differ only in this node's own flag.
    const bool liveAbove = world_ && !pendingDestroy_ && (!parent_ || parent_->LiveInHierarchy());
    activeSelf_ = active;
    // Below an ancestor that is not live nothing can switch on or off, so only the flag is kept;
    // the ancestor's own Sync reads it later.
    if (liveAbove) Sync(active);
    if (parent_) parent_->ChildrenChanged();
    if (world_) world_->MarkDirty();
}

void Node::Sync(bool live) {
    if (!live) StopOwnSequences();
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // The reference survives a hook that grows the vector, since the component itself lives on
        // the heap.
        Component& c = *components_[i];
        const bool want = live && c.enabled_ && c.awake_;
        if (want && !c.enabledCalled_)
            ComponentActivated(c);
        else if (!want && c.enabledCalled_)
            ComponentDeactivated(c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node& ch = *children_[i];
        ch.Sync(live && ch.activeSelf_ && !ch.pendingDestroy_);
    }
}

void Node::ChildrenChanged() {
    if (destroying_) return;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->awake_) components_[i]->OnChildrenChanged();
}

void Node::ComponentActivated(Component& c) {
    // Set before the hook, so a Sync set off from inside OnEnable does not enable the component a
    // second time.
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.started_ && world_) world_->QueueStart(c);
}

void Node::StopOwnSequences() {
    // Nodes that never started a sequence skip the scheduler altogether.
    if (!ownsSequences_) return;
    if (world_) world_->GetScheduler().StopOwner(this);
    ownsSequences_ = false;
}

void Node::ComponentDeactivated(Component& c) {
    c.StopOwnSequences();
    c.enabledCalled_ = false;
    c.OnDisable();
}

void Node::Attach(std::unique_ptr<Component> owned) {
    Component& c = *owned;
    c.node_ = this;
    components_.push_back(std::move(owned));
    if (!world_) return;  // wakes when the node enters a world
    world_->Register(c);
    c.awake_ = true;
    c.Awake();
    // Awake may already have caused a Sync that enabled the component, or have switched it off, so
    // both flags are read after it.
    if (c.enabled_ && !c.enabledCalled_ && LiveInHierarchy()) ComponentActivated(c);
    if (world_) world_->MarkDirty();
}

void Node::RemoveComponent(Component& c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it == components_.end()) return;
    if (c.enabledCalled_) ComponentDeactivated(c);
    // The hooks run while the component is still in the list and registered. The erase at the end
    // frees it, and c must not be used after that.
    if (c.awake_) c.OnDestroy();
    if (world_) world_->Unregister(c);
    // Erase by identity again: OnDestroy may have added components.
    auto again = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &c; });
    components_.erase(again);
    if (world_) world_->MarkDirty();
}

void Node::SetWorld(World* w) {
    if (world_ == w) return;
    // A root lays out in the screen of its world.
    rect_.Forget();
    // Done while world_ is still the old one, so its scheduler can stop the sequences and
    // OnDisable still sees that world.
    if (world_) Sync(false);
    std::vector<Component*> toWake;
    CollectWorld(w, toWake);
    // Every Awake of the arriving tree runs before any of its OnEnable, so
    // singletons are registered before anybody looks for them. Awake may move
    // nodes (a singleton goes to the persistent root) but must not delete
    // components; node deletion is deferred, so that is safe.
    for (Component* c : toWake) {
        c->awake_ = true;
        c->Awake();
    }
    // An Awake may have enabled a component already or moved its node, so the state is read afresh
    // through the component's own node.
    for (Component* c : toWake)
        if (c->enabled_ && !c->enabledCalled_ && c->node_->LiveInHierarchy())
            c->node_->ComponentActivated(*c);
}

void Node::CollectWorld(World* w, std::vector<Component*>& toWake) {
    if (world_) {
        StopOwnSequences();
        for (auto& c : components_) world_->Unregister(*c);
        std::erase(world_->destroyQueue_, this);
        world_->MarkDirty();
    }
    world_ = w;
    if (world_) {
        for (auto& c : components_) {
            world_->Register(*c);
            if (!c->awake_)
                toWake.push_back(c.get());
            else if (c->enabledCalled_ && !c->started_)
                world_->QueueStart(*c);
        }
        // Destroy on a node without a world could only set the mark; the queueing is made up for
        // here.
        if (pendingDestroy_ && parent_) world_->QueueDestroy(*this);
    }
    for (auto& ch : children_) ch->CollectWorld(w, toWake);
}

SequenceHandle Node::StartSequence(Sequence sequence) {
    if (!world_ || !ActiveInHierarchy()) return {};
    ownsSequences_ = true;
    // This node is the owner key that StopOwnSequences later passes to StopOwner.
    return world_->GetScheduler().Start(std::move(sequence), this, name_);
}

void Node::StopAllSequences() {
    StopOwnSequences();
}

// Calls no hook and frees nothing, so the node stays among its parent's children for now. It stops
// counting as live at once, and a second call does nothing.
void Node::Destroy() {
    if (pendingDestroy_ || destroying_) return;
    pendingDestroy_ = true;
    if (world_ && parent_) world_->QueueDestroy(*this);
}

}  // namespace torvane
