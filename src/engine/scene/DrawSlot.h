#pragma once
// Draws another subtree at this node's place in the draw order: the subtree
// is marked as drawn elsewhere and shows only through the slot. The theme
// manager's particles live on the persistent root, yet each screen puts a slot
// in its background so they fall behind its panels; a screen without a slot
// shows no particles. The slot does not own, move or update its target.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class DrawSlot : public Component {
public:
    Node* Target() const { return target_.Get(); }
    // Marks `target` as drawn elsewhere (null: the slot draws nothing).
    void SetTarget(Node* target);

    void Draw(DrawList& out) const override;

private:
    NodeRef target_;
};

}  // namespace torvane
