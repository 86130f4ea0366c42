/*
 * Drifts the surface image's tile offset by a small step on each ambient beat. Awake finds the two
 * images and reads the stored switch, Start puts the theme's pictures on them, and Run starts or
 * stops the Scroll sequence. The _on flag links these: SetOn changes and stores it, Run acts on
 * it, and Scroll tests it before each beat.
 */
#include "fx/AnimatedTexture.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/SettingsStore.h"
#include "fx/AmbientClock.h"
#include "fx/ThemeLook.h"

namespace torvane {

void AnimatedTexture::Awake() {
    _base = GetNode().GetComponent<Image>();
    if (Node* surface = GetNode().Find("Surface")) _surfaceRenderer = surface->GetComponent<Image>();
    const World* w = GetWorld();
    const SettingsStore* settings = w ? w->GetServices().settings : nullptr;
    // With no settings store, or no value under the key, the pattern is on; a stored value other
    // than 1 turns it off.
    _on = !settings || settings->GetInt(SettingKey, 1) == 1;
}

void AnimatedTexture::OnEnable() { Run(); }

void AnimatedTexture::Start() { Refresh(); }

void AnimatedTexture::Refresh() {
    const ThemeLook look = ThemeLook::Current();
    if (Image* base = _base.Get(); base && !look.Base.empty()) base->SetSprite(look.Base);
    if (Image* surface = _surfaceRenderer.Get(); surface && !look.ThemeSurface.empty())
        surface->SetSprite(look.ThemeSurface);
}

bool AnimatedTexture::ToggleOn() {
    SetOn(!_on);
    return _on;
}

void AnimatedTexture::SetOn(bool value) {
    _on = value;
    Store();
    Run();
}

void AnimatedTexture::Store() const {
    if (const World* w = GetWorld(); w && w->GetServices().settings)
        w->GetServices().settings->SetInt(SettingKey, _on ? 1 : 0);
}

void AnimatedTexture::Run() {
    if (!_on) {
        scroll_.Stop();
        return;
    }
    // OnEnable and SetOn both arrive here, so the Running test keeps a second loop from moving the
    // shared offset at double speed. Switched on while inactive, the pattern waits for OnEnable.
    if (!scroll_.Running() && IsActiveAndEnabled()) scroll_ = StartSequence(Scroll());
}

Sequence AnimatedTexture::Scroll() {
    World* w = GetWorld();
    auto now = [w] { return w ? w->GetClock().AmbientTime() : 0.0; };
    double last = now();
    while (_on) {
        co_await WaitAmbient(SecondsToNextBeat(now()));
        // The real time since the last step is used, so a late wake-up moves the pattern further
        // instead of slowing it.
        const float dt = static_cast<float>(now() - last);
        last = now();
        // At an xSpeed of 20, a beat of 1/12 s moves x by -1/240 of a tile. The floor below also
        // wraps negative values: -0.25 becomes 0.75.
        offset_.x -= dt / xSpeed;
        offset_.y += dt / ySpeed;
        // Whole turns are dropped so the offset stays small and exact.
        offset_.x -= std::floor(offset_.x);
        offset_.y -= std::floor(offset_.y);
        if (Image* surface = _surfaceRenderer.Get()) surface->SetTileOffset(offset_);
    }
}

}  // namespace torvane
