#pragma once
// Base of everything that lives on a node: images, labels, buttons, effects and
// the game's controllers. The World calls the hooks on the game thread:
//   Awake     once, when the component is added;
//   OnEnable  each time it becomes active and enabled (also right after Awake);
//   Start     once, at the start of the first frame in which it is active;
//   Update    every frame while active, if it asked for updates;
//   LateUpdate after the sequences ran, before layout and drawing;
//   OnDisable when it stops being active (its sequences are stopped first);
//   OnDestroy once, before it is deleted.
// Draw only reads state: drawing never changes the game.
#include <string>

#include "engine/core/Sequence.h"

namespace torvane {

class Node;
class World;
class DrawList;

class Component {
public:
    virtual ~Component() = default;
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

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Asks for Update/LateUpdate calls. Cheap to toggle; the loop idles when
    // nothing wants updates and no sequence runs.
    void SetWantsUpdate(bool wants);
    void SetWantsLateUpdate(bool wants);
    // Tells the renderer something visible changed.
    void MarkDirty() const;

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awake_ = false;
    bool enabledCalled_ = false;
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
};

}  // namespace torvane
