#pragma once
// Hands the results of the file writer's finished writes (FileWriter) to
// their owners once a frame, on the game thread, so a failed save is logged
// as soon as it is known. Asks for updates only while writes are outstanding:
// a settled screen stays idle. The app puts one on the persistent root when it
// starts the writer thread.
#include "engine/scene/Component.h"

namespace torvane {

class WriteReports : public Component {
public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace torvane
