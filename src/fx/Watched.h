#pragma once
// A pointer to a component somewhere below an effect's element that knows when
// the component is gone. A Fader keeps the graphics it collected at creation;
// screens destroy and rebuild children under a faded panel (list entries,
// cells), and painting a destroyed graphic would touch freed memory. The
// engine's components carry no weak handle, so a tiny NodeWatch component rides
// on each watched node and its token dies with that node.
#include <algorithm>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

// Lives on a watched node, draws nothing, does nothing; added by Watched.
class NodeWatch final : public Component {
public:
    // The node's watch, added on first use and shared by every watcher.
    static NodeWatch& On(Node& node) {
        if (auto* w = node.GetComponent<NodeWatch>()) return *w;
        return node.AddComponent<NodeWatch>();
    }
    std::weak_ptr<const int> Token() const { return token_; }

private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

template <typename T>
class Watched {
public:
    // `holder` is the node of the effect keeping the pointer: components on it
    // die with the effect, so they need no watch.
    Watched(T& component, const Node& holder)
        : component_(&component), key_(&component), node_(&component.GetNode()) {
        watched_ = node_ != &holder;
        if (watched_) alive_ = NodeWatch::On(component.GetNode()).Token();
    }

    // The component, or null once its node was destroyed or it was removed.
    T* Get() const {
        if (watched_ && alive_.expired()) return nullptr;
        const auto& list = node_->Components();
        const bool present = std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == key_; });
        return present ? component_ : nullptr;
    }

private:
    T* component_;
    const Component* key_;
    const Node* node_;
    std::weak_ptr<const int> alive_;
    bool watched_ = false;
};

}  // namespace torvane
