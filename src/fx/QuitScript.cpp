/*
 * Ties the world's back signal to the application's quit callback while the component is enabled;
 * with no callback installed, a request is only logged.
 */
#include "fx/QuitScript.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace torvane {

void QuitScript::QuitGame() const {
    Log::Info("Exiting Application");
    if (QuitApplication) QuitApplication();
}

void QuitScript::OnEnable() {
    if (World* w = GetWorld()) connection_ = w->BackPressed.Connect([this] { QuitGame(); });
}

void QuitScript::OnDisable() {
    if (World* w = GetWorld(); w && connection_) w->BackPressed.Disconnect(connection_);
    connection_ = 0;
}

}  // namespace torvane
