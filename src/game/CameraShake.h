#pragma once
// Shakes the interface view after a lost comparison: each frame while its
// intensity lasts, the view jumps around its home place and angle, and the
// intensity drops by `_decay` (per frame, not per second). Sits on the node
// of the interface camera ("GUI Camera"); the turn engine calls Shake. With
// the world's reduced motion on, a shake is not started.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class CameraShake : public Component {
public:
    float _decay = 0;
    float _intensity = 0;

    void Shake(float decay, float intensity);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void GoHome();
    Vec2 homePosition_{};
    float homeRotation_ = 0;
};

}  // namespace torvane
