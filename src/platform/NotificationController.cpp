/*
 * Logs the creation of the notification singleton and does nothing else.
 */
#include "platform/NotificationController.h"

#include "engine/core/Log.h"

namespace torvane {

void NotificationController::AwakeSingleton() { Log::Info("Creating NotificationController"); }

}  // namespace torvane
