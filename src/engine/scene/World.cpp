#include "engine/scene/World.h"

#include <algorithm>

namespace torvane {

World::World()
    : sceneRoot_(std::make_unique<Node>("SceneRoot")), persistentRoot_(std::make_unique<Node>("PersistentRoot")) {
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
    if (!root) root = std::make_unique<Node>("SceneRoot");
    if (sceneRoot_) {
        if (sceneRoot_->ActiveInHierarchy()) sceneRoot_->NotifyActivation(false);
        retired_.push_back(std::move(sceneRoot_));
    }
    sceneRoot_ = std::move(root);
    sceneRoot_->SetWorld(this);
    MarkDirty();
}

void World::SetScreenSize(Vec2 size) {
    if (size == screen_) return;
    screen_ = size;
    MarkDirty();
    ScreenResized.Emit(size);
}

void World::Dispatch(const InputEvent& e) {
    if (InputHandler) InputHandler(e);
    if (e.type == InputEvent::Type::KeyDown && e.key == Key::Back) BackPressed.Emit();
}

void World::Register(Component& c) {
    if (c.wantsUpdate_) SetUpdating(c, true, false);
    if (c.wantsLateUpdate_) SetUpdating(c, true, true);
}

void World::Unregister(Component& c) {
    auto clear = [&](std::vector<Component*>& v) {
        for (auto& p : v)
            if (p == &c) p = nullptr;
    };
    clear(updaters_);
    clear(lateUpdaters_);
    clear(pendingStart_);
    scheduler_.StopOwner(&c);
}

void World::SetUpdating(Component& c, bool wants, bool late) {
    auto& list = late ? lateUpdaters_ : updaters_;
    auto it = std::find(list.begin(), list.end(), &c);
    if (wants && it == list.end()) list.push_back(&c);
    if (!wants && it != list.end()) *it = nullptr;
}

void World::QueueStart(Component& c) {
    if (std::find(pendingStart_.begin(), pendingStart_.end(), &c) == pendingStart_.end())
        pendingStart_.push_back(&c);
}

void World::QueueDestroy(Node& n) { destroyQueue_.push_back(&n); }

void World::Update() {
    inUpdate_ = true;
    // Start runs once, before the first Update of the frame the component is active in.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });

    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c && c->wantsUpdate_ && c->started_ && c->IsActiveAndEnabled()) c->Update();
    }
    scheduler_.Step();
    for (std::size_t i = 0; i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->wantsLateUpdate_ && c->IsActiveAndEnabled()) c->LateUpdate();
    }
    std::erase(updaters_, nullptr);
    std::erase(lateUpdaters_, nullptr);
    inUpdate_ = false;
}

void World::Draw(DrawList& out) const {
    out.Clear();
    if (sceneRoot_) DrawNode(*sceneRoot_, out);
    if (persistentRoot_) DrawNode(*persistentRoot_, out);
}

void World::DrawNode(const Node& n, DrawList& out) const {
    if (!n.activeSelf_) return;
    for (auto& c : n.components_)
        if (c->enabled_) c->Draw(out);
    for (auto& ch : n.children_) DrawNode(*ch, out);
}

void World::EndFrame() {
    scheduler_.EndOfFrame();
    while (!destroyQueue_.empty()) {
        Node* n = destroyQueue_.back();
        destroyQueue_.pop_back();
        auto owned = n->SetParent(nullptr);
        owned.reset();
    }
    retired_.clear();
}

void World::Step(float realSeconds) {
    Advance(realSeconds);
    Update();
    EndFrame();
}

std::optional<double> World::SecondsUntilWake() const {
    auto any = [](const std::vector<Component*>& v, bool late) {
        return std::any_of(v.begin(), v.end(), [late](Component* c) {
            return c && (late ? c->wantsLateUpdate_ : c->wantsUpdate_) && c->IsActiveAndEnabled();
        });
    };
    if (!pendingStart_.empty() || !destroyQueue_.empty() || any(updaters_, false)) return 0.0;
    return scheduler_.SecondsUntilWake();
}

Node* World::FindAnywhere(std::string_view name) const {
    if (Node* n = sceneRoot_->FindDescendant(name)) return n;
    return persistentRoot_->FindDescendant(name);
}

}  // namespace torvane
