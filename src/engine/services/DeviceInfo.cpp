/*
 * Combines a fixed type and system family with what uname reports; if uname fails, the other three
 * fields stay empty.
 */
#include "engine/services/DeviceInfo.h"

#include <sys/utsname.h>

namespace torvane {

DeviceInfo DeviceInfo::Current() {
    DeviceInfo d;
    d.Type = "Desktop";
    d.OperatingSystemFamily = "Linux";
    utsname u{};
    if (::uname(&u) == 0) {
        d.Model = u.machine;
        d.Name = u.nodename;
        d.OperatingSystem = std::string(u.sysname) + " " + u.release;
    }
    return d;
}

}  // namespace torvane
