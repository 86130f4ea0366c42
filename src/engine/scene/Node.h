#pragma once
// An element of the scene tree: a name, a tag, an active flag, ordered children
// (sibling order is draw order), components, and a RectTransform. A node owns
// its children and components. Scene builders make whole trees outside any
// world; their components wake when the tree is put into one. Destroy() is
// deferred to the end of the frame, so a sequence may destroy its own node.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Sequence.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

namespace torvane {

class World;

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // "Parent/Child" path from the root, for logs.
    std::string Path() const;

    // --- tree ---
    Node* Parent() const { return parent_; }
    World* GetWorld() const { return world_; }
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string name);
    // Moves this node under `newParent` (null: detach and return ownership).
    // With keepWorldPosition the pivot stays where it is on screen, and the
    // world rotation and scale are kept too. Moving a node under itself or a
    // descendant, or a root, is refused with an error line.
    std::unique_ptr<Node> SetParent(Node* newParent, bool keepWorldPosition = false);
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Puts `order`, distinct children of this node all standing at or after
    // place `first`, at places first, first + 1, ... in that order; the other
    // children keep their order around them. The same tree as calling
    // SetSiblingIndex(first + i) on each in turn, with at most one
    // children-changed notice. Anything else is refused with an error line.
    void ArrangeChildren(std::span<Node* const> order, std::size_t first = 0);
    bool IsDescendantOf(const Node& other) const;

    // Finds by a relative path "A/B/C" of child names; null when any step is missing.
    Node* Find(std::string_view path) const;
    // First node named `name` in this subtree (depth first, this node included).
    Node* FindDescendant(std::string_view name, bool includeInactive = true) const;
    std::vector<Node*> FindAllWithTag(std::string_view tag, bool includeInactive = false) const;

    // --- activity ---
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Active in hierarchy, in a world and not marked for destruction: what its
    // components need to be switched on.
    bool LiveInHierarchy() const;
    void SetActive(bool active) {
        if (activeSelf_ != active) ChangeActive(active);
    }

    // A node drawn elsewhere is left out where it stands in the tree and drawn
    // only by a DrawSlot pointing at it (the theme's particles live with the
    // long-lived theme manager but show behind the current screen's panels).
    bool DrawnElsewhere() const { return drawnElsewhere_; }
    void SetDrawnElsewhere(bool elsewhere) { drawnElsewhere_ = elsewhere; }

    // --- components ---
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto p = As<T>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto p = GetComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto p = n->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    void RemoveComponent(Component& c);

    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }

    // Sequences owned by the node itself (not by one of its components).
    SequenceHandle StartSequence(Sequence sequence);
    void StopAllSequences();

    // Marks the node for deletion at the end of the frame. Outside a world the
    // mark waits: the node goes at the end of the frame it enters one, or with
    // whatever owns it. A root is never deleted this way.
    void Destroy();
    bool PendingDestroy() const { return pendingDestroy_; }

    // The slot a NodeRef reads; it turns null when this node is deleted.
    const std::shared_ptr<Node*>& LifeSlot() const;

private:
    friend class World;
    friend class Component;
    friend class RectTransform;
    void Attach(std::unique_ptr<Component> c);
    // Moves the subtree to another world (or none): switches it off in the old
    // one, registers it in the new one and wakes what has not woken yet.
    void SetWorld(World* w);
    void CollectWorld(World* w, std::vector<Component*>& toWake);
    // Calls OnEnable/OnDisable across the subtree so that each component's
    // state matches `live` (this node's) and its own enabled flag.
    void Sync(bool live);
    void ChildrenChanged();
    void ComponentActivated(Component& c);
    void ComponentDeactivated(Component& c);
    void ChangeActive(bool active);
    // Stops this node's own sequences, if it ever started any since the last stop.
    void StopOwnSequences();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components_)
            if (auto p = As<T>(c.get())) out.push_back(p);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    // The component as a T, or null. Lookups run every frame and most
    // components are not what is looked for, so each T remembers, per
    // dynamic type met, whether that type is a T: a dynamic_cast (and the
    // name comparison type_info equality may fall back on) runs once per
    // type rather than once per look. Every component has one Component
    // base, so the downcast along it is the cast a dynamic_cast would make.
    struct CastMemo {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    template <typename T>
    static T* As(Component* c) {
        const std::type_info* type = &typeid(*c);
        if constexpr (requires { static_cast<T*>(c); }) {
            if (type == &typeid(T)) return static_cast<T*>(c);
            thread_local CastMemo memo[8];
            thread_local unsigned next = 0;
            for (const CastMemo& m : memo) {
                if (m.type == type) return m.isT ? static_cast<T*>(c) : nullptr;
                if (!m.type) break;
            }
            T* cast = dynamic_cast<T*>(c);
            memo[next++ % 8] = {type, cast != nullptr};
            return cast;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

    std::string name_;
    std::string tag_;
    Node* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
    mutable std::shared_ptr<Node*> life_;
    // Where SiblingIndex last found this node among its siblings: a guess.
    mutable std::uint32_t siblingHint_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    bool drawnElsewhere_ = false;
    // Started a sequence since its last stop: only such owners ask the
    // scheduler, so a subtree going dark costs no look-up per quiet node.
    bool ownsSequences_ = false;
};

// A non-owning reference to a node that reads null once the node is deleted.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* node) {  // NOLINT: converting on purpose
        if (node) slot_ = node->LifeSlot();
    }
    Node* Get() const { return slot_ ? *slot_ : nullptr; }
    Node* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { slot_.reset(); }

private:
    std::shared_ptr<Node*> slot_;
};

}  // namespace torvane
