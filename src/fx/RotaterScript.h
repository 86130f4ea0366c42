#pragma once
// A spinning ornament. Turns its element by Speed × SlideDirection degrees per
// 60th of a second (the rate was designed per frame at 60 fps; it is kept per
// second here so the spin does not speed up or slow down with the frame rate).
// About the z axis the element turns in the plane; about x or y, which a flat
// picture cannot show in depth, it narrows and widens as a coin does.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class RotaterScript : public Component {
public:
    int SlideDirection = 1;
    float Speed = 1.5f;  // degrees per 60th of a second
    Vec3 RotationAxis{0, 1, 0};
    float Angle() const { return angle_; }

protected:
    void Awake() override;
    void Update() override;

private:
    float angle_ = 0;
    Vec3 baseScale_{1, 1, 1};
    float baseRotation_ = 0;
};

}  // namespace torvane
