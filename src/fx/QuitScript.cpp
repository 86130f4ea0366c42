#include "fx/QuitScript.h"

#include "engine/scene/World.h"

namespace torvane {

void QuitScript::OnEnable() {
    if (World* w = GetWorld()) connection_ = w->BackPressed.Connect([this] { QuitGame(); });
}

void QuitScript::OnDisable() {
    if (World* w = GetWorld(); w && connection_) w->BackPressed.Disconnect(connection_);
    connection_ = 0;
}

}  // namespace torvane
