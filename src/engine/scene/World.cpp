/*
 * Runs the game's frame over two node trees, one for the current scene and one that outlives scene
 * loads. Components reach it through three lists of raw pointers (waiting to start, updating, late
 * updating), and each component keeps its own index in every list. Leaving a list only empties the
 * slot, so the loops in Update can go on while components come and go, and Compact closes the gaps
 * once they are done. Deletion waits for EndFrame: queued nodes go first, then a pending scene
 * load is applied, then the replaced trees are freed.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"

namespace torvane {

World::World()
    : sceneRoot_(std::make_unique<Node>("SceneRoot")),
      persistentRoot_(std::make_unique<Node>("PersistentRoot")) {
    sceneRoot_->Rect().Stretch();
    persistentRoot_->Rect().Stretch();
    sceneRoot_->SetWorld(this);
    persistentRoot_->SetWorld(this);
}

World::~World() {
    // Scene first: its components may still look up the persistent singletons.
    retired_.clear();
    sceneRoot_.reset();
    persistentRoot_.reset();
    scheduler_.StopAll();
}

void World::ReplaceSceneRoot(std::unique_ptr<Node> root) {
    // A null root becomes an empty node, since SceneRoot() and FindAnywhere dereference the
    // pointer without a check.
    if (!root) root = std::make_unique<Node>("SceneRoot");
    if (sceneRoot_) {
        // Dark at once: nothing of the old scene updates or starts sequences in
        // what is left of the frame.
        sceneRoot_->activeSelf_ = false;
        sceneRoot_->Sync(false);
        // Kept alive until EndFrame clears retired_, because destroyQueue_ and the component lists
        // may still hold raw pointers into this tree.
        retired_.push_back(std::move(sceneRoot_));
    }
    sceneRoot_ = std::move(root);
    ++sceneCount_;
    sceneRoot_->Rect().Stretch();
    sceneRoot_->SetWorld(this);
    sceneRoot_->Sync(sceneRoot_->LiveInHierarchy());
    MarkDirty();
}

void World::SetScreenSize(Vec2 size) {
    if (size == screen_) return;
    screen_ = size;
    // The roots lay out in the screen; everything else follows from them.
    for (auto& retired : retired_) retired->rect_.Forget();
    if (sceneRoot_) sceneRoot_->rect_.Forget();
    if (persistentRoot_) persistentRoot_->rect_.Forget();
    MarkDirty();
    // Raised last, so a listener that asks for ScreenSize gets the new size, and the roots have
    // already dropped their old layout.
    ScreenResized.Emit(size);
}

void World::Dispatch(const InputEvent& e) {
    if (InputHandler) InputHandler(e);
    // The interceptor is asked only for a Back key press, after InputHandler has seen the event;
    // true from it stops the signal.
    if (e.type == InputEvent::Type::KeyDown && e.key == Key::Back && !(BackInterceptor && BackInterceptor()))
        BackPressed.Emit();
}

void World::Register(Component& c) {
    if (c.wantsUpdate_) SetUpdating(c, true, false);
    if (c.wantsLateUpdate_) SetUpdating(c, true, true);
}

namespace {

// Empties the slot instead of erasing it: with [A, B, C], taking out B leaves [A, null, C] and C's
// index 2 still holds. The slot is compared with the component first, so a stale index can't clear
// another's entry.
void Unlist(std::vector<Component*>& list, Component& c, int& slot) {
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == &c) list[slot] = nullptr;
    slot = -1;
}

// A slot of 0 or more means already listed, so adding twice does nothing. The push may reallocate
// the vector, which is why Update loops by index.
void List(std::vector<Component*>& list, Component& c, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&c);
}

}  // namespace

// Drops emptied slots and renumbers the rest; `keep` decides which stay.
template <typename Keep>
void World::Compact(std::vector<Component*>& list, int Component::*slot, Keep keep) {
    // Works in place, as the write position can't pass the read position: [A, null, C] becomes [A,
    // C] with slots 0 and 1.
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        if (!keep(*c)) {
            // Without the reset to -1, List would take the component for one still listed and
            // ignore it next time.
            c->*slot = -1;
            continue;
        }
        c->*slot = static_cast<int>(out);
        list[out++] = c;
    }
    list.resize(out);
}

void World::Unregister(Component& c) {
    updateListsHaveGaps_ = true;
    Unlist(updaters_, c, c.updateSlot_);
    Unlist(lateUpdaters_, c, c.lateSlot_);
    Unlist(pendingStart_, c, c.startSlot_);
    c.StopOwnSequences();
}

void World::SetUpdating(Component& c, bool wants, bool late) {
    auto& list = late ? lateUpdaters_ : updaters_;
    int& slot = late ? c.lateSlot_ : c.updateSlot_;
    if (wants) {
        List(list, c, slot);
    } else {
        updateListsHaveGaps_ = true;
        Unlist(list, c, slot);
    }
}

void World::QueueStart(Component& c) { List(pendingStart_, c, c.startSlot_); }

void World::QueueDestroy(Node& n) {
    // A node queued twice would be popped again by EndFrame after its deletion.
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), &n) == destroyQueue_.end())
        destroyQueue_.push_back(&n);
}

void World::Update() {
    inUpdate_ = true;
    // Start runs once, before the first Update of the frame the component is
    // active in. enabledCalled_ means live in this world; one switched off
    // before its Start is queued again when it comes back.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_ || !c->enabledCalled_ || c->node_->pendingDestroy_) continue;
        // Set before the call, so a Start that throws its component back into the queue doesn't
        // run a second time.
        c->started_ = true;
        c->Start();
    }
    // What stays is live but not started: its node awaits destruction, or it was enabled after the
    // loop had passed it. The others get slot -1 and can be queued again.
    Compact(pendingStart_, &Component::startSlot_,
            [](const Component& c) { return !c.started_ && c.enabledCalled_; });

    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c && c->wantsUpdate_ && c->started_ && c->enabledCalled_ && !c->node_->pendingDestroy_)
            c->Update();
    }
    // Sequences step between the two passes, so LateUpdate sees the positions and values they
    // leave this frame.
    scheduler_.Step();
    for (std::size_t i = 0; i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->wantsLateUpdate_ && c->enabledCalled_ && !c->node_->pendingDestroy_) c->LateUpdate();
    }
    // Most frames unlist nobody; then the lists have no gaps to close.
    if (updateListsHaveGaps_) {
        // Compacting renumbers slots, so it has to wait until both loops above are over.
        updateListsHaveGaps_ = false;
        Compact(updaters_, &Component::updateSlot_, [](const Component&) { return true; });
        Compact(lateUpdaters_, &Component::lateSlot_, [](const Component&) { return true; });
    }
    inUpdate_ = false;
}

void World::Draw(DrawList& out) const {
    out.Clear();
    if (sceneRoot_) DrawNode(*sceneRoot_, out);
    if (persistentRoot_) DrawNode(*persistentRoot_, out);
}

void World::DrawSubtree(const Node& n, DrawList& out) const { DrawNode(n, out, true); }

// Draws parents beneath children, then lets components that asked for it draw on top, in reverse
// order, so that they close like nested brackets. An inactive node hides its whole subtree. `here`
// is not handed on, so a child marked as drawn elsewhere is still skipped.
void World::DrawNode(const Node& n, DrawList& out, bool here) const {
    if (!n.activeSelf_ || (n.drawnElsewhere_ && !here)) return;
    bool after = false;
    for (auto& c : n.components_) {
        if (!c->enabled_) continue;
        c->Draw(out);
        after |= c->drawsAfterChildren_;
    }
    for (auto& ch : n.children_) DrawNode(*ch, out);
    if (after)
        for (auto it = n.components_.rbegin(); it != n.components_.rend(); ++it)
            if ((*it)->enabled_ && (*it)->drawsAfterChildren_) (*it)->DrawAfterChildren(out);
}

void World::EndFrame() {
    // Runs before the queue is emptied, so nodes these sequences destroy go in the same frame.
    scheduler_.EndOfFrame();
    while (!destroyQueue_.empty()) {
        Node* n = destroyQueue_.back();
        destroyQueue_.pop_back();
        // Detaching takes the node's whole subtree out of the queue as well.
        auto owned = n->SetParent(nullptr);
        owned.reset();
    }
    if (services_.scenes) services_.scenes->ApplyPending();
    retired_.clear();
}

void World::Step(float realSeconds) {
    Advance(realSeconds);
    Update();
    EndFrame();
}

// Any waiting start, destruction, live updater or scene load asks for a frame at once; otherwise
// the scheduler decides. Late updaters are not counted, so one alone does not keep frames coming.
std::optional<double> World::SecondsUntilWake() const {
    auto any = [](const std::vector<Component*>& v) {
        return std::any_of(v.begin(), v.end(),
                           [](Component* c) { return c && c->wantsUpdate_ && c->enabledCalled_; });
    };
    if (!pendingStart_.empty() || !destroyQueue_.empty() || any(updaters_)) return 0.0;
    if (services_.scenes && services_.scenes->HasPending()) return 0.0;
    return scheduler_.SecondsUntilWake();
}

Node* World::FindAnywhere(std::string_view name) const {
    if (Node* n = sceneRoot_->FindDescendant(name)) return n;
    return persistentRoot_->FindDescendant(name);
}

}  // namespace torvane
