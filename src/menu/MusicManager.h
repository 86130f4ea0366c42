#pragma once
// The menu's music: one looping track, faded in when the menu opens and out
// when a game starts. One instance for the run, on the persistent root (a
// second copy removes itself, silently); the app gives it the menu track.
//
// The track plays from the moment the manager wakes, at volume 0 until the
// menu sets it: InitializeMusic when the menu is made, StartMusic on its first
// frame, QuietMusic when a game scene begins. The callers decide whether to
// call (the menu and the game scene skip it when "Sfx Volume" is 0); the
// manager itself reads "Music Volume" (0.55 when absent) at every fade start.
#include "engine/core/Sequence.h"
#include "engine/scene/Singleton.h"
#include "engine/services/Audio.h"

namespace torvane {

class MusicManager : public Singleton<MusicManager> {
public:
    enum class Fade : std::int32_t { In = 0, Out = 1 };

    static constexpr float DefaultVolume = 0.55f;
    static constexpr const char* kVolumeKey = "Music Volume";

    explicit MusicManager(ClipId menuTrack = kNoClip) : track_(menuTrack) {}

    // Its music output, looping the menu track.
    MusicPlayer AudioSource;
    // Seconds of the fade in (the fade out takes half).
    float fadeTime = 5.0f;

    // The output volume, not stored (0 / nothing without a manager).
    static float Volume();
    static void SetVolume(float volume);
    float GetVolume() const { return AudioSource.Volume(); }

    // The first call of the run sets the output to the smaller of the stored
    // "Sfx Volume" (1 when absent) and DefaultVolume; later calls do nothing.
    void InitializeMusic();
    // With a stored music volume above 0: output to 0, then fade in over fadeTime.
    void StartMusic();
    // Once initialized, while the output is above 0 and the stored music
    // volume too: fade out over half of fadeTime.
    void QuietMusic();
    // In: 0 up to the stored music volume; out: from it down to 0; `timer`
    // seconds of game time, a step each frame, ending exactly on the end
    // volume. A fade does not stop another: both write until each ends.
    // A timer of 0 or less jumps straight to the end.
    Sequence FadeAudio(float timer, Fade fadeType);

    // Ends every running fade where it is (the sound switch sets the volume
    // itself and must not be undone by a fade in).
    void StopFades() { StopAllSequences(); }

    // Swaps the looping track (it starts over).
    void SetTrack(ClipId track);
    bool Initialized() const { return _initialized; }

protected:
    void AwakeSingleton() override;
    void OnDestroy() override;

private:
    float StoredMusicVolume() const;
    float StoredEffectsVolume() const;

    ClipId track_;
    bool _initialized = false;
};

}  // namespace torvane
