#pragma once
// Shows or hides its own element from a button.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class ShowHideScript : public Component {
public:
    void Show() { GetNode().SetActive(true); }
    void Hide() { GetNode().SetActive(false); }
};

}  // namespace torvane
