/*
 * Turns a SoundType into a clip id and plays it on one shared player. The static calls find the
 * live instance and pass through PlayClip, which does the table checks and sets volume and pitch
 * before each shot. The volume setting lives in the settings store and is read again for every
 * play, so a change counts from the next sound on.
 */
#include "menu/SoundEffectsController.h"

#include "engine/services/SettingsStore.h"
#include "game/GameSounds.h"

namespace torvane {

namespace {
// Clicks sound alike but not mechanically so: half the time a little off pitch.
float ClickPitch(Random& random) { return random.Range(0, 2) == 1 ? random.Range(0.95f, 1.05f) : 1.0f; }
}  // namespace

void SoundEffectsController::AwakeSingleton() {
    World* world = GetWorld();
    AudioSource.SetDevice(world ? world->GetServices().audio : nullptr);
    AudioSource.SetVolume(StoredVolume());
}

float SoundEffectsController::StoredVolume() const {
    World* world = GetWorld();
    SettingsStore* settings = world ? world->GetServices().settings : nullptr;
    // Full volume when there is no world, no settings store or no saved value.
    return settings ? settings->GetFloat(kVolumeKey, 1.0f) : 1.0f;
}

void SoundEffectsController::PlayClip(SoundType type, float volume, float pitch) {
    const auto index = static_cast<std::int32_t>(type);
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= SfxClips.size()) return;
    const ClipId clip = SfxClips[static_cast<std::size_t>(index)];
    if (clip == kNoClip) return;
    // Volume and pitch belong to the player, not to the shot, so both are set before it starts.
    AudioSource.SetVolume(StoredVolume() * volume);
    AudioSource.SetPitch(pitch);
    AudioSource.PlayOneShot(clip);
}

void SoundEffectsController::Play(SoundType type, float volume, float pitch) {
    if (SoundEffectsController* self = Instance()) self->PlayClip(type, volume, pitch);
}

void SoundEffectsController::PlayRandomCardFlipSound() {
    SoundEffectsController* self = Instance();
    World* world = self ? self->GetWorld() : nullptr;
    if (!world) return;
    const bool second = world->GetCosmeticRandom().Range(0, 2) == 1;
    self->PlayClip(second ? SoundType::CardFlip2 : SoundType::CardFlip1, 1.0f, 1.0f);
}

void SoundEffectsController::PlayRunScaleSound(int value) {
    const int sound = sfx::RunScaleSoundFor(value);
    // A negative result means the run length has no sound.
    if (sound >= 0) Play(static_cast<SoundType>(sound), 1.0f, 1.0f);
}

float SoundEffectsController::Volume() {
    SoundEffectsController* self = Instance();
    return self ? self->AudioSource.Volume() : 0.0f;
}

void SoundEffectsController::SetVolume(float volume) {
    SoundEffectsController* self = Instance();
    if (!self) return;
    if (World* world = self->GetWorld(); world && world->GetServices().settings)
        world->GetServices().settings->SetFloat(kVolumeKey, volume);
    // Runs even without a settings store, though the next play then goes back to full volume.
    self->AudioSource.SetVolume(volume);
}

void SoundEffectsController::UIButtonClicked() {
    World* world = GetWorld();
    PlayClip(SoundType::ButtonClick, 1.0f, world ? ClickPitch(world->GetCosmeticRandom()) : 1.0f);
}

void SoundEffectsController::UIButtonClickedMenu() { PlayClip(SoundType::ButtonClick2, 1.0f, 1.05f); }

void SoundEffectsController::TogglePanelSound(bool on) {
    PlayClip(on ? SoundType::Swipe : SoundType::OpenWindow, 1.0f, 1.0f);
}

}  // namespace torvane
