/*
 * Plays one clip and moves its volume, reading the stored settings afresh whenever a fade starts.
 * Waking sets the device and a volume of 0 before the clip plays, so nothing is heard until a
 * caller raises the volume. InitializeMusic sets the flag that QuietMusic needs, and both fades
 * run through FadeAudio, which writes the volume frame by frame.
 */
#include "menu/MusicManager.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/services/SettingsStore.h"
#include "menu/SoundEffectsController.h"

namespace torvane {

namespace {
float Stored(const World* world, const char* key, float fallback) {
    const SettingsStore* settings = world ? world->GetServices().settings : nullptr;
    return settings ? settings->GetFloat(key, fallback) : fallback;
}
}  // namespace

void MusicManager::AwakeSingleton() {
    World* world = GetWorld();
    AudioSource.SetDevice(world ? world->GetServices().audio : nullptr);
    // Silent until the menu sets the first volume.
    AudioSource.SetVolume(0.0f);
    SetTrack(track_);
}

void MusicManager::OnDestroy() {
    // The instance is compared before the base class does its own teardown.
    if (Instance() == this) AudioSource.Stop();
    Singleton<MusicManager>::OnDestroy();
}

void MusicManager::SetTrack(ClipId track) {
    track_ = track;
    AudioSource.SetClip(track);
    AudioSource.Play();
}

float MusicManager::StoredMusicVolume() const { return Stored(GetWorld(), kVolumeKey, DefaultVolume); }

float MusicManager::StoredEffectsVolume() const {
    return Stored(GetWorld(), SoundEffectsController::kVolumeKey, 1.0f);
}

float MusicManager::Volume() {
    MusicManager* self = Instance();
    return self ? self->AudioSource.Volume() : 0.0f;
}

void MusicManager::SetVolume(float volume) {
    if (MusicManager* self = Instance()) self->AudioSource.SetVolume(volume);
}

void MusicManager::InitializeMusic() {
    if (_initialized) return;
    AudioSource.SetVolume(std::min(StoredEffectsVolume(), DefaultVolume));
    _initialized = true;
}

void MusicManager::StartMusic() {
    // A stored volume of 0 or less leaves the output as it is.
    if (StoredMusicVolume() <= 0) return;
    AudioSource.SetVolume(0.0f);
    StartSequence(FadeAudio(fadeTime, Fade::In));
}

void MusicManager::QuietMusic() {
    if (!_initialized || AudioSource.Volume() <= 0 || StoredMusicVolume() <= 0) return;
    StartSequence(FadeAudio(fadeTime * 0.5f, Fade::Out));
}

Sequence MusicManager::FadeAudio(float timer, Fade fadeType) {
    const float stored = StoredMusicVolume();
    const float from = fadeType == Fade::In ? 0.0f : stored;
    const float to = fadeType == Fade::In ? stored : 0.0f;
    if (!(timer > 0)) {
        AudioSource.SetVolume(to);
        co_return;
    }
    // p is the finished share of the fade: a timer of 5 gives a step of 0.2, so a frame of 0.1
    // seconds adds 0.02. With 0.55 stored, a fade in stands at 0.275 when p is 0.5.
    const float step = 1.0f / timer;
    float p = 0.0f;
    while (true) {
        const float dt = GetWorld() ? GetWorld()->GetClock().AmbientDeltaTime() : 0.0f;
        p += step * dt;
        AudioSource.SetVolume(Lerp(from, to, Clamp01(p)));
        // The test follows the write and Clamp01 caps p, so the last volume written is exactly the
        // end value.
        if (p > 1.0f) break;
        co_await WaitAmbient(step * dt);
    }
}

}  // namespace torvane
