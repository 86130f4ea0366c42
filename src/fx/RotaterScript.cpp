/*
 * Advances one angle in ambient time and shows it as a rotation or as a cosine squeeze of one
 * scale axis, relative to the pose taken in Awake.
 */
#include "fx/RotaterScript.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

void RotaterScript::Awake() {
    baseScale_ = GetNode().Rect().LocalScale();
    baseRotation_ = GetNode().Rect().LocalRotation();
    SetWantsUpdate(true);
}

void RotaterScript::Update() {
    const World* w = GetWorld();
    const float dt = w ? w->GetClock().AmbientDeltaTime() : 0;
    // The defaults give 1.5 × 60 = 90 degrees per second, a full turn in 4 s.
    angle_ = std::fmod(angle_ + Speed * static_cast<float>(SlideDirection) * 60.0f * dt, 360.0f);
    RectTransform& rt = GetNode().Rect();
    const float rad = angle_ * kPi / 180.0f;
    // The largest axis component decides; ties go to z, then y.
    if (std::fabs(RotationAxis.z) >= std::fabs(RotationAxis.x) && std::fabs(RotationAxis.z) >= std::fabs(RotationAxis.y)) {
        rt.SetLocalRotation(baseRotation_ + (RotationAxis.z < 0 ? -angle_ : angle_));
    } else if (std::fabs(RotationAxis.y) >= std::fabs(RotationAxis.x)) {
        rt.SetLocalScale({baseScale_.x * std::cos(rad), baseScale_.y, baseScale_.z});
    } else {
        rt.SetLocalScale({baseScale_.x, baseScale_.y * std::cos(rad), baseScale_.z});
    }
}

}  // namespace torvane
