#pragma once
// The tutorial's pointing finger: sits on the element it points at (a hand
// card, a pile's top card) and bobs gently towards it, following it as cards
// move or the window changes. The picture's fingertip is at the node's pivot. Lives on the "TutorialFinger" element; the
// tutorial stages give it a target and show or hide it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class TutorialPointer : public Component {
public:
    // Null stops following (the finger stays where it was).
    void SetTarget(Node* target);
    Node* Target() const { return _target.Get(); }
    // Where the fingertip goes, from the target's centre (reference pixels).
    Vec2 Offset{14, -24};

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    NodeRef _target;
};

}  // namespace torvane
