#pragma once
// What the game may say about the machine it runs on (the ad manager logs it
// once): model, name, type, operating system and its family.
#include <string>

namespace torvane {

struct DeviceInfo {
    std::string Model;
    std::string Name;
    std::string Type;
    std::string OperatingSystem;
    std::string OperatingSystemFamily;

    static DeviceInfo Current();
};

}  // namespace torvane
