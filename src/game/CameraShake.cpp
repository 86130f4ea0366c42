#include "game/CameraShake.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

void CameraShake::Awake() {
    homePosition_ = GetNode().Rect().AnchoredPosition();
    homeRotation_ = GetNode().Rect().LocalRotation();
}

void CameraShake::Shake(float decay, float intensity) {
    // The shake draws only cosmetic numbers, so skipping it changes no game.
    if (const World* world = GetWorld(); world && !world->CameraShakeOn()) return;
    _decay = decay;
    _intensity = intensity;
    SetWantsUpdate(_intensity > 0);
}

void CameraShake::Update() {
    World* world = GetWorld();
    if (_intensity <= 0 || !world) {
        SetWantsUpdate(false);
        GoHome();
        return;
    }
    _intensity = std::max(0.0f, _intensity - _decay);
    Random& r = world->GetCosmeticRandom();
    // A point inside the unit sphere, by rejection; only x and y move a 2D view.
    float x, y, z;
    do {
        x = r.Range(-1.0f, 1.0f);
        y = r.Range(-1.0f, 1.0f);
        z = r.Range(-1.0f, 1.0f);
    } while (x * x + y * y + z * z > 1.0f);
    // The tilt about x and y has no meaning for a flat view; the roll does.
    r.Range(-_intensity, _intensity);
    r.Range(-_intensity, _intensity);
    const float roll = r.Range(-_intensity, _intensity);
    RectTransform& rt = GetNode().Rect();
    rt.SetAnchoredPosition(homePosition_ + Vec2{x, y} * _intensity);
    rt.SetLocalRotation(homeRotation_ + roll);
    if (_intensity <= 0) {
        GoHome();
        SetWantsUpdate(false);
    }
}

void CameraShake::OnDisable() {
    _intensity = 0;
    GoHome();
}

void CameraShake::GoHome() {
    GetNode().Rect().SetAnchoredPosition(homePosition_);
    GetNode().Rect().SetLocalRotation(homeRotation_);
}

}  // namespace torvane
