#pragma once
// Base of everything that lives on a node: images, labels, buttons, effects and
// the game's controllers. The World calls the hooks on the game thread:
//   Awake     once, when the component is in a world: at once when added to a
//             node that already is, else when its node enters one (a scene
//             builder's tree wakes when the scene is installed; every Awake of
//             that tree runs before any of its OnEnable);
//   OnEnable  each time it becomes active and enabled in a world;
//   Start     once, at the start of the first frame in which it is active;
//   Update    every frame while active, if it asked for updates;
//   LateUpdate after the sequences ran, before layout and drawing;
//   OnDisable when it stops being active (its sequences are stopped first);
//   OnDestroy once, before it is deleted (only if it woke).
// A node marked for destruction is not switched on again, and its components
// get no Start or Update in the frame that remains.
// Draw only reads state: drawing never changes the game.
#include <memory>
#include <string>

#include "engine/core/Sequence.h"

namespace torvane {

class Node;
class World;
class DrawList;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node_; }
    // Null while the node is outside a world.
    World* GetWorld() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Starts a timed sequence owned by this component: it stops when the
    // component is disabled, its node deactivated or destroyed. Returns an
    // empty handle (and runs nothing) when the component is not active.
    SequenceHandle StartSequence(Sequence sequence);
    void StopAllSequences();

    virtual void Draw(DrawList&) const {}

    // The slot a ComponentRef reads; it turns null when this component is deleted.
    const std::shared_ptr<Component*>& LifeSlot() const;

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A child of this node was added, removed, reordered, shown, hidden or
    // resized. Layout groups listen; called only on awake components.
    virtual void OnChildrenChanged() {}
    // Called after the node's children drew, for components that asked with
    // SetDrawsAfterChildren (a canvas closes the view it opened).
    virtual void DrawAfterChildren(DrawList&) const {}

    // Asks for Update/LateUpdate calls. Cheap to toggle; the loop idles when
    // nothing wants updates and no sequence runs.
    void SetWantsUpdate(bool wants);
    void SetWantsLateUpdate(bool wants);
    void SetDrawsAfterChildren(bool draws) { drawsAfterChildren_ = draws; }
    // Tells the renderer something visible changed.
    void MarkDirty() const;

private:
    void StopOwnSequences();

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    mutable std::shared_ptr<Component*> life_;
    bool enabled_ = true;
    bool started_ = false;
    bool awake_ = false;
    // OnEnable ran and OnDisable has not: the component is live in a world.
    bool enabledCalled_ = false;
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    bool drawsAfterChildren_ = false;
    // Started a sequence since its last stop (see Node::ownsSequences_).
    bool ownsSequences_ = false;
    // Positions in the world's start, update and late-update lists (-1: not
    // listed), so listing and unlisting cost nothing however many components exist.
    int startSlot_ = -1;
    int updateSlot_ = -1;
    int lateSlot_ = -1;
};

// A non-owning reference to a component that reads null once the component is
// deleted: for event systems, buttons' targets and anything that outlives what
// it points at.
template <typename T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component) {  // NOLINT: converting on purpose
        if (component) slot_ = component->LifeSlot();
    }
    T* Get() const { return slot_ && *slot_ ? static_cast<T*>(*slot_) : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ComponentRef& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { slot_.reset(); }

private:
    std::shared_ptr<Component*> slot_;
};

}  // namespace torvane
