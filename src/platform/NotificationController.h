#pragma once
// The holder of local-notification operations. This build schedules none:
// the operations are hooks without behaviour, kept so a phone build can fill
// them in. A long-lived singleton on the persistent root.
#include <string>

#include "engine/scene/Singleton.h"
#include "progress/LocalDateTime.h"

namespace torvane {

class NotificationController : public Singleton<NotificationController> {
public:
    bool notificationsEnabled = false;

    void RegisterForNotifications() {}
    void ScheduleNotification(const std::string&, const std::string&, const LocalDateTime&) {}
    void CancelAndReScheduleNotification(const std::string&, const std::string&, const LocalDateTime&) {}
    void CancelAllNotifications() {}
    void CancelNotification(int) {}
    void OnApplicationPause(bool) {}

protected:
    void AwakeSingleton() override;
};

}  // namespace torvane
